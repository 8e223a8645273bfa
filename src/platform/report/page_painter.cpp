/*
 * Paints display pages onto a printer or into a PDF file. PrinterPages and PdfPages each take
 * pages one at a time through add, which calls newPage only from the second page on, because the
 * device already opens on its first page. A printer is painted in twips through a scale set for
 * each page. The PDF writer's resolution is one twip per unit, so it needs no scale. print_pages
 * and write_pdf take either a finished DisplayList or pages streamed from Paginator::run.
 */
#include "platform/report/page_painter.h"

#include "platform/cause/cause_words.h"
#include "platform/report/paginator.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cerrno>
#include <stdexcept>

namespace gavelry::report {

namespace {

// Letter breaks out of the switch to share the fallback, so any paper value not named here prints
// as Letter.
QPageSize::PageSizeId size_of(PaperSize paper)
{
    switch (paper) {
    case PaperSize::A4:
        return QPageSize::A4;
    case PaperSize::EnvelopeDL:
        return QPageSize::EnvelopeDL;
    case PaperSize::Letter:
        break;
    }
    return QPageSize::Letter;
}

QPageLayout layout_of(const PageSetup& page)
{
    // The margins are zero because each item's position already includes the report's margins.
    const QPageSize size(size_of(page.paper));
    return QPageLayout(size, page.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}

void paint_page(QPainter& p, const DisplayPage& page)
{
    for (const DisplayItem& item : page.items) {
        switch (item.kind) {
        case ItemKind::Text:
            if (item.fill)
                p.fillRect(item.rect, *item.fill);
            draw_text(p, item);
            break;
        case ItemKind::Line:
            p.setPen(QPen(item.color, 15));
            p.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case ItemKind::Box:
            if (item.fill)
                p.fillRect(item.rect, *item.fill);
            if (item.border) {
                p.setPen(QPen(item.color, 15));
                p.setBrush(Qt::NoBrush);
                p.drawRect(item.rect);
            }
            break;
        case ItemKind::CheckBox: {
            // The box is square at the item's top-left corner: at most 200 twips (10 pt) a side,
            // and never more than the item's shorter side.
            const qreal side = std::min<qreal>(200, std::min(item.rect.width(), item.rect.height()));
            const QRectF box(item.rect.left(), item.rect.top(), side, side);
            p.setPen(QPen(Qt::black, 15));
            p.setBrush(Qt::white);
            p.drawRect(box);
            if (item.checked) {
                // The tick is two strokes through fractions of the side. With a side of 200 it
                // runs from (40, 100) to (90, 160) to (160, 40), measured from the box's corner.
                p.drawLine(box.topLeft() + QPointF(side * 0.2, side * 0.5), box.topLeft() + QPointF(side * 0.45, side * 0.8));
                p.drawLine(box.topLeft() + QPointF(side * 0.45, side * 0.8), box.topLeft() + QPointF(side * 0.8, side * 0.2));
            }
            break;
        }
        }
    }
}

void set_printer_page(const PageSetup& page, QPrinter& printer)
{
    // The margins go along so that a print dialog shows the report's own; the
    // pages are painted from the paper's corner all the same (they carry the
    // margins in their positions).
    QPageLayout layout = layout_of(page);
    layout.setMode(QPageLayout::FullPageMode);
    layout.setUnits(QPageLayout::Point);
    // Twips become points at 20 to 1. A margin of 1440 twips is 72 pt.
    layout.setMargins(QMarginsF(page.left_margin / 20.0, page.top_margin / 20.0, page.right_margin / 20.0, page.bottom_margin / 20.0));
    printer.setPageLayout(layout);
    printer.setFullPage(true);
}

void set_printer_page(const DisplayList& list, QPrinter& printer)
{
    set_printer_page(list.page, printer);
}

// The scale maps one twip to printer pixels. At 600 dpi and 1440 twips an inch it is about 0.4167.
PrinterPages::PrinterPages(QPrinter& printer)
    : printer_(printer), painter_(std::make_unique<QPainter>(&printer)), scale_(printer.resolution() / twips_per_inch)
{
}

PrinterPages::~PrinterPages() = default;

void PrinterPages::add(const DisplayPage& page)
{
    if (!first_)
        printer_.newPage();
    first_ = false;
    // save and restore keep each page's scale from adding to the last one. Without them the second
    // page would be scaled twice.
    painter_->save();
    painter_->scale(scale_, scale_);
    paint_page(*painter_, page);
    painter_->restore();
}

void print_pages(const DisplayList& list, QPrinter& printer)
{
    PrinterPages out(printer);
    for (const DisplayPage& page : list.pages)
        out.add(page);
}

void print_pages(Report& report, db::Database& db, QPrinter& printer)
{
    // The page layout is set before PrinterPages begins painting on the printer.
    set_printer_page(report.page, printer);
    PrinterPages out(printer);
    Paginator::run(report, db, [&](DisplayPage&& page) { out.add(page); });
}

PdfPages::PdfPages(const QString& path, const PageSetup& page) : path_(path), file_(std::make_unique<QFile>(path))
{
    // errno is cleared so that the reason given is this open's own.
    errno = 0;
    if (!file_->open(QIODevice::WriteOnly))
        throw std::runtime_error(cause::sentence(cause::of_file_error(file_->error(), errno, path_)).toStdString());
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    // With one device unit per twip, pages are painted here without any scale.
    writer_->setResolution(int(twips_per_inch));
    writer_->setPageLayout(layout_of(page));
    writer_->setCreator(QStringLiteral("Gavelry"));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get()))
        throw std::runtime_error(cause::sentence(QStringLiteral("the document could not be started")).toStdString());
}

PdfPages::~PdfPages() = default;

void PdfPages::add(const DisplayPage& page)
{
    if (!first_)
        writer_->newPage();
    first_ = false;
    paint_page(*painter_, page);
}

void PdfPages::close()
{
    // Ending the painter and destroying the writer finishes the PDF's bytes before the file is
    // flushed and checked.
    painter_->end();
    painter_.reset();
    writer_.reset();
    // A write that failed part way (a full disk) leaves a short file, not an empty one.
    errno = 0;
    const bool written = file_->flush() && file_->error() == QFileDevice::NoError;
    const QString why = cause::of_file_error(file_->error(), errno, path_);
    file_->close();
    if (!written)
        throw std::runtime_error(cause::sentence(why).toStdString());
    // The check runs after close: a file that is missing or empty on disk still counts as a
    // failure.
    if (!QFileInfo(path_).isFile() || QFileInfo(path_).size() == 0)
        throw std::runtime_error(cause::sentence(QStringLiteral("the document could not be written whole")).toStdString());
}

void write_pdf(const DisplayList& list, const QString& path)
{
    // Errors are reported only through close. If an add throws, the destructors release the file
    // without reporting anything.
    PdfPages out(path, list.page);
    for (const DisplayPage& page : list.pages)
        out.add(page);
    out.close();
}

void write_pdf(Report& report, db::Database& db, const QString& path)
{
    PdfPages out(path, report.page);
    Paginator::run(report, db, [&](DisplayPage&& page) { out.add(page); });
    out.close();
}

}
