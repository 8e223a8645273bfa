#pragma once

#include "platform/report/display_list.h"
#include "platform/report/paged_report.h"

#include <QStringList>
#include <algorithm>
#include <map>

namespace gavelry::test {

// Each printed section instance as one line: its texts left to right, joined by " | ".
inline QStringList lines_of(const report::DisplayList& list)
{
    QStringList out;
    for (const report::DisplayPage& page : list.pages) {
        std::map<int, std::vector<const report::DisplayItem*>> bands;
        for (const report::DisplayItem& item : page.items)
            if (item.kind == report::ItemKind::Text && !item.text.isEmpty())
                bands[item.band].push_back(&item);
        for (auto& [band, items] : bands) {
            std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) {
                return qAbs(a->rect.top() - b->rect.top()) > 100 ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
            });
            QStringList texts;
            for (const report::DisplayItem* item : items)
                texts << item->text;
            out << texts.join(QStringLiteral(" | "));
        }
    }
    return out;
}

inline QStringList lines_of(const report::PagedReport& pages)
{
    return lines_of(pages.whole());
}

// Whether a rule runs through a text's ink (beside or under it it may run).
inline bool runs_through(const report::DisplayItem& rule, const QRectF& ink)
{
    if (rule.kind != report::ItemKind::Line)
        return false;
    const QRectF r = rule.rect.normalized();
    return r.width() == 0 ? r.left() > ink.left() && r.left() < ink.right() && r.top() < ink.bottom() && r.bottom() > ink.top()
                          : r.top() > ink.top() && r.top() < ink.bottom() && r.left() < ink.right() && r.right() > ink.left();
}

// The text item of the line holding `row_text`, in the column starting at `left` twips.
inline const report::DisplayItem* cell(const report::DisplayList& list, const QString& row_text, double left)
{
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
