#include "mainwindow/window_load.h"

#include "core/prompter.h"
#include "platform/db/db_error.h"

#include <QStringList>
#include <exception>

namespace gavelry::mainwindow {

QString error_text(const std::exception& e)
{
    if (const auto* db_error = dynamic_cast<const db::DbError*>(&e))
        return db_error->message();
    return QString::fromLocal8Bit(e.what());
}

QStringList run_load_steps(std::span<const LoadStep> steps, core::Prompter& prompter, const QString& title)
{
    QStringList failed;
    for (const LoadStep& step : steps) {
        QString error;
        try {
            if (step.run)
                step.run();
            continue;
        } catch (const std::exception& e) {
            error = error_text(e);
        }
        failed << QString::fromLatin1(step.name);
        prompter.critical(QStringLiteral("Error message is: ") + error, title);
    }
    return failed;
}

QSize first_start_size(QSize wanted, QSize designed, QSize available)
{
    return wanted.expandedTo(designed).boundedTo(available);
}

}
