#include "platform/report/display_list.h"

#include "core/money.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>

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
#include <QFontMetricsF>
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

// A space a line may break at (a no-break space holds a figure to its currency).
bool breaks_line(QChar c)
{
    return c.isSpace() && c != QChar::Nbsp && c != QChar(0x202F) && c != QChar(0x2007);
}

// Where a figure starts a group of three digits.
bool group_starts(const QString& text, int at)
{
    return at >= 2 && at + 3 < text.size() && !text[at - 1].isLetterOrNumber() && text[at - 2].isDigit() && text[at].isDigit()
           && text[at + 1].isDigit() && text[at + 2].isDigit() && !text[at + 3].isDigit();
}

// A line that ends inside a word, or holds one word that leaves less than
// the clearance free, ends instead before the word's last group of three
// digits that leaves it free: a figure breaks between its digit groups,
// never before its cents. A line that would hold one group takes the next
// one too when both fit in the box, its clearance given up; where they do
// not, the figure is set narrower (fitted_font): no group stands alone on a
// line ("1." reads as an ordinal in German).
void break_between_digit_groups(const QString& text, QTextLine& line, Twips width)
{
    const int start = line.textStart(), end = start + line.textLength();
    int last = end;
    while (last > start && breaks_line(text[last - 1]))
        --last;
    if (last <= start)
        return;
    const qreal room = width - text_clearance;
    const bool inside = last == end && end < text.size() && !breaks_line(text[end]);
    if (!inside && line.naturalTextWidth() <= room)
        return;
    if (std::any_of(text.begin() + start, text.begin() + last, breaks_line))
        return;
    auto group_at = [&text](int at) { return group_starts(text, at); };
    const qreal left = line.cursorToX(start);
    for (int at = last - 1; at > start + 1; --at)
        if (group_at(at) && line.cursorToX(at) - left <= room) {
            // A line of one group only while the box holds no two.
            bool two = false;
            for (int inner = start + 2; inner < at && !two; ++inner)
                two = group_at(inner);
            if (!two) {
                for (int next = at + 1; next < last; ++next)
                    if (group_at(next)) {
                        if (line.cursorToX(next) - left <= width)
                            at = next;
                        break;
                    }
            }
            line.setNumColumns(at - start, width);
            return;
        }
}

// Whether the line [start, end) of a text holds one digit group of a figure
// that goes on on the next line ("1." or "234." before "567,89 €").
bool lone_group(const QString& text, int start, int end)
{
    if (end >= text.size() || !group_starts(text, end))
        return false;
    for (int at = start; at < end; ++at)
        if (text[at].isLetter() || (at > start && group_starts(text, at)))
            return false;
    return true;
}

void begin_layout(QTextLayout& layout, const QFont& font, Align align)
{
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align == Align::Right ? Qt::AlignRight : align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
}

void wrap(QTextLayout& layout, const QFont& font, Twips width, Align align)
{
    begin_layout(layout, font, align);
    Twips y = 0;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(std::max<Twips>(width, 1));
        break_between_digit_groups(layout.text(), l, width);
        l.setPosition(QPointF(0, y));
        y += l.height();
    }
    layout.endLayout();
}

// Whether the text, wrapped in this font, leaves a digit group alone on a line.
bool leaves_lone_group(const QString& text, const QFont& font, Twips width)
{
    QTextLayout layout(text);
    wrap(layout, font, width, Align::Left);
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        const QTextLine l = layout.lineAt(i);
        if (lone_group(text, l.textStart(), l.textStart() + l.textLength()))
            return true;
    }
    return false;
}

}

QFont narrowed(QFont f, const QString& text, qreal room)
{
    const qreal natural = QFontMetricsF(f).horizontalAdvance(text);
    if (natural <= room)
        return f;
    for (int stretch = std::max(1, int(100 * room / natural)); stretch > 1; --stretch) {
        f.setStretch(stretch);
        if (QFontMetricsF(f).horizontalAdvance(text) <= room)
            break;
    }
    return f;
}

namespace {

// How many places a figure may break at, between its groups of three digits.
int group_breaks(QStringView word)
{
    int n = 0;
    const QString text = word.toString();
    for (int at = 0; at < text.size(); ++at)
        n += group_starts(text, at);
    return n;
}

// Set at no less than this (percent of its width), a word of letters wider
// than its box stays whole; a longer run (a web address) breaks where it must.
constexpr int narrowest_whole_word = 50;

// Whether a word stays whole however narrow it must be set: one with digits
// and no digit groups to break between (an item number, "$123.45", a date
// such as "20-März-26").
bool always_whole(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }) && group_breaks(word) == 0;
}

// The font set narrower, at the same size, until no word of the text takes
// more than `room` across: a line breaks between words, never inside a date,
// a figure with no digit groups to break between, or a heading's word
// ("Cos" / "t Pric" / "e").
QFont words_kept_whole(const QFont& f, const QString& text, qreal room)
{
    const QFontMetricsF metrics(f);
    QString widest;
    qreal across = room;
    for (qsizetype start = 0, end = 0; start < text.size(); start = end + 1) {
        end = start;
        while (end < text.size() && !breaks_line(text[end]) && text[end] != QChar::LineSeparator)
            ++end;
        const QStringView word = QStringView(text).mid(start, end - start);
        if (word.isEmpty() || (!always_whole(word) && std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); })))
            continue;
        const qreal w = metrics.horizontalAdvance(word.toString());
        if (w <= across || (!always_whole(word) && 100 * room < narrowest_whole_word * w))
            continue;
        across = w;
        widest = word.toString();
    }
    return widest.isEmpty() ? f : narrowed(f, widest, room);
}

// A figure is never cut inside its digits, nor a date or a word inside its
// letters: one with no two digit groups to break between (an item number,
// "$123.45", "20-März-26", "Price") that is wider than its box is set
// narrower, at the same size. A figure that would leave one of its digit
// groups alone on a line is set narrower, as little as does, so that its
// lines hold two groups or more (or the whole figure on one line).
QFont fitted_font(const QString& text, const Font& font, Twips width)
{
    QFont f = twips_font(font);
    const qreal room = width - text_clearance;
    if (text.isEmpty() || room <= 0)
        return f;
    std::vector<int> starts{0};
    for (int at = 0; at < text.size(); ++at)
        if (breaks_line(text[at]) || text[at] == QChar::LineSeparator)
            return words_kept_whole(f, text, room);
        else if (group_starts(text, at))
            starts.push_back(at);
    if (starts.size() < 2)
        return words_kept_whole(f, text, room);
    const QFontMetricsF metrics(f);
    if (metrics.horizontalAdvance(text) <= room || !leaves_lone_group(text, f, width))
        return f;
    // The narrowings at which a line from one group reaches to a later one,
    // or to the end, keeping its clearance or giving it up.
    std::vector<int> stretches;
    for (size_t i = 0; i < starts.size(); ++i)
        for (size_t j = i + 1; j <= starts.size(); ++j) {
            const int to = j < starts.size() ? starts[j] : int(text.size());
            const qreal across = metrics.horizontalAdvance(text.mid(starts[i], to - starts[i]));
            for (const qreal w : {room, qreal(width)})
                for (const int stretch : {int(100 * w / across), int(100 * w / across) - 1})
                    if (stretch >= 1 && stretch < 100)
                        stretches.push_back(stretch);
        }
    std::sort(stretches.begin(), stretches.end(), std::greater<>());
    stretches.erase(std::unique(stretches.begin(), stretches.end()), stretches.end());
    for (const int stretch : stretches) {
        f.setStretch(stretch);
        if (!leaves_lone_group(text, f, width))
            return f;
    }
    f.setStretch(QFont::Unstretched);
    return narrowed(f, text, room);
}

int stretch_of(const QFont& f)
{
    return f.stretch() > 0 ? f.stretch() : int(QFont::Unstretched);
}

// Where the note that a total sums several currencies starts, after the
// figure of one word it follows and the space between, else -1.
int note_start(const QString& text)
{
    static const QString note = QLatin1String(core::several_currencies_note);
    if (!text.endsWith(note))
        return -1;
    const auto figure = text.size() - note.size();
    if (figure == 0 || std::any_of(text.begin(), text.begin() + figure, [](QChar c) { return breaks_line(c) || c == QChar::LineSeparator; }))
        return -1;
    return int(figure) + 1;
}

// A figure with the note: on one line where both fit; else the figure takes
// its own lines, broken as a figure alone is, and the note a line of its
// own, whole, set narrower at its size where the box is narrower than it.
// Returns each line's stretch.
std::vector<int> lay_out_noted(QTextLayout& layout, int note, const Font& font, Twips width, Align align)
{
    const QString text = layout.text();
    const QFont base = twips_font(font);
    const qreal room = width - text_clearance;
    if (QFontMetricsF(base).horizontalAdvance(text) <= room) {
        wrap(layout, base, width, align);
        return std::vector<int>(size_t(layout.lineCount()), stretch_of(base));
    }
    const QString figure = text.left(note - 1);
    const QFont figure_font = fitted_font(figure, font, width);
    QTextLayout alone(figure);
    wrap(alone, figure_font, width, align);
    const QFont note_font = narrowed(base, text.mid(note), std::max<qreal>(room, 1));
    QTextLayout::FormatRange noted;
    noted.start = note;
    noted.length = int(text.size()) - note;
    noted.format.setFont(note_font);
    layout.setFormats({noted});
    begin_layout(layout, figure_font, align);
    std::vector<int> stretches;
    Twips y = 0;
    const auto place = [&](int columns, const QFont& f) {
        QTextLine l = layout.createLine();
        l.setNumColumns(columns, std::max<Twips>(width, 1));
        l.setPosition(QPointF(0, y));
        y += l.height();
        stretches.push_back(stretch_of(f));
    };
    for (int i = 0; i < alone.lineCount(); ++i)
        place(alone.lineAt(i).textLength() + (i + 1 == alone.lineCount() ? 1 : 0), figure_font);
    place(noted.length, note_font);
    layout.endLayout();
    return stretches;
}

// Lays the text out; returns the stretch of each line's font.
std::vector<int> lay_out(QTextLayout& layout, const Font& font, Twips width, Align align)
{
    if (const int note = note_start(layout.text()); note > 0)
        return lay_out_noted(layout, note, font, width, align);
    const QFont f = fitted_font(layout.text(), font, width);
    wrap(layout, f, width, align);
    return std::vector<int>(size_t(layout.lineCount()), stretch_of(f));
}

}

std::vector<TextLine> text_lines(const QString& text, const Font& font, Twips width, Align align)
{
    std::vector<TextLine> out;
    if (text.isEmpty())
        return out;
    QTextLayout layout(layout_text(text));
    const std::vector<int> stretches = lay_out(layout, font, width, align);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine l = layout.lineAt(i);
        const QRectF natural = l.naturalTextRect();
        out.push_back({l.textStart(), l.textLength(), QRectF(natural.left(), l.y(), natural.width(), l.height()), stretches[size_t(i)]});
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

// A font's line height, the advances of the characters it has and what
// kerning does to two of them side by side, learned as they come (a
// report's texts use few characters).
struct TextMeasure::Sizes {
    explicit Sizes(const Font& font) : font(twips_font(font)), metrics(this->font), line(text_height(QStringLiteral("0"), font, 1e6))
    {
        const qreal zero = advance(u'0');
        for (char16_t d = u'1'; d <= u'9'; ++d)
            same_digits = same_digits && advance(QChar(d)) == zero;
    }

    // The advance of a character the font has (else -1).
    qreal advance(QChar c)
    {
        qreal& known = c.unicode() < latin.size() ? latin[c.unicode()] : other[c.unicode()];
        if (known == 0)
            known = c.isPrint() && c != QChar::LineSeparator && c != QChar::ParagraphSeparator && metrics.inFont(c) ? metrics.horizontalAdvance(c)
                                                                                                                   : -1;
        return known;
    }
    // What two characters side by side take beyond the sum of their
    // advances (kerning moves them closer or apart).
    qreal kerning(QChar a, QChar b)
    {
        const auto learn = [this, a, b] {
            const qreal k = metrics.horizontalAdvance(QString(a) + b) - advance(a) - advance(b);
            return std::abs(k) < 1e-3 ? 0 : k;
        };
        if (a.unicode() < latin.size() && b.unicode() < latin.size()) {
            if (latin_pairs.empty())
                latin_pairs.assign(latin.size() * latin.size(), std::numeric_limits<qreal>::quiet_NaN());
            qreal& k = latin_pairs[a.unicode() * latin.size() + b.unicode()];
            if (std::isnan(k))
                k = learn();
            return k;
        }
        const auto [at, fresh] = pairs.try_emplace(char32_t(a.unicode()) << 16 | b.unicode(), 0);
        if (fresh)
            at->second = learn();
        return at->second;
    }

    QFont font;
    QFontMetricsF metrics;
    Twips line;
    // Every digit as wide as every other.
    bool same_digits = true;
    // 0 for not yet learned.
    std::array<qreal, 256> latin{};
    std::unordered_map<char16_t, qreal> other;
    // The kerning of two Latin-1 characters (NaN for not yet learned), of others.
    std::vector<qreal> latin_pairs;
    std::unordered_map<char32_t, qreal> pairs;
    // Heights of texts laid out, by their pattern and box width.
    std::unordered_map<QString, std::unordered_map<qint64, Twips>> heights;
};

TextMeasure::TextMeasure() = default;
TextMeasure::~TextMeasure() = default;
TextMeasure::TextMeasure(TextMeasure&&) noexcept = default;
TextMeasure& TextMeasure::operator=(TextMeasure&&) noexcept = default;

TextMeasure::Sizes& TextMeasure::sizes_of(const Font& f)
{
    for (const auto& [font, sizes] : fonts_)
        if (font.points == f.points && font.bold == f.bold && font.italic == f.italic && font.family == f.family)
            return *sizes;
    fonts_.emplace_back(f, std::make_unique<Sizes>(f));
    return *fonts_.back().second;
}

Twips TextMeasure::height(const QString& text, const Font& font, Twips width)
{
    if (text.isEmpty())
        return 0;
    Sizes& sizes = sizes_of(font);
    // A text of characters the font has is as wide as their advances and
    // the kerning of each two side by side add up to, and its characters
    // stand where they do in any text of the same advances and kerning: one
    // with other digits in place of its digits (all as wide, and kerned
    // alike) breaks into as many lines.
    qreal across = 0;
    bool kerned = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qreal a = sizes.advance(text[i]);
        if (a < 0)
            return text_height(text, font, width);
        const qreal k = i > 0 ? sizes.kerning(text[i - 1], text[i]) : 0;
        kerned = kerned || k != 0;
        across += a + k;
    }
    // Within the room less a twip the layout's rounding may add: one line.
    if (across + 1 <= width - text_clearance)
        return sizes.line;
    QString pattern = text;
    if (sizes.same_digits)
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].isDigit() && (!kerned || ((i == 0 || sizes.kerning(text[i - 1], text[i]) == 0)
                                                  && (i + 1 == text.size() || sizes.kerning(text[i], text[i + 1]) == 0))))
                pattern[i] = u'0';
    if (kerned)
        for (qsizetype i = 1; i < text.size(); ++i)
            if (sizes.kerning(pattern[i - 1], pattern[i]) != sizes.kerning(text[i - 1], text[i]))
                return text_height(text, font, width);
    auto& of_width = sizes.heights[pattern];
    const auto key = qint64(std::llround(width * 64));
    if (const auto found = of_width.find(key); found != of_width.end())
        return found->second;
    // Texts that no other shares the pattern of are not kept for long.
    constexpr size_t kept = 4096;
    if (sizes.heights.size() > kept) {
        sizes.heights.clear();
        return text_height(text, font, width);
    }
    return sizes.heights[pattern][key] = text_height(text, font, width);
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
