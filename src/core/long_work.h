#pragma once

#include "platform/db/book_job.h"

#include <QString>
#include <functional>

namespace gavelry::core {

class Prompter;

// How far long work has come: `done` of `total` (0 while not known).
struct WorkShown {
    qint64 done = 0;
    qint64 total = 0;
    bool ended = false;
    // What the window says now; empty: the text it opened with.
    QString text{};
};

// Asks the work to end early; called once, the work then ends soon.
using StopWork = std::function<void()>;

// A prompter that shows a window while long work runs: it says what runs
// (and how far it has come) while the event loop turns, so the window paints,
// and returns once `poll` says the work ended. Its close box (or Escape)
// stops work that `stop` can stop, and the window goes; other work keeps
// the window up till it ends.
class WorkWindow {
public:
    virtual ~WorkWindow() = default;
    virtual void show_work(const QString& title, const QString& text, const std::function<WorkShown()>& poll,
                           const StopWork& stop) = 0;
};

// The prompter's window of long work where it has one; otherwise the event
// loop only turns till the work ends.
void show_work(Prompter& prompter, const QString& title, const QString& text, const std::function<WorkShown()>& poll,
               const StopWork& stop = {});

// The event loop turns, asking `poll` every 20 ms, till the work ended.
void turn_until_ended(const std::function<WorkShown()>& poll);

// Long work on the book runs as a db::BookJob, off the window's thread,
// while the prompter shows `text` titled `title` and the window goes on
// painting. Returns once it ended; rethrows what the work threw.
void run_long_work(Prompter& prompter, db::Database& book, const QString& title, const QString& text, db::BookJob::Work work);

}
