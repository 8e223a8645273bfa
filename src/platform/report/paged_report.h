#pragma once

#include "platform/report/display_list.h"
#include "platform/report/paginator.h"
#include "platform/report/report_layout.h"

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace gavelry::db {
class Database;
}

namespace gavelry::report {

// How far a count has come.
struct CountProgress {
    qint64 rows = 0;
    // The rows the report reads; 0 until known.
    qint64 total_rows = 0;
    // Pages laid out so far.
    int pages = 0;
    // The count has ended: complete, stopped or failed.
    bool ended = false;
    bool complete = false;
    // Why it failed; empty when it did not.
    QString error;
};

// A report held as the places its pages start rather than as its pages: one
// counting run lays every page out once and records where each begins; a
// page asked for later is laid out again from a fresh instance of the
// layout. At most a few pages are held at a time, however long the report.
class PagedReport {
public:
    // A new instance of the layout, set up for this report (query included).
    using Factory = std::function<std::shared_ptr<Report>()>;

    // Runs the counting pass over `first` (made by `make` when null), handing
    // each page to `also` as it is laid out. Throws on a book error.
    PagedReport(Factory make, db::Database& db, std::shared_ptr<Report> first = nullptr, const PageSink& also = {});
    // Counts on a thread and connection of its own, so the caller goes on
    // while it runs; the pages counted so far can be shown meanwhile.
    struct InBackground {};
    PagedReport(Factory make, db::Database& db, InBackground, std::shared_ptr<Report> first = nullptr);
    // Stops what still runs for it and waits for its threads (soon over once stopped).
    ~PagedReport();
    PagedReport(const PagedReport&) = delete;
    PagedReport& operator=(const PagedReport&) = delete;

    // The sheet of the report.
    PageSetup page;

    // Waits for a count in the background to end (counting again one that
    // was stopped). Throws when it failed.
    int page_count() const;
    // Page i (from 0, clamped to the pages there are). When the book changed
    // since the count, the report is counted again first, so that no page
    // mixes two states of the book. Waits as page_count() does. Throws on a
    // book error.
    std::shared_ptr<const DisplayPage> at(int i) const;

    // Without waiting (the window's calls while it counts):
    CountProgress progress() const;
    // Page i once the count has come past it, else null. A book changed
    // since the count starts it again. Counted in the background, a page
    // not held is laid out on a thread and connection of its own (a far
    // page replays the rows since its checkpoint): null until it is,
    // while laying_out() says so.
    std::shared_ptr<const DisplayPage> ready(int i) const;
    // A page asked of ready() is being laid out beside the caller.
    bool laying_out() const;
    // Stops a count in the background; the pages counted so far stay.
    void stop() const;
    // Starts again a count that was stopped or failed.
    void count_again() const;
    // Stops the count and whatever is laid out beside the caller, without
    // waiting: their threads end on their own soon after (a statement of
    // theirs ends at once). For a report about to be dropped.
    void let_go() const;
    // Every thread of it has ended: dropping it waits for nothing.
    bool threads_ended() const;
    // Every page at once (small reports; tests).
    DisplayList whole() const;
    // A new instance of the layout, set up as the counted one was.
    std::shared_ptr<Report> fresh() const { return make_(); }
    // A fresh run of the report, every page handed over in turn.
    void run(const PageSink& sink) const;
    // The book it is counted from (a job beside it opens a connection of its own to it).
    db::Database& book() const { return db_; }
    // The instance the counting pass ran over.
    const std::shared_ptr<Report>& layout() const { return layout_; }

private:
    struct Shared;
    struct Beside;
    void count(std::shared_ptr<Report> first, const PageSink& also) const;
    void start_count(std::shared_ptr<Report> first) const;
    void end_count() const;
    // Stops the count without waiting for it; its thread is joined once it has ended.
    void retire_count() const;
    void join_retired(bool all) const;
    // Takes over what the count in the background has published.
    void take_over() const;
    // Counts again when the book changed since the count; whether it did.
    bool recount_if_changed() const;
    void wait() const;
    std::shared_ptr<const DisplayPage> lay_out(int i) const;
    std::shared_ptr<const DisplayPage> lay_out_beside(int i) const;
    // Takes in the pages laid out beside; throws when that failed.
    void take_beside() const;
    // What was laid out or asked for beside is of the book before a change.
    void drop_beside() const;
    std::shared_ptr<const DisplayPage> kept(int i) const;
    std::pair<qint64, qint64> book_state() const;
    void keep(int i, DisplayPage&& page) const;
    void keep(int i, std::shared_ptr<const DisplayPage> page) const;

    Factory make_;
    db::Database& db_;
    mutable std::shared_ptr<Report> layout_;
    mutable PageIndex index_;
    // Where a page far in can be laid out from without the rows before.
    mutable Checkpoints checkpoints_;
    // The counted rows' rowids in their order, for a page read again.
    mutable RowOrder order_;
    mutable std::pair<qint64, qint64> counted_state_;
    mutable std::deque<std::pair<int, std::shared_ptr<const DisplayPage>>> kept_;
    // The count in the background, and its thread; null when counted in place.
    mutable std::shared_ptr<Shared> shared_;
    mutable std::thread counter_;
    // Counts stopped when the book changed, still ending.
    mutable std::vector<std::pair<std::shared_ptr<Shared>, std::thread>> retired_;
    // Pages laid out beside the window, and the thread that does it (started at the first such page).
    mutable std::shared_ptr<Beside> beside_;
    mutable std::thread beside_thread_;
    // The index as the thread beside reads it, copied again only when it has grown.
    mutable std::shared_ptr<const PageIndex> index_copy_;
};

}
