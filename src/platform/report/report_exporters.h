#pragma once

#include "platform/report/display_list.h"
#include "platform/report/paginator.h"

#include <QString>
#include <functional>
#include <memory>

namespace gavelry::report {

// Exporters from the generated pages. Each writes exactly the given path and
// throws std::runtime_error (with the reason) when it cannot.
//
// They take the pages one at a time from a run, so a report of any length is
// exported without holding it whole. A run hands every page of the report to
// the sink in order; every export calls it once.
using PageRun = std::function<void(const PageSink&)>;
// The pages of a list handed over one by one.
PageRun pages_of(const DisplayList& list);

// One HTML document: every page a block of positioned text.
void write_html(const PageSetup& page, const PageRun& run, const QString& path);
void write_html(const DisplayList& list, const QString& path);

// The spreadsheet and text exports are tables: one heading line (the first
// page's header), then one line per printed line of the report; columns in
// the layout's left-to-right order, taken from its widest detail line.

// A worksheet: amounts are numbers in the currency format, exact to the
// cent; dates are dates; text is text. A text longer than a cell holds
// (32,767 characters) is cut there; returns how many were.
int write_xlsx(const PageRun& run, const QString& path);
int write_xlsx(const DisplayList& list, const QString& path);
// Delimited text: "," between fields, a line ";" between pages; a field
// holding a delimiter, a quote or a line end is quoted, and a text a
// spreadsheet would take for a formula gets a leading apostrophe.
void write_text(const PageRun& run, const QString& path);
void write_text(const DisplayList& list, const QString& path);

// A table export fed the pages as a run lays them out (the viewer's count,
// say), so the report need not be laid out again for it. The columns are
// known only at the last page; the lines wait in a scratch file till then.
enum class TableFormat { Spreadsheet, Text };
class TableExport {
public:
    // Throws before any run when the file cannot be made (no folder, no library).
    TableExport(TableFormat format, const QString& path);
    ~TableExport();
    TableExport(const TableExport&) = delete;
    TableExport& operator=(const TableExport&) = delete;

    // A printed page.
    void add(const DisplayPage& page);
    // A part of a run that breaks no pages (Paginator::run_cells).
    void add_part(const DisplayPage& part);
    // Writes the file from the pages added; the texts cut, as write_xlsx.
    // `lines` is told the lines written of all.
    int close(const std::function<void(qint64 done, qint64 of)>& lines = {});

private:
    struct Spill;
    TableFormat format_;
    QString path_;
    std::unique_ptr<Spill> spill_;
};

// How far a table export has come; either stops it by throwing.
struct ExportProgress {
    // Rows read, while the report runs.
    RowTick rows;
    // Lines written of all, while the file is written.
    std::function<void(qint64 done, qint64 of)> lines;
};

// A table export straight from the book, as Save writes one: the cells of
// Paginator::run_cells over a fresh instance of the layout, or, where that
// gives up, of a full run over another. Returns the texts cut, as write_xlsx.
int export_table(TableFormat format, const std::function<std::shared_ptr<Report>()>& make, db::Database& db, const QString& path,
                 const ExportProgress& progress = {});

}
