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
#include <QPainter>
#include <QTextLayout>

namespace gavelry::report {

namespace {

// Line ends become line separators one character for one, so positions in
// the laid-out text are positions in the item's text.
QString layout_text(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n')
            text[i] = QChar::LineSeparator;
        else if (text[i] == u'\r')
            text[i] = i + 1 < text.size() && text[i + 1] == u'\n' ? QChar(0x200B) : QChar::LineSeparator;
    return text;
}

void lay_out(QTextLayout& layout, const Font& font, Twips width, Align align)
{
    layout.setFont(twips_font(font));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align == Align::Right ? Qt::AlignRight : align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    Twips y = 0;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(std::max<Twips>(width, 1));
        l.setPosition(QPointF(0, y));
        y += l.height();
    }
    layout.endLayout();
}

}

std::vector<TextLine> text_lines(const QString& text, const Font& font, Twips width, Align align)
{
    std::vector<TextLine> out;
    if (text.isEmpty())
        return out;
    QTextLayout layout(layout_text(text));
    lay_out(layout, font, width, align);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine l = layout.lineAt(i);
        const QRectF natural = l.naturalTextRect();
        out.push_back({l.textStart(), l.textLength(), QRectF(natural.left(), l.y(), natural.width(), l.height())});
    }
    return out;
}

Twips text_height(const QString& text, const Font& font, Twips width)
{
    Twips h = 0;
    for (const TextLine& l : text_lines(text, font, width, Align::Left))
        h += l.ink.height();
    return h;
}

QRectF ink_of(const DisplayItem& item)
{
    QRectF ink;
    for (const TextLine& l : text_lines(item.text, item.font, item.rect.width(), item.align))
        ink = ink.united(l.ink.translated(item.rect.topLeft()));
    return ink;
}

void draw_text(QPainter& painter, const DisplayItem& item)
{
    if (item.text.isEmpty())
        return;
    QTextLayout layout(layout_text(item.text));
    lay_out(layout, item.font, item.rect.width(), item.align);
    painter.setPen(item.color);
    layout.draw(&painter, item.rect.topLeft());
}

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
