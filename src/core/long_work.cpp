/*
 * Runs long work while the event loop keeps turning. show_work hands the poll to the prompter's
 * own window when the prompter is also a WorkWindow. Otherwise turn_until_ended runs a local loop.
 */
#include "core/long_work.h"

#include "core/prompter.h"

#include <QEventLoop>
#include <QTimer>

namespace gavelry::core {

void show_work(Prompter& prompter, const QString& title, const QString& text, const std::function<WorkShown()>& poll,
               const StopWork& stop)
{
    if (auto* window = dynamic_cast<WorkWindow*>(&prompter)) {
        window->show_work(title, text, poll, stop);
        return;
    }
    // Without a WorkWindow the stop callback is never called; the loop simply waits for the work
    // to end.
    turn_until_ended(poll);
}

void turn_until_ended(const std::function<WorkShown()>& poll)
{
    // Checked once before entering the loop, so work that has already ended returns at once
    // instead of waiting for the first tick.
    if (poll().ended)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (poll().ended)
            loop.quit();
    });
    timer.start();
    loop.exec();
}

void run_long_work(Prompter& prompter, db::Database& book, const QString& title, const QString& text, db::BookJob::Work work)
{
    db::BookJob job(book, std::move(work));
    show_work(prompter, title, text, [&job] { return WorkShown{job.done(), job.total(), job.ended()}; });
    // Called only after polling saw the work end.
    job.finish();
}

}
