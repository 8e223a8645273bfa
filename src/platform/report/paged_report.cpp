#include "platform/report/paged_report.h"

#include "platform/db/database.h"
#include "platform/report/page_painter.h"

#include <algorithm>

namespace gavelry::report {

namespace {
// Pages held at once, and how many a fresh layout run lays out around the one asked for.
constexpr size_t pages_kept = 6;
constexpr int pages_per_run = 3;
}

PagedReport::PagedReport(Factory make, db::Database& db, std::shared_ptr<Report> first, const PageSink& also)
    : make_(std::move(make)), db_(db)
{
    count(first ? std::move(first) : make_(), also);
    page = layout_->page;
}

void PagedReport::count(std::shared_ptr<Report> first, const PageSink& also) const
{
    kept_.clear();
    layout_ = std::move(first);
    int n = 0;
    // The counting pass keeps the first pages, so the first view needs no second run.
    Paginator::run(*layout_, db_, [&](DisplayPage&& p) {
        if (also)
            also(DisplayPage(p));
        if (size_t(n) < pages_kept)
            keep(n, std::move(p));
        ++n;
    }, index_);
    counted_state_ = book_state();
}

std::pair<qint64, qint64> PagedReport::book_state() const
{
    // Our own writes, and (through data_version) those of any other connection.
    return {db_.total_changes(), db_.scalar(QStringLiteral("PRAGMA data_version")).toLongLong()};
}

void PagedReport::keep(int i, DisplayPage&& p) const
{
    kept_.emplace_back(i, std::make_shared<const DisplayPage>(std::move(p)));
    while (kept_.size() > pages_kept)
        kept_.pop_front();
}

std::shared_ptr<const DisplayPage> PagedReport::at(int i) const
{
    if (book_state() != counted_state_)
        count(make_(), {});
    i = std::clamp(i, 0, page_count() - 1);
    for (const auto& [n, p] : kept_)
        if (n == i)
            return p;
    // Paging backwards lays out the page before too.
    const int first = std::max(0, i - 1);
    int n = first;
    Paginator::run_pages(*make_(), db_, index_, first, pages_per_run, [&](DisplayPage&& p) { keep(n++, std::move(p)); });
    for (const auto& [k, p] : kept_)
        if (k == i)
            return p;
    return std::make_shared<const DisplayPage>();
}

DisplayList PagedReport::whole() const
{
    DisplayList list;
    list.page = page;
    run([&](DisplayPage&& p) { list.pages.push_back(std::move(p)); });
    return list;
}

void PagedReport::run(const PageSink& sink) const
{
    Paginator::run(*make_(), db_, sink);
}

void print_pages(const PagedReport& report, QPrinter& printer)
{
    set_printer_page(report.page, printer);
    PrinterPages out(printer);
    report.run([&](DisplayPage&& p) { out.add(p); });
}

}
