#include "platform/report/display_list.h"

#include <algorithm>
#include <map>

namespace gavelry::report {

std::vector<std::vector<const DisplayItem*>> DisplayList::lines_of(const DisplayPage& page)
{
    std::map<std::pair<int, qint64>, std::vector<const DisplayItem*>> by_line;
    for (const DisplayItem& item : page.items)
        if (item.kind == ItemKind::Text && !item.text.isEmpty())
            by_line[{item.band, qint64(item.rect.top())}].push_back(&item);
    std::vector<std::pair<std::pair<double, int>, std::vector<const DisplayItem*>>> lines;
    for (auto& [key, items] : by_line) {
        std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
        lines.push_back({{items.front()->rect.top(), key.first}, std::move(items)});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return a.first.second != b.first.second ? a.first.second < b.first.second : a.first.first < b.first.first;
    });
    std::vector<std::vector<const DisplayItem*>> out;
    for (auto& l : lines)
        out.push_back(std::move(l.second));
    return out;
}

}

#include <QFont>

namespace gavelry::report {

QFont twips_font(const Font& font)
{
    QFont f(installed_family(font.family));
    f.setPixelSize(int(font.points * 20 + 0.5));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

}
