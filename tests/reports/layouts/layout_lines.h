/*
 * Test helpers that turn rendered reports into plain text for assertions. lines_of groups each
 * page's non-empty text items by band and joins each band's texts into one line. pdf_words runs
 * pdftotext on a written PDF and collects word boxes for each page, and lines_in regroups those
 * words into printed lines inside a region. runs_through and cell look at single display items:
 * whether a line item crosses a text's box, and which text item sits in a given column beside an
 * anchor text.
 */
#pragma once

#include "platform/report/display_list.h"
#include "platform/report/paged_report.h"

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace gavelry::test {

// Each printed section instance as one line: its texts left to right, joined by " | ".
inline QStringList lines_of(const report::DisplayList& list)
{
    QStringList out;
    for (const report::DisplayPage& page : list.pages) {
        // Keyed by band, so std::map yields bands in ascending order within a page. Non-Text items
        // and empty texts are never added, so a band holding only those produces no line.
        std::map<int, std::vector<const report::DisplayItem*>> bands;
        for (const report::DisplayItem& item : page.items)
            if (item.kind == report::ItemKind::Text && !item.text.isEmpty())
                bands[item.band].push_back(&item);
        for (auto& [band, items] : bands) {
            std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) {
                // Items whose tops differ by more than 100 units sort top to bottom; closer ones
                // count as one row and sort left to right. For example, tops 0 and 80 with lefts
                // 500 and 200 put the left-200 text first. stable_sort keeps list order on ties.
                return qAbs(a->rect.top() - b->rect.top()) > 100 ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
            });
            QStringList texts;
            for (const report::DisplayItem* item : items)
                texts << item->text;
            // The map is rebuilt for each page, so the same band value on two pages gives two
            // lines.
            out << texts.join(QStringLiteral(" | "));
        }
    }
    return out;
}

inline QStringList lines_of(const report::PagedReport& pages)
{
    // Flattens the paged report with whole() and reuses the display-list overload.
    return lines_of(pages.whole());
}

struct Word {
    QRectF box;  // in points from the sheet's corner
    QString text;
};

// The words of each page of a PDF, as pdftotext finds them.
inline std::vector<std::vector<Word>> pdf_words(const QString& path)
{
    QProcess tool;
    // -bbox makes pdftotext emit HTML with a box for each word, and "-" sends it to standard
    // output.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // The wait result is not checked; if the tool fails or times out, whatever output was read is
    // parsed, possibly giving no pages.
    tool.waitForFinished(60000);
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    std::vector<std::vector<Word>> pages;
    // One pattern matches both page openings and word elements, so globalMatch visits them in
    // document order. Captures 1 to 4 are the box corners and capture 5 is the word.
    static const QRegularExpression word(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        // A page match has no captures; it starts a new word list that the following words attach
        // to.
        if (w.captured(0) == QLatin1String("<page ")) {
            pages.emplace_back();
            continue;
        }
        // Words that appear before any page tag are dropped.
        if (pages.empty())
            continue;
        const QRectF box(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()), QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
        QString text = w.captured(5);
        // Only these three entities are turned back into characters; any others stay as written.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        pages.back().push_back({box, text});
    }
    return pages;
}

// The printed lines of the words whose middle lies in the box, top to bottom.
inline QStringList lines_in(const std::vector<Word>& words, const QRectF& box)
{
    // Each entry pairs the top of a line's first word with that line's words in order.
    std::vector<std::pair<double, QStringList>> lines;
    std::vector<const Word*> inside;
    for (const Word& w : words)
        if (box.contains(w.box.center()))
            inside.push_back(&w);
    std::sort(inside.begin(), inside.end(), [](auto* a, auto* b) {
        // Same row rule as lines_of, but with a 2-point tolerance.
        return std::abs(a->box.top() - b->box.top()) > 2 ? a->box.top() < b->box.top() : a->box.left() < b->box.left();
    });
    for (const Word* w : inside) {
        // A new line starts when a word's top is more than 2 points from the current line's first
        // top. For example, tops 100.0, 101.5 and 103.5 give lines starting at 100.0 and 103.5.
        if (lines.empty() || std::abs(lines.back().first - w->box.top()) > 2)
            lines.push_back({w->box.top(), {}});
        lines.back().second << w->text;
    }
    QStringList out;
    for (const auto& l : lines)
        out << l.second.join(u' ');
    return out;
}

// Whether a rule runs through a text's ink (beside or under it it may run).
inline bool runs_through(const report::DisplayItem& rule, const QRectF& ink)
{
    if (rule.kind != report::ItemKind::Line)
        return false;
    // normalized() gives left ≤ right and top ≤ bottom even for a rule drawn backwards.
    const QRectF r = rule.rect.normalized();
    // A zero-width rule counts as vertical: its x must lie strictly inside the ink and it must
    // overlap the ink's height. Any other rule counts as horizontal: its top must lie strictly
    // inside the ink and it must overlap the ink's width. Because the comparisons are strict, a
    // rule along the ink's edge does not run through it.
    return r.width() == 0 ? r.left() > ink.left() && r.left() < ink.right() && r.top() < ink.bottom() && r.bottom() > ink.top()
                          : r.top() > ink.top() && r.top() < ink.bottom() && r.left() < ink.right() && r.right() > ink.left();
}

// The text item of the line holding `row_text`, in the column starting at `left` twips.
inline const report::DisplayItem* cell(const report::DisplayList& list, const QString& row_text, double left)
{
    // Any item kind whose text equals row_text serves as the anchor. The first Text item in the
    // anchor's band whose left is within 0.5 of margin plus left is returned, possibly the anchor
    // itself. nullptr means no anchor or no such column.
    for (const report::DisplayPage& page : list.pages)
        for (const report::DisplayItem& anchor : page.items)
            if (anchor.text == row_text)
                for (const report::DisplayItem& item : page.items)
                    if (item.kind == report::ItemKind::Text && item.band == anchor.band
                        && qAbs(item.rect.left() - (list.page.left_margin + left)) < 0.5)
                        return &item;
    return nullptr;
}

}
