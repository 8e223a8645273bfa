#include "platform/report/page_painter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <stdexcept>

namespace gavelry::report {

namespace {

QPageLayout layout_of(const PageSetup& page)
{
    const QPageSize size(page.paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::EnvelopeDL);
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
            const qreal side = std::min<qreal>(200, std::min(item.rect.width(), item.rect.height()));
            const QRectF box(item.rect.left(), item.rect.top(), side, side);
            p.setPen(QPen(Qt::black, 15));
            p.setBrush(Qt::white);
            p.drawRect(box);
            if (item.checked) {
                p.drawLine(box.topLeft() + QPointF(side * 0.2, side * 0.5), box.topLeft() + QPointF(side * 0.45, side * 0.8));
                p.drawLine(box.topLeft() + QPointF(side * 0.45, side * 0.8), box.topLeft() + QPointF(side * 0.8, side * 0.2));
            }
            break;
        }
        }
    }
}

void set_printer_page(const DisplayList& list, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(layout_of(list.page));
}

void print_pages(const DisplayList& list, QPrinter& printer)
{
    QPainter p(&printer);
    const qreal scale = printer.resolution() / twips_per_inch;
    for (size_t i = 0; i < list.pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        p.save();
        p.scale(scale, scale);
        paint_page(p, list.pages[i]);
        p.restore();
    }
}

void write_pdf(const DisplayList& list, const QString& path)
{
    {
        QPdfWriter writer(path);
        writer.setResolution(int(twips_per_inch));
        writer.setPageLayout(layout_of(list.page));
        writer.setCreator(QStringLiteral("Gavelry"));
        QPainter p;
        if (!p.begin(&writer))
            throw std::runtime_error("Cannot write " + path.toStdString());
        for (size_t i = 0; i < list.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            paint_page(p, list.pages[i]);
        }
        p.end();
    }
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        throw std::runtime_error("Cannot write " + path.toStdString());
}

}
