#pragma once

#include "platform/report/paged_report.h"
#include "platform/report/report_job.h"

#include <QString>
#include <limits>
#include <optional>

namespace gavelry::reports {

// What the report viewer waits for, without its widgets: the count of the
// report shown (a page asked for before the count reaches it waits for
// it), and a Save or Print running as a job beside it. The viewer tells it
// what the count and the job report and asks what to show, what to offer
// and what to do next.
class ViewerWaits {
public:
    enum class Job { None, Save, Print };
    // The page Last Page asks for before the count knows which that is.
    static constexpr int last_page = std::numeric_limits<int>::max();

    // A new report; nullopt: none shown.
    void new_report(const std::optional<report::CountProgress>& count);

    // What the viewer does once the count has moved on.
    struct Step {
        // A page waited for, now counted (from 0).
        std::optional<int> go_to;
        // A failure of the count, told once a report.
        std::optional<QString> tell;
    };
    Step count_moved(const report::CountProgress& p);
    // The count's latest, read in passing: whether it runs and is complete.
    void count_read(const report::CountProgress& p);
    // A page asked for, `count` the count's latest: whether it can be
    // shown now. Else it waits, and `count_again` says the count must be
    // started again to reach it.
    struct Turn {
        bool now = true;
        bool count_again = false;
    };
    Turn ask_page(int page, const report::CountProgress& count);
    // The pages the viewer may turn through: while counting, the page shown
    // stays turnable to even when a count started again has not come back to it.
    int turnable(const report::CountProgress& count, int current) const;

    // A Save or Print started; another waits until it ends.
    void job_started(Job kind);
    // The job's latest; true once it has ended (the job is then over here).
    bool job_moved(const report::JobProgress& p);

    // Cancel: what it stops.
    enum class Stops { Nothing, Job, Count };
    Stops cancel();

    bool counting() const { return counting_; }
    bool complete() const { return complete_; }
    Job job() const { return job_; }
    // Whether the page shown waits while it is laid out beside the window.
    void page_laid_out_beside(bool waiting) { laying_out_ = waiting; }
    // Whether the viewer must look at the count, the job or the page laid out again shortly.
    bool following() const { return counting_ || laying_out_ || job_ != Job::None; }
    // Print and Save are offered only while no job runs.
    bool can_start_job() const { return job_ == Job::None; }
    // A page asked for waits for the count, or for its layout beside the window.
    bool waiting_for_page() const { return (counting_ && wanted_.has_value()) || laying_out_; }
    // Beside the page box: the page count once known (`pages`), else an ellipsis.
    QString page_count_text(int pages) const;
    // Beside the progress bar: what it follows, and which page waits for the count.
    QString busy_text() const;

    // The progress bar: the job's while one runs, else the count's. A
    // maximum of 0 is a bar that says busy (the total not known yet).
    struct Bar {
        bool shown = false;
        int value = 0;
        int maximum = 0;
    };
    Bar bar() const;

private:
    bool counting_ = false;
    bool complete_ = true;
    bool error_told_ = false;
    bool laying_out_ = false;
    std::optional<int> wanted_;
    report::CountProgress count_;
    Job job_ = Job::None;
    report::JobProgress job_progress_;
};

}
