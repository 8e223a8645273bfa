/*
 * Runs the window's load steps one at a time, reports each failure in a box and goes on. It also
 * works out the size and the on-screen position of the window's first place from plain geometry.
 */
#include "mainwindow/window_load.h"

#include "core/prompter.h"
#include "platform/db/db_error.h"
#include "platform/ui/start_steps.h"

#include <QStringList>
#include <algorithm>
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
            // A step without run counts as done and is noted like one that ran.
            if (step.run)
                step.run();
            ui::note_start_step(step.name);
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
    // Example: wanted 900×500, designed 800×600, available 1280×720 gives 900×600.
    return wanted.expandedTo(designed).boundedTo(available);
}

QPoint reachable_position(QPoint stored, QSize size, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return stored;
    // Enough of the top edge to take hold of: a title bar's height, a hand's width.
    const QRect grip(stored, QSize(std::min(size.width(), 100), 20));
    for (const QRect& screen : screens)
        if (screen.contains(grip))
            return stored;
    const QRect& primary = screens.first();
    // QRect's right() is its last pixel, hence the +1. Example: primary 0,0 1920×1080, stored x
    // 2500, width 800 gives x 1120. The max keeps a window wider than the screen at the left edge.
    const int x = std::clamp(stored.x(), primary.left(), std::max(primary.left(), primary.right() + 1 - size.width()));
    const int y = std::clamp(stored.y(), primary.top(), std::max(primary.top(), primary.bottom() + 1 - size.height()));
    return {x, y};
}

}
