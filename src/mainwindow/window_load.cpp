#include "mainwindow/window_load.h"

#include "core/prompter.h"
#include "platform/db/db_error.h"

#include <QStringList>
#include <exception>

namespace gavelry::mainwindow {

QStringList run_load_steps(std::span<const LoadStep> steps, core::Prompter& prompter)
{
    QStringList failed;
    for (const LoadStep& step : steps) {
        QString error;
        try {
            if (step.run)
                step.run();
            continue;
        } catch (const db::DbError& e) {
            error = e.message();
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        failed << QString::fromLatin1(step.name);
        prompter.critical(QStringLiteral("Error message is: ") + error, QStringLiteral("Startup Error"));
    }
    return failed;
}

}
