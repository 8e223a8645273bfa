#include "reports/viewer_waits.h"

#include <algorithm>

namespace gavelry::reports {

void ViewerWaits::new_report(const std::optional<report::CountProgress>& count)
{
    wanted_.reset();
    error_told_ = false;
    laying_out_ = false;
    count_ = count.value_or(report::CountProgress());
    complete_ = !count || count->complete;
    counting_ = count && !count->ended;
    // Its first page not out yet (a report in an order no index gives
    // sorts every row first) waits as any page does: the pointer says busy
    // and the bar names the page.
    if (counting_ && count_.pages == 0)
        wanted_ = 0;
}

ViewerWaits::Step ViewerWaits::count_moved(const report::CountProgress& p)
{
    Step step;
    count_read(p);
    if (!p.error.isEmpty() && !error_told_) {
        error_told_ = true;
        step.tell = p.error;
    }
    // A count stopped short reaches no page it has not come to.
    if (p.ended && !complete_)
        wanted_.reset();
    if (wanted_ && (p.pages > *wanted_ || complete_)) {
        step.go_to = std::min(*wanted_, std::max(p.pages, 1) - 1);
        wanted_.reset();
    }
    return step;
}

void ViewerWaits::count_read(const report::CountProgress& p)
{
    count_ = p;
    counting_ = !p.ended;
    complete_ = p.complete;
}

ViewerWaits::Turn ViewerWaits::ask_page(int page, const report::CountProgress& count)
{
    count_ = count;
    if (complete_ || page < count.pages) {
        wanted_.reset();
        return {};
    }
    // Not counted yet: shown once the count comes past it.
    Turn turn{false, count.ended};
    if (turn.count_again)
        counting_ = true;
    wanted_ = page;
    return turn;
}

int ViewerWaits::turnable(const report::CountProgress& count, int current) const
{
    return complete_ ? std::max(count.pages, 1) : std::max({count.pages, current + 1, 1});
}

void ViewerWaits::job_started(Job kind)
{
    job_ = kind;
    job_progress_ = {};
}

bool ViewerWaits::job_moved(const report::JobProgress& p)
{
    job_progress_ = p;
    if (!p.ended)
        return false;
    job_ = Job::None;
    return true;
}

ViewerWaits::Stops ViewerWaits::cancel()
{
    // The job is what the user started last and waits on; the count goes on for the pages.
    if (job_ != Job::None)
        return Stops::Job;
    wanted_.reset();
    return counting_ ? Stops::Count : Stops::Nothing;
}

QString ViewerWaits::page_count_text(int pages) const
{
    return complete_ ? QStringLiteral(" of %1 ").arg(pages) : QStringLiteral(" of \u2026 ");
}

QString ViewerWaits::busy_text() const
{
    QString text = job_ == Job::Save ? QStringLiteral("Saving the report") : job_ == Job::Print ? QStringLiteral("Printing the report")
                   : counting_       ? QStringLiteral("Counting the pages")
                                     : QString();
    if (waiting_for_page())
        text += *wanted_ == last_page ? QStringLiteral("; the last page waits for the count")
                                      : QStringLiteral("; page %1 waits for the count").arg(*wanted_ + 1);
    return text;
}

ViewerWaits::Bar ViewerWaits::bar() const
{
    auto fill = [](qint64 done, qint64 total) {
        Bar b{true, 0, 0};
        if (total > 0) {
            b.maximum = 1000;
            b.value = int(std::clamp<qint64>(done * 1000 / total, 0, 1000));
        }
        return b;
    };
    if (job_ != Job::None)
        return fill(job_progress_.done, job_progress_.total);
    if (counting_)
        return fill(count_.rows, count_.total_rows);
    return {};
}

}
