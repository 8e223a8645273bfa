#include "platform/report/report_exporters.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <set>
#include <stdexcept>
#include <xlsxwriter.h>

namespace gavelry::report {

namespace {

void save(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

QString delimited(const QString& field)
{
    static const QString special = QStringLiteral(",;\"\r\n");
    if (std::none_of(field.begin(), field.end(), [](QChar c) { return special.contains(c); }))
        return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// "1,204.50", "$3.00", "12,50 €": an amount keeps its two decimals in the sheet.
bool shows_cents(const QString& text)
{
    const QString t = text.trimmed();
    for (qsizetype i = t.size() - 1; i >= 2; --i)
        if (t[i].isDigit() && t[i - 1].isDigit() && (t[i - 2] == u'.' || t[i - 2] == u','))
            return true;
        else if (t[i].isDigit())
            return false;
    return false;
}

QString css_colour(const QColor& c) { return c.name(QColor::HexRgb); }

}

void write_text(const DisplayList& list, const QString& path)
{
    QStringList pages;
    for (const DisplayPage& page : list.pages) {
        QString out;
        for (const auto& line : DisplayList::lines_of(page)) {
            QStringList fields;
            for (const DisplayItem* item : line)
                fields << delimited(item->text);
            out += fields.join(u',') + u'\n';
        }
        pages << out;
    }
    save(path, pages.join(QStringLiteral(";\n")));
}

void write_html(const DisplayList& list, const QString& path)
{
    const double w = list.page.paper_width() / 15.0, h = list.page.paper_height() / 15.0;  // twips to CSS px
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Report</title>\n"
                                 "<style>.page{position:relative;margin:12px auto;border:1px solid #999;background:#fff;overflow:hidden}"
                                 ".page div{position:absolute;white-space:pre-wrap;overflow:visible}</style></head><body>\n");
    for (const DisplayPage& page : list.pages) {
        out += QStringLiteral("<div class=\"page\" style=\"width:%1px;height:%2px\">\n").arg(w).arg(h);
        for (const DisplayItem& item : page.items) {
            const QRectF r(item.rect.left() / 15.0, item.rect.top() / 15.0, item.rect.width() / 15.0, item.rect.height() / 15.0);
            QString style = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
            switch (item.kind) {
            case ItemKind::Text: {
                style += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;text-align:%4;")
                             .arg(installed_family(item.font.family), QString::number(item.font.points), css_colour(item.color),
                                  item.align == Align::Right ? QStringLiteral("right")
                                  : item.align == Align::Center ? QStringLiteral("center") : QStringLiteral("left"));
                if (item.font.bold)
                    style += QStringLiteral("font-weight:bold;");
                if (item.fill)
                    style += QStringLiteral("background:%1;").arg(css_colour(*item.fill));
                out += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, item.text.toHtmlEscaped());
                break;
            }
            case ItemKind::Line: {
                const bool horizontal = r.height() == 0;
                style = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;background:%5;")
                            .arg(r.left()).arg(r.top()).arg(horizontal ? r.width() : 1).arg(horizontal ? 1 : r.height())
                            .arg(css_colour(item.color));
                out += QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
                break;
            }
            case ItemKind::Box:
                if (item.fill)
                    style += QStringLiteral("background:%1;").arg(css_colour(*item.fill));
                if (item.border)
                    style += QStringLiteral("border:1px solid %1;").arg(css_colour(item.color));
                out += QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
                break;
            case ItemKind::CheckBox:
                out += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, item.checked ? QStringLiteral("&#9745;") : QStringLiteral("&#9744;"));
                break;
            }
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    save(path, out);
}

void write_xlsx(const DisplayList& list, const QString& path)
{
    // Columns follow the distinct left edges, so a column of figures stays one column.
    std::set<qint64> lefts;
    for (const DisplayPage& page : list.pages)
        for (const DisplayItem& item : page.items)
            if (item.kind == ItemKind::Text && !item.text.isEmpty())
                lefts.insert(qint64(item.rect.left()));
    const std::vector<qint64> columns(lefts.begin(), lefts.end());

    // The library would print its own complaint; a missing folder is ours to report.
    if (!QFileInfo(path).absoluteDir().exists())
        throw std::runtime_error("Cannot write " + path.toStdString() + ": the folder does not exist");
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        throw std::runtime_error("Cannot write " + path.toStdString());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    lxw_row_t row = 0;
    for (const DisplayPage& page : list.pages)
        for (const auto& line : DisplayList::lines_of(page)) {
            for (const DisplayItem* item : line) {
                const auto col = lxw_col_t(std::lower_bound(columns.begin(), columns.end(), qint64(item->rect.left())) - columns.begin());
                if (item->number)
                    worksheet_write_number(sheet, row, col, *item->number, shows_cents(item->text) ? amount : nullptr);
                else
                    worksheet_write_string(sheet, row, col, item->text.toUtf8().constData(), nullptr);
            }
            ++row;
        }
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromUtf8(lxw_strerror(err))).toStdString());
}

}
