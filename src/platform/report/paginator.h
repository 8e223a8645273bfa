#pragma once

#include "platform/db/record.h"
#include "platform/report/display_list.h"
#include "platform/report/report_layout.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gavelry::db {
class Database;
}

namespace gavelry::report {

// Runs a report over its rows and lays the printed sections out on pages.
// Needs a QGuiApplication (text is measured with the fonts it will be drawn in).
using RowSource = std::function<std::optional<db::Record>()>;
// Takes each page as soon as it is laid out (with its footer).
using PageSink = std::function<void(DisplayPage&&)>;
// Told the number of rows read so far, after each row; it stops the run by throwing.
using RowTick = std::function<void(qint64)>;

// Where a page began: the section print in progress (counted from 0 over the
// run) and the paginator's place when that section began.
struct PageStart {
    qint64 section = 0;
    Twips y = 0, body_top = 0, limit = 0;
    int band = 0;
    int page_number = 0;
    // The first section the page holds: before `section` when sections held
    // back to print with it (a group's heading) open the page.
    qint64 first_section = 0;
};
// The starts of the second and later pages of a run.
using PageIndex = std::vector<PageStart>;

// What a run held before one of its rows (the layout's values and hooks'
// state, the sums, its place on the page), so it can be taken up there.
struct RunCheckpoint;
using Checkpoints = std::vector<std::shared_ptr<const RunCheckpoint>>;
// The page (from 1) the run was on there.
int page_of(const RunCheckpoint& checkpoint);

// The rowids of a run's rows (the last of its report's resume_keys), in the
// order the run read them: a run taken up in the middle reads its rows by
// them instead of sorting the query's rows again. Held in blocks that copies
// share; a block is never changed once it is shared, so a copy may be read
// on another thread while the run goes on.
class RowOrder {
public:
    void add(qint64 id);
    // The run read its last row: every id is held.
    void close();
    // The rows had no rowid to read: none is ever given.
    void give_up();
    void clear() { *this = RowOrder(); }
    bool whole() const { return whole_; }
    qint64 size() const { return size_; }
    // Takes in the blocks a later copy of the same run holds beyond this one's.
    void catch_up(const RowOrder& later);
    // The ids of `count` rows from row `from` on (from 0; count 0: to the
    // last row); empty unless every one of them is held.
    std::vector<qint64> ids(qint64 from, qint64 count) const;

private:
    static constexpr size_t block_size = 4096;
    std::vector<std::shared_ptr<const std::vector<qint64>>> blocks_;
    std::vector<qint64> filling_;
    // The ids in blocks_.
    qint64 size_ = 0;
    bool whole_ = false, given_up_ = false;
};

class Paginator {
public:
    // Reads the rows of report.query_sql from the database.
    static DisplayList run(Report& report, db::Database& db);
    static DisplayList run(Report& report, const std::vector<db::Record>& rows);
    // Steps through the rows of report.query_sql and hands each page to the
    // sink as it is laid out, keeping neither rows nor pages.
    static void run(Report& report, db::Database& db, const PageSink& sink);
    // The same, recording where each page starts.
    // With `keep`, it keeps a checkpoint every `keep_every` pages too.
    // With `order` (and a report with rows_among), it records its rows' order too.
    static void run(Report& report, db::Database& db, const PageSink& sink, PageIndex& index, const RowTick& tick = {},
                    Checkpoints* keep = nullptr, int keep_every = 0, RowOrder* order = nullptr);
    // The items of a table export, in the order the full run prints them and
    // on the same printed lines, faster: the texts are measured only where
    // that decides the lines, pages are not broken, page footers and later
    // page headers (which tables leave out) are not printed, and the parts
    // handed over are not pages. Returns false, part way, where a section
    // might be split over pages: then only the full run has the lines.
    static bool run_cells(Report& report, db::Database& db, const PageSink& sink, const RowTick& tick = {});
    // Hands over only pages first .. first + count - 1 (from 0) of the run
    // the index came from. `fresh` is a new instance of that layout, set up
    // the same way: its hooks run over every row before those pages as they
    // did in that run, but nothing before them is laid out. Given that run's
    // checkpoints, it starts from the last one before those pages instead
    // of from the first row. `tick` is told the rows read, as in run. Given
    // the run's order of rows where it holds the rows wanted, they are read
    // by their rowids.
    static void run_pages(Report& fresh, db::Database& db, const PageIndex& index, int first, int count, const PageSink& sink,
                          const Checkpoints& from = {}, const RowTick& tick = {}, const RowOrder* order = nullptr);
};

}
