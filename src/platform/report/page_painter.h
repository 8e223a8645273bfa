#pragma once

#include "platform/report/display_list.h"

#include <QString>

#include <memory>

class QFile;
class QPainter;
class QPdfWriter;
class QPrinter;

namespace gavelry::db {
class Database;
}

namespace gavelry::report {

// Draws display-list pages; the painter's unit must be one twip from the sheet's corner.
void paint_page(QPainter& painter, const DisplayPage& page);

// Every page onto a printer or preview printer (scaled to its resolution).
void print_pages(const DisplayList& list, QPrinter& printer);
// Sets the printer's paper, orientation and margins to the report's, the
// printer painting from the paper's corner.
void set_printer_page(const DisplayList& list, QPrinter& printer);
void set_printer_page(const PageSetup& page, QPrinter& printer);

// Pages painted onto a printer one after the other, scaled to its resolution.
class PrinterPages {
public:
    explicit PrinterPages(QPrinter& printer);
    ~PrinterPages();
    PrinterPages(const PrinterPages&) = delete;
    PrinterPages& operator=(const PrinterPages&) = delete;

    void add(const DisplayPage& page);

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    qreal scale_;
    bool first_ = true;
};

// A PDF file written a page at a time, so that no more than one page is held.
// Throws std::runtime_error when it cannot be written.
class PdfPages {
public:
    PdfPages(const QString& path, const PageSetup& page);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    void add(const DisplayPage& page);
    void close();

private:
    QString path_;
    // The writer's own device: its write errors (a full disk) are seen here.
    std::unique_ptr<QFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    bool first_ = true;
};

// Writes a PDF file. Throws std::runtime_error when it cannot be written.
void write_pdf(const DisplayList& list, const QString& path);
// Runs the report straight into a PDF file, a page at a time.
void write_pdf(Report& report, db::Database& db, const QString& path);
// Runs the report straight onto the printer, a page at a time.
void print_pages(Report& report, db::Database& db, QPrinter& printer);

}
