#include "reports/viewer_waits.h"

#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using report::CountProgress;
using report::JobProgress;

CountProgress counting(int pages, qint64 rows = 0, qint64 total = 0)
{
    CountProgress p;
    p.pages = pages;
    p.rows = rows;
    p.total_rows = total;
    return p;
}

CountProgress ended(int pages, bool complete)
{
    CountProgress p = counting(pages);
    p.ended = true;
    p.complete = complete;
    return p;
}

JobProgress job_at(qint64 done, qint64 total)
{
    JobProgress p;
    p.done = done;
    p.total = total;
    return p;
}

// A page beyond the count waits for it and is gone to once counted; a page
// counted already is shown at once; a stopped count drops what waited, and
// asking again starts the count again.
TEST(ViewerWaits, APageNotCountedYetWaitsForTheCount)
{
    ViewerWaits w;
    w.new_report(counting(3));
    EXPECT_TRUE(w.counting());
    EXPECT_FALSE(w.complete());
    EXPECT_TRUE(w.ask_page(2, counting(3)).now);
    EXPECT_FALSE(w.waiting_for_page());

    const ViewerWaits::Turn turn = w.ask_page(40, counting(3));
    EXPECT_FALSE(turn.now);
    EXPECT_FALSE(turn.count_again);
    EXPECT_TRUE(w.waiting_for_page());
    EXPECT_FALSE(w.count_moved(counting(40)).go_to);
    EXPECT_EQ(w.count_moved(counting(41)).go_to, 40);
    EXPECT_FALSE(w.waiting_for_page());

    // Last Page while counting: the last there is once the count is complete.
    w.ask_page(1 << 30, counting(50));
    EXPECT_EQ(w.count_moved(ended(77, true)).go_to, 76);

    // Cancelled: nothing waits; asked again, the count starts again.
    w.new_report(counting(3));
    w.ask_page(40, counting(3));
    EXPECT_EQ(w.cancel(), ViewerWaits::Stops::Count);
    EXPECT_FALSE(w.count_moved(ended(12, false)).go_to);
    EXPECT_FALSE(w.counting());
    const ViewerWaits::Turn again = w.ask_page(40, ended(12, false));
    EXPECT_FALSE(again.now);
    EXPECT_TRUE(again.count_again);
    EXPECT_TRUE(w.counting());
    EXPECT_EQ(w.count_moved(counting(41)).go_to, 40);
}

// A page laid out beside the window after the count keeps the viewer
// looking (and the pointer busy) until it is shown; a new report drops it.
TEST(ViewerWaits, APageLaidOutBesideKeepsTheViewerFollowingTillItIsShown)
{
    ViewerWaits w;
    w.new_report(ended(120, true));
    EXPECT_TRUE(w.ask_page(119, ended(120, true)).now);
    EXPECT_FALSE(w.following());
    w.page_laid_out_beside(true);
    EXPECT_TRUE(w.following());
    EXPECT_TRUE(w.waiting_for_page());
    EXPECT_FALSE(w.bar().shown) << "no progress bar for one page";
    w.page_laid_out_beside(false);
    EXPECT_FALSE(w.following());
    EXPECT_FALSE(w.waiting_for_page());
    w.page_laid_out_beside(true);
    w.new_report(ended(3, true));
    EXPECT_FALSE(w.waiting_for_page());
}

// Beside the page box: the count once known. Beside the bar: what it
// follows, and which page waits for the count.
TEST(ViewerWaits, TheViewerSaysWhatWaitsForTheCount)
{
    ViewerWaits w;
    w.new_report(counting(3));
    EXPECT_EQ(w.page_count_text(4), QStringLiteral(" of \u2026 "));
    EXPECT_EQ(w.busy_text(), QStringLiteral("Counting the pages"));
    w.ask_page(ViewerWaits::last_page, counting(3));
    EXPECT_EQ(w.busy_text(), QStringLiteral("Counting the pages; the last page waits for the count"));
    w.job_started(ViewerWaits::Job::Save);
    EXPECT_EQ(w.busy_text(), QStringLiteral("Saving the report; the last page waits for the count"));
    w.ask_page(4999, counting(3));
    EXPECT_EQ(w.busy_text(), QStringLiteral("Saving the report; page 5000 waits for the count"));
    w.ask_page(1, counting(3));
    EXPECT_EQ(w.busy_text(), QStringLiteral("Saving the report"));
    w.ask_page(ViewerWaits::last_page, counting(3));
    EXPECT_EQ(w.count_moved(ended(7144, true)).go_to, 7143);
    EXPECT_EQ(w.page_count_text(7144), QStringLiteral(" of 7144 "));
    EXPECT_EQ(w.busy_text(), QStringLiteral("Saving the report"));
    JobProgress done = job_at(10, 10);
    done.ended = done.complete = true;
    w.job_moved(done);
    EXPECT_EQ(w.busy_text(), QString());
}

TEST(ViewerWaits, TheTurnablePagesKeepThePageShownWhileACountStartsAgain)
{
    ViewerWaits w;
    w.new_report(counting(2));
    EXPECT_EQ(w.turnable(counting(2), 9), 10);
    EXPECT_EQ(w.turnable(counting(0), 0), 1);
    w.count_moved(ended(30, true));
    EXPECT_EQ(w.turnable(ended(30, true), 40), 30);
    // No report: nothing counts, nothing waits.
    w.new_report(std::nullopt);
    EXPECT_TRUE(w.complete());
    EXPECT_FALSE(w.following());
    EXPECT_EQ(w.cancel(), ViewerWaits::Stops::Nothing);
}

// A report whose first page the count has not laid out yet (its rows
// sorted first) waits for that page: the pointer says busy, the bar names
// it, and it is gone to once counted. One with pages out waits for none.
TEST(ViewerWaits, ANewReportWaitsForItsFirstPage)
{
    ViewerWaits w;
    w.new_report(counting(0));
    EXPECT_TRUE(w.waiting_for_page());
    EXPECT_EQ(w.busy_text(), QStringLiteral("Counting the pages; page 1 waits for the count"));
    EXPECT_FALSE(w.count_moved(counting(0, 0, 120000)).go_to);
    EXPECT_EQ(w.count_moved(counting(1, 40, 120000)).go_to, 0);
    EXPECT_FALSE(w.waiting_for_page());
    EXPECT_EQ(w.busy_text(), QStringLiteral("Counting the pages"));

    w.new_report(counting(2, 80, 120000));
    EXPECT_FALSE(w.waiting_for_page());
    w.new_report(ended(0, true));
    EXPECT_FALSE(w.waiting_for_page());
    EXPECT_FALSE(w.count_moved(ended(0, true)).go_to);
}

TEST(ViewerWaits, ACountsFailureIsToldOnceAReport)
{
    ViewerWaits w;
    w.new_report(counting(0));
    CountProgress failed = ended(0, false);
    failed.error = QStringLiteral("database disk image is malformed");
    EXPECT_EQ(w.count_moved(failed).tell, failed.error);
    EXPECT_FALSE(w.count_moved(failed).tell);
    w.new_report(counting(0));
    EXPECT_EQ(w.count_moved(failed).tell, failed.error);
}

// A Save or Print: the bar shows its progress rather than the count's,
// Cancel stops it and not the count, and no second one is offered till it ends.
TEST(ViewerWaits, AJobTakesTheBarAndCancelTillItEnds)
{
    ViewerWaits w;
    w.new_report(counting(2, 500, 2000));
    EXPECT_EQ(w.bar().value, 250);
    EXPECT_TRUE(w.can_start_job());

    for (const ViewerWaits::Job kind : {ViewerWaits::Job::Save, ViewerWaits::Job::Print}) {
        w.job_started(kind);
        EXPECT_EQ(w.job(), kind);
        EXPECT_FALSE(w.can_start_job());
        EXPECT_TRUE(w.following());
        // Total not known yet: a busy bar.
        EXPECT_TRUE(w.bar().shown);
        EXPECT_EQ(w.bar().maximum, 0);
        EXPECT_FALSE(w.job_moved(job_at(300, 1200)));
        EXPECT_EQ(w.bar().value, 250);
        EXPECT_FALSE(w.job_moved(job_at(1200, 1200)));
        EXPECT_EQ(w.bar().value, 1000);
        EXPECT_EQ(w.cancel(), ViewerWaits::Stops::Job);
        // Cancel of a job leaves the count and its waits alone.
        EXPECT_TRUE(w.counting());
        JobProgress stopped = job_at(1200, 1200);
        stopped.ended = stopped.stopped = true;
        EXPECT_TRUE(w.job_moved(stopped));
        EXPECT_EQ(w.job(), ViewerWaits::Job::None);
        EXPECT_TRUE(w.can_start_job());
        // The count's bar again.
        EXPECT_EQ(w.bar().value, 250);
    }
    w.count_moved(ended(9, true));
    EXPECT_FALSE(w.bar().shown);
    EXPECT_FALSE(w.following());
    // A job over a report already counted still shows its bar and Cancel.
    w.job_started(ViewerWaits::Job::Save);
    EXPECT_TRUE(w.bar().shown);
    EXPECT_TRUE(w.following());
    EXPECT_EQ(w.cancel(), ViewerWaits::Stops::Job);
}

}
}
