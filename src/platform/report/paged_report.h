#pragma once

#include "platform/report/display_list.h"
#include "platform/report/paginator.h"
#include "platform/report/report_layout.h"

#include <deque>
#include <functional>
#include <memory>
#include <utility>

class QPrinter;

namespace gavelry::db {
class Database;
}

namespace gavelry::report {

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

    // The sheet of the report.
    PageSetup page;

    int page_count() const { return int(index_.size()) + 1; }
    // Page i (from 0, clamped to the pages there are). When the book changed
    // since the count, the report is counted again first, so that no page
    // mixes two states of the book. Throws on a book error.
    std::shared_ptr<const DisplayPage> at(int i) const;
    // Every page at once (small reports; tests).
    DisplayList whole() const;
    // A new instance of the layout, set up as the counted one was.
    std::shared_ptr<Report> fresh() const { return make_(); }
    // A fresh run of the report, every page handed over in turn.
    void run(const PageSink& sink) const;
    // The instance the counting pass ran over.
    const std::shared_ptr<Report>& layout() const { return layout_; }

private:
    void count(std::shared_ptr<Report> first, const PageSink& also) const;
    std::pair<qint64, qint64> book_state() const;
    void keep(int i, DisplayPage&& page) const;

    Factory make_;
    db::Database& db_;
    mutable std::shared_ptr<Report> layout_;
    mutable PageIndex index_;
    mutable std::pair<qint64, qint64> counted_state_;
    mutable std::deque<std::pair<int, std::shared_ptr<const DisplayPage>>> kept_;
};

// Every page onto the printer, a page at a time. The printer's page is set to
// the report's again first: the pages are laid out for that sheet, and a
// print dialog run before leaves its own paper (the queue's default) behind.
void print_pages(const PagedReport& report, QPrinter& printer);

}
