#include "platform/report/report_exporters.h"

#include "core/c_numbers.h"
#include "platform/cause/cause_words.h"
#include "platform/db/private_files.h"
#include "platform/report/report_job.h"
#include "platform/report/sheet_number_rewriter.h"
#include "platform/report/value_format.h"
#include "platform/report/xlsx_calls.h"

#include <QDir>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace gavelry::report {

namespace {

// A scratch file the export could not write or read back, in the program's words.
std::runtime_error scratch_failed(const QFileDevice& file)
{
    const QString why = file.error() == QFileDevice::ResourceError ? cause::disk_full()
                                                                   : QStringLiteral("its scratch file could not be written or read");
    return std::runtime_error(cause::sentence(why).toStdString());
}

// A file written as it goes: nothing replaces the chosen path until the
// whole export is written (a full disk leaves the old file as it was).
class OutFile {
public:
    explicit OutFile(const QString& path) : file_(path)
    {
        errno = 0;
        if (!file_.open(QIODevice::WriteOnly))
            fail();
    }
    void write(const QString& text)
    {
        // Gathered into large writes: a table export writes a line at a time.
        pending_ += text.toUtf8();
        if (pending_.size() >= (1 << 16))
            flush();
    }
    void commit()
    {
        flush();
        // What the file still buffers is checked before it replaces the old one.
        if (const QString why = db::commit_whole_file(file_); !why.isEmpty())
            throw std::runtime_error(cause::sentence(why).toStdString());
    }

private:
    [[noreturn]] void fail() const
    {
        throw std::runtime_error(cause::sentence(cause::of_file_error(file_.error(), errno, file_.fileName())).toStdString());
    }
    void flush()
    {
        errno = 0;
        if (file_.write(pending_) < 0)
            fail();
        pending_.clear();
    }
    QSaveFile file_;
    QByteArray pending_;
};

// A field of a delimited line, appended to it: quoted where it holds a
// delimiter, a quote or a line end.
void append_delimited(QString& line, QStringView field, bool number)
{
    const auto special = [](QChar c) { return c == u',' || c == u';' || c == u'"' || c == u'\r' || c == u'\n'; };
    // Buyer-typed text that a spreadsheet would run as a formula stays text.
    const auto formula_start = [](QChar c) { return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r'; };
    const bool formula = !number && !field.isEmpty() && formula_start(field.front());
    if (std::none_of(field.begin(), field.end(), special)) {
        if (formula)
            line += u'\'';
        line += field;
        return;
    }
    line += u'"';
    if (formula)
        line += u'\'';
    for (qsizetype quote; (quote = field.indexOf(u'"')) >= 0; field = field.mid(quote + 1)) {
        line += field.left(quote + 1);
        line += u'"';
    }
    line += field;
    line += u'"';
}

using Line = std::vector<const DisplayItem*>;

// Items on one printed line of a page: of one section instance, each reaching
// down to the middle of the line's first item or up to its middle from below
// (a price set 15 twips lower stands on the line of its title). Page footers
// and the page headers after the first page are left out.
std::vector<Line> lines_with_tolerance(const DisplayPage& page, bool first_page)
{
    std::vector<const DisplayItem*> items;
    for (const DisplayItem& item : page.items)
        if (((item.kind == ItemKind::Text && !QStringView(item.text).trimmed().isEmpty()) || item.kind == ItemKind::CheckBox)
            && item.section != SectionKind::PageFooter
            && (first_page || item.section != SectionKind::PageHeader))
            items.push_back(&item);
    std::stable_sort(items.begin(), items.end(), [](const DisplayItem* a, const DisplayItem* b) {
        return a->band != b->band ? a->band < b->band : a->rect.top() < b->rect.top();
    });
    std::vector<Line> out;
    for (const DisplayItem* item : items) {
        bool joined = false;
        if (!out.empty() && out.back().front()->band == item->band) {
            const QRectF& first = out.back().front()->rect;
            const double mid = item->rect.center().y();
            if ((mid >= first.top() && mid <= first.bottom()) || (first.center().y() >= item->rect.top() && first.center().y() <= item->rect.bottom())) {
                out.back().push_back(item);
                joined = true;
            }
        }
        if (!joined)
            out.push_back({item});
    }
    for (Line& line : out)
        std::stable_sort(line.begin(), line.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
    return out;
}

// The table's columns, as spans from left to right.
using Columns = std::vector<std::pair<double, double>>;

// Each item goes to the column it overlaps most, else the nearest; one
// that keeps to where it starts, to the overlapped column whose left edge is
// nearest its own.
size_t column_of(const Columns& columns, const DisplayItem& item)
{
    size_t best = 0;
    double best_overlap = -1, best_distance = 1e18;
    for (size_t c = 0; c < columns.size(); ++c) {
        double overlap = std::min(item.rect.right(), columns[c].second) - std::max(item.rect.left(), columns[c].first);
        if (overlap > 0 && item.table_cell == TableCell::WhereItStarts)
            overlap = 1e18 - std::abs(columns[c].first - item.rect.left());
        const double distance = std::abs(item.rect.center().x() - (columns[c].first + columns[c].second) / 2);
        if (overlap > 0 ? overlap > best_overlap : (best_overlap <= 0 && distance < best_distance)) {
            best = c;
            best_overlap = std::max(overlap, best_overlap);
            best_distance = distance;
        }
    }
    return best;
}

// A table row: a cell per column, empty where nothing printed.
using Row = std::vector<Line>;

double overlap_of(const DisplayItem& item, const std::pair<double, double>& column)
{
    return std::min(item.rect.right(), column.second) - std::max(item.rect.left(), column.first);
}

// A cell holds one value. Where two items of a line fall in one column (the
// caption "Email:" printed after the buyer's name), the one that overlaps
// the column more keeps it and the other takes the nearest empty cell on its
// own side, else on the other. Only a caption that reads with its value
// ("2 Items Sold"), or a line with more items than the table has columns,
// shares a cell.
class CellSharing {
public:
    // `items` in the order of their left edges; `wanted[i]` the column of items[i].
    void fill(Row& row, const std::vector<DisplayItem>& items, const std::vector<size_t>& wanted, const Columns& table)
    {
        for (Line& cell : row)
            cell.clear();
        keeper_.assign(row.size(), none);
        const auto joins = [&items](size_t i) { return items[i].table_cell == TableCell::BesideItsValue; };
        for (size_t i = 0; i < items.size(); ++i) {
            if (joins(i))
                continue;
            size_t& k = keeper_[wanted[i]];
            if (k == none || (wanted[i] < table.size() && overlap_of(items[i], table[wanted[i]]) > overlap_of(items[k], table[wanted[i]])))
                k = i;
        }
        for (size_t c = 0; c < row.size(); ++c)
            if (keeper_[c] != none)
                row[c].push_back(&items[keeper_[c]]);
        // Those before their column's keeper move left, the nearest first;
        // those after it move right.
        const auto move = [&](size_t i) {
            const size_t c = wanted[i], k = keeper_[c];
            if (joins(i) || k == i)
                return;
            const bool left = items[i].rect.center().x() < items[k].rect.center().x();
            std::optional<size_t> to = empty_cell(row, c, left);
            if (!to)
                to = empty_cell(row, c, !left);
            row[to.value_or(c)].push_back(&items[i]);
        };
        for (size_t i = items.size(); i-- > 0;)
            if (keeper_[wanted[i]] > i)
                move(i);
        for (size_t i = 0; i < items.size(); ++i)
            if (keeper_[wanted[i]] < i)
                move(i);
        for (size_t i = 0; i < items.size(); ++i)
            if (joins(i))
                row[wanted[i]].push_back(&items[i]);
        // A shared cell reads left to right (items lie in that order).
        for (Line& cell : row)
            if (cell.size() > 1)
                std::sort(cell.begin(), cell.end());
        if (!in_reading_order(row))
            fill_in_order(row, items, wanted, table);
    }

private:
    static bool in_reading_order(const Row& row)
    {
        const DisplayItem* last = nullptr;
        for (const Line& cell : row)
            for (const DisplayItem* item : cell) {
                if (last && item < last)
                    return false;
                last = item;
            }
        return true;
    }

    // Moving items to free cells put one after another that reads before
    // it ("Between" after the dates it stands between): instead each takes
    // the column nearest the one it wants with the line's order kept, a
    // column of its own where there are enough, the one it overlaps more
    // where two want one.
    static void fill_in_order(Row& row, const std::vector<DisplayItem>& items, const std::vector<size_t>& wanted, const Columns& table)
    {
        std::vector<size_t> own;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].table_cell != TableCell::BesideItsValue)
                own.push_back(i);
        const size_t n = row.size(), m = own.size();
        for (Line& cell : row)
            cell.clear();
        std::vector<size_t> column_of_item(items.size(), 0);
        if (m > 0) {
            const bool shared = m > n;  // some must share a cell
            const auto cost = [&](size_t k, size_t c) {
                const size_t i = own[k];
                const double off = double(c > wanted[i] ? c - wanted[i] : wanted[i] - c);
                const double overlap = c < table.size() ? std::max(0.0, overlap_of(items[i], table[c])) : 0.0;
                return off * 1e9 - overlap;
            };
            constexpr double never = std::numeric_limits<double>::infinity();
            std::vector<std::vector<double>> best(m, std::vector<double>(n, never));
            std::vector<std::vector<size_t>> from(m, std::vector<size_t>(n, 0));
            for (size_t c = 0; c < n; ++c)
                best[0][c] = cost(0, c);
            for (size_t k = 1; k < m; ++k) {
                double lowest = never;
                size_t at = 0;
                for (size_t c = 0; c < n; ++c) {
                    // The best place of the item before, left of this column (or in it, when sharing).
                    if (shared && best[k - 1][c] < lowest)
                        lowest = best[k - 1][c], at = c;
                    if (lowest < never) {
                        best[k][c] = lowest + cost(k, c);
                        from[k][c] = at;
                    }
                    if (!shared && best[k - 1][c] < lowest)
                        lowest = best[k - 1][c], at = c;
                }
            }
            size_t c = size_t(std::min_element(best[m - 1].begin(), best[m - 1].end()) - best[m - 1].begin());
            for (size_t k = m; k-- > 0;) {
                column_of_item[own[k]] = c;
                c = from[k][c];
            }
        }
        // A caption that reads with its value shares the cell of the item before it.
        std::optional<size_t> before;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].table_cell != TableCell::BesideItsValue)
                before = column_of_item[i];
            else
                column_of_item[i] = before.value_or(m > 0 ? column_of_item[own.front()] : std::min(wanted[i], n - 1));
            row[column_of_item[i]].push_back(&items[i]);
        }
    }

    static constexpr size_t none = std::numeric_limits<size_t>::max();
    static std::optional<size_t> empty_cell(const Row& row, size_t from, bool left)
    {
        if (left) {
            for (size_t c = from; c-- > 0;)
                if (row[c].empty())
                    return c;
        } else {
            for (size_t c = from + 1; c < row.size(); ++c)
                if (row[c].empty())
                    return c;
        }
        return std::nullopt;
    }
    std::vector<size_t> keeper_;
};

// The columns are known only once every page is laid out (the widest detail
// line), the rows are needed in order: one run of the report writes each
// printed line's cells to a scratch file as its page comes, and the table is
// written from that file. Laying the report out is what costs; the file
// holds the little a cell needs, so memory stays flat however long the report.
class TableSpill {
public:
    TableSpill()
    {
        if (!file_.open())
            throw scratch_failed(file_);
        buffer_.reserve(2 * block);
    }

    // `new_page`: the page is a printed page, and one before it ends there.
    void add(const DisplayPage& page, bool new_page)
    {
        // A line of no cells marks where a page ends.
        if (new_page && page_index_ > 0)
            put(quint32(0));
        for (const Line& line : lines_with_tolerance(page, page_index_ == 0)) {
            note_columns(line);
            ++lines_;
            put(quint32(line.size()));
            for (const DisplayItem* item : line)
                write(*item);
        }
        // Empty ones too: a field no row filled in still heads a column.
        for (const DisplayItem& item : page.items)
            if ((item.kind == ItemKind::Text || item.kind == ItemKind::CheckBox) && item.section == SectionKind::Detail
                && item.table_cell != TableCell::BesideItsValue)
                spans_[span_of(item, detail_cursor_)].detail = true;
        ++page_index_;
        if (buffer_.size() >= block)
            flush();
    }

    // The detail line with the most items, else any line. A detail field left
    // empty there (insurance eBay did not report, say) still gets a column of
    // its own where it overlaps none of that line's.
    Columns columns() const
    {
        if (!detail_)
            return any_ ? *any_ : Columns{};
        Columns columns = *detail_, detail_spans;
        for (const Span& span : spans_)
            if (span.detail)
                detail_spans.push_back(span.across);
        std::sort(detail_spans.begin(), detail_spans.end());
        for (const auto& span : detail_spans)
            if (std::none_of(columns.begin(), columns.end(), [&span](const auto& c) { return span.first < c.second && c.first < span.second; }))
                columns.push_back(span);
        std::sort(columns.begin(), columns.end());
        return columns;
    }

    void for_each_row(const std::function<void(const Row&)>& each)
    {
        const Columns table = columns();
        flush();
        if (!file_.flush() || !file_.seek(0))
            throw scratch_failed(file_);
        // Items of one control stand at one place across: its column is
        // found once, for the first item there.
        constexpr size_t unknown = std::numeric_limits<size_t>::max();
        std::vector<size_t> column_at(spans_.size(), unknown);
        std::vector<DisplayItem> items;
        std::vector<quint32> item_spans;
        Row row(std::max<size_t>(table.size(), 1));
        std::vector<size_t> wanted;
        CellSharing sharing;
        qint64 written = 0;
        while (!at_end()) {
            items.resize(take<quint32>());
            if (items.empty()) {
                if (page_ends)
                    page_ends();
                continue;
            }
            item_spans.resize(items.size());
            for (size_t i = 0; i < items.size(); ++i)
                item_spans[i] = read(items[i]);
            wanted.resize(items.size());
            for (size_t i = 0; i < items.size(); ++i) {
                size_t& column = column_at.at(item_spans[i]);
                if (column == unknown)
                    column = column_of(table, items[i]);
                wanted[i] = column;
            }
            sharing.fill(row, items, wanted, table);
            each(row);
            if (told)
                told(++written, lines_);
        }
    }

    // Told the lines written of all, as the table is written.
    std::function<void(qint64, qint64)> told;
    // Told where a page ends, between the rows of two pages.
    std::function<void()> page_ends;

private:
    void note_columns(const Line& line)
    {
        auto spans = [&line](bool values_only) {
            Columns c;
            for (const DisplayItem* item : line)
                if (!values_only || item->table_cell != TableCell::BesideItsValue)
                    c.push_back({item->rect.left(), item->rect.right()});
            return c;
        };
        if (line.front()->section == SectionKind::Detail) {
            Columns values = spans(true);
            if (!values.empty() && (!detail_ || values.size() > detail_->size()))
                detail_ = std::move(values);
        }
        if (!any_ || line.size() > any_->size())
            any_ = spans(false);
    }

    // Where an item stands across, numbered: the items of one control stand
    // at one place, so there are few, and they come in the same order line
    // after line; the search starts after the one found last.
    quint32 span_of(const DisplayItem& item, size_t& cursor)
    {
        const std::pair across{item.rect.left(), item.rect.right()};
        const size_t n = spans_.size();
        for (size_t k = 0, i = cursor < n ? cursor : 0; k < n; ++k, i = i + 1 < n ? i + 1 : 0)
            if (spans_[i].across == across) {
                cursor = i + 1;
                return quint32(i);
            }
        spans_.push_back({across, false});
        cursor = n + 1;
        return quint32(n);
    }

    // What a cell is made of: where the item stands across, and its value,
    // the number and date only where it has them. Written as the bytes in
    // memory: the file is read back by this process.
    void write(const DisplayItem& item)
    {
        static_assert(int(ItemKind::CheckBox) < 4 && int(TableCell::BesideItsValue) < 4);
        const bool coloured = item.color != Qt::black;
        const bool amount_form = !item.amount_form.isEmpty();
        put(quint16(int(item.kind) | int(item.table_cell) << 2 | item.checked << 4 | item.money << 5 | item.number.has_value() << 6
                    | item.date.has_value() << 7 | coloured << 8 | amount_form << 9));
        put(span_of(item, line_cursor_));
        if (item.number)
            put(*item.number);
        if (item.date) {
            put(item.date->toJulianDay());
            put(item.time.msecsSinceStartOfDay());
            put(form_of(item.date_form));
        }
        if (amount_form)
            put(form_of(item.amount_form));
        if (coloured)
            put(quint32(item.color.rgb()));
        put(quint32(item.text.size()));
        buffer_.append(reinterpret_cast<const char*>(item.text.constData()), size_t(item.text.size()) * sizeof(QChar));
    }
    // Returns the item's span.
    quint32 read(DisplayItem& item)
    {
        const auto flags = take<quint16>();
        item.kind = ItemKind(flags & 3);
        item.table_cell = TableCell(flags >> 2 & 3);
        item.checked = flags & 16;
        item.money = flags & 32;
        const auto span = take<quint32>();
        const auto& [left, right] = spans_.at(span).across;
        item.rect = QRectF(left, 0, right - left, 1);
        item.number = flags & 64 ? std::optional(take<double>()) : std::nullopt;
        item.date = flags & 128 ? std::optional(QDate::fromJulianDay(take<qint64>())) : std::nullopt;
        item.time = item.date ? QTime::fromMSecsSinceStartOfDay(take<int>()) : QTime(0, 0);
        item.date_form = item.date ? forms_.at(take<quint16>()) : QString();
        item.amount_form = flags & 512 ? forms_.at(take<quint16>()) : QString();
        item.color = flags & 256 ? QColor::fromRgb(take<quint32>()) : QColor(Qt::black);
        item.text.resize(qsizetype(take<quint32>()));
        take_bytes(item.text.data(), size_t(item.text.size()) * sizeof(QChar));
        return span;
    }

    // Few forms, each a date or amount format of the layout.
    quint16 form_of(const QString& form)
    {
        const auto at = std::find(forms_.begin(), forms_.end(), form);
        if (at != forms_.end())
            return quint16(at - forms_.begin());
        forms_.push_back(form);
        return quint16(forms_.size() - 1);
    }

    template <typename T>
    void put(T value)
    {
        buffer_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void flush()
    {
        if (!buffer_.empty() && file_.write(buffer_.data(), qint64(buffer_.size())) != qint64(buffer_.size()))
            throw scratch_failed(file_);
        buffer_.clear();
    }

    // Reading back, a block at a time.
    bool at_end()
    {
        return read_at_ == buffer_.size() && (fill(), buffer_.empty());
    }
    void fill()
    {
        buffer_.erase(0, read_at_);
        read_at_ = 0;
        const size_t had = buffer_.size();
        buffer_.resize(had + size_t(block));
        const qint64 got = file_.read(buffer_.data() + had, qint64(block));
        if (got < 0)
            throw scratch_failed(file_);
        buffer_.resize(had + size_t(got));
    }
    template <typename T>
    T take()
    {
        T value;
        take_bytes(&value, sizeof value);
        return value;
    }
    void take_bytes(void* to, size_t n)
    {
        while (buffer_.size() - read_at_ < n) {
            const size_t had = buffer_.size() - read_at_;
            fill();
            if (buffer_.size() == had)
                throw std::runtime_error(cause::sentence(QStringLiteral("its scratch file was cut short")).toStdString());
        }
        std::memcpy(to, buffer_.data() + read_at_, n);
        read_at_ += n;
    }

    static constexpr size_t block = 1 << 20;
    QTemporaryFile file_;
    std::string buffer_;
    size_t read_at_ = 0;
    size_t page_index_ = 0;
    qint64 lines_ = 0;
    std::optional<Columns> detail_, any_;
    // One a control, so few; `detail` where a detail item stands there.
    struct Span {
        std::pair<double, double> across;
        bool detail = false;
    };
    std::vector<Span> spans_;
    size_t line_cursor_ = 0, detail_cursor_ = 0;
    std::vector<QString> forms_;
};

// Names come padded with blanks; leading characters stay (a tab may start
// a typed formula).
QStringView unpadded(QStringView t)
{
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    return t;
}

// The text of a cell; one of several items is made in `scratch`.
QStringView cell_text(const std::vector<const DisplayItem*>& cell, QString& scratch)
{
    if (cell.size() == 1 && cell.front()->kind == ItemKind::Text)
        return unpadded(cell.front()->text);
    scratch.resize(0);
    for (const DisplayItem* item : cell) {
        if (item != cell.front())
            scratch += u' ';
        // A check box heads its own column and reads as its state.
        scratch += item->kind == ItemKind::CheckBox ? (item->checked ? QStringView(u"Yes") : QStringView(u"No")) : unpadded(item->text);
    }
    return scratch;
}

// An amount as shown: to the cent (the book keeps ten-thousandths), rounded
// once from the exact amount as the page rounds it.
double shown_amount(const DisplayItem& item)
{
    return double(shown_cents(core::Money::from_double(*item.number))) / 100.0;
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

void write_text_rows(TableSpill& spill, const QString& path)
{
    OutFile file(path);
    // Lines are gathered and handed to the file many at a time.
    constexpr qsizetype chunk = 1 << 15;
    QString lines, scratch;
    lines.reserve(2 * chunk);
    // Pages are parted by ";", on a line of its own.
    spill.page_ends = [&lines] { lines += QLatin1String(";\n"); };
    spill.for_each_row([&](const Row& row) {
        for (const Line& cell : row) {
            if (&cell != &row.front())
                lines += u',';
            append_delimited(lines, cell_text(cell, scratch), cell.size() == 1 && cell.front()->number.has_value());
        }
        lines += u'\n';
        if (lines.size() >= chunk) {
            file.write(lines);
            lines.resize(0);  // keeps its room
        }
    });
    file.write(lines);
    file.commit();
}

// A date pattern in QLocale's letters ("dd.MM.yy", "M/d/yy", "d-MMM-yyyy")
// as a spreadsheet number format that shows a date alike: the day, month and
// year fields carried over, every other character kept as it is.
QByteArray sheet_date_format(const QString& pattern)
{
    QByteArray out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == u'd' || c == u'M' || c == u'y') {
            // yyy is read as yyyy, y as yy.
            const qsizetype n = c == u'y' ? (run >= 3 ? 4 : 2) : std::min<qsizetype>(run, 4);
            out += QByteArray(n, c == u'M' ? 'm' : char(c.unicode()));
            i += run;
        } else if (c == u'H' || c == u'h' || c == u'm' || c == u's') {
            // The time of day: an "m" after the hours is read as minutes.
            out += QByteArray(std::min<qsizetype>(run, 2), c == u'H' ? 'h' : char(c.unicode()));
            i += run;
        } else if (c == u'\'') {
            // Quoted text; '' is a quote.
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            const QString literal = end == i + 1 ? QStringLiteral("'") : pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += '"' + literal.toUtf8().replace('"', "") + '"';
            i = end < 0 ? pattern.size() : end + 1;
        } else {
            // A separator such as "/" would be the reader's own date separator.
            for (qsizetype k = 0; k < run; ++k)
                out += c.isLetterOrNumber() ? '"' + QString(c).toUtf8() + '"' : '\\' + QString(c).toUtf8();
            i += run;
        }
    }
    return out;
}

// Line breaks as a cell keeps them: LF alone (a CR would be written as "_x000D_").
QStringView lf_breaks(QStringView text, QString& scratch)
{
    if (!text.contains(u'\r'))
        return text;
    scratch = text.toString();
    scratch.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    scratch.replace(u'\r', u'\n');
    return scratch;
}

// The cell formats of a sheet, each made at its first use: a number format,
// wrapped lines, a text colour other than black. nullptr for a plain cell.
class SheetFormats {
public:
    SheetFormats(const XlsxCalls& x, lxw_workbook* book) : x_(x), book_(book) {}

    lxw_format* get(const QByteArray& number_format, bool wrap, const QColor& colour)
    {
        const bool coloured = colour != Qt::black;
        if (number_format.isEmpty() && !wrap && !coloured)
            return nullptr;
        const Key key{number_format, wrap, coloured ? colour.rgb() & 0xFFFFFF : 0};
        const auto found = made_.find(key);
        if (found != made_.end())
            return found->second;
        lxw_format* f = x_.workbook_add_format(book_);
        if (!f)
            throw std::runtime_error(cause::sentence(QStringLiteral("the computer ran out of memory")).toStdString());
        if (!number_format.isEmpty())
            x_.format_set_num_format(f, number_format.constData());
        if (wrap)
            x_.format_set_text_wrap(f);
        if (coloured)
            x_.format_set_font_color(f, lxw_color_t(colour.rgb() & 0xFFFFFF));
        made_.emplace(key, f);
        return f;
    }

private:
    using Key = std::tuple<QByteArray, bool, QRgb>;
    const XlsxCalls& x_;
    lxw_workbook* book_;
    std::map<Key, lxw_format*> made_;
};

// A cell of a whole number and the caption that reads with it: the number,
// and a format that shows the caption beside it as the page does.
std::optional<std::pair<const DisplayItem*, QByteArray>> counted_caption(const std::vector<const DisplayItem*>& cell)
{
    if (cell.size() != 2)
        return std::nullopt;
    const bool caption_after = cell[1]->table_cell == TableCell::BesideItsValue;
    const DisplayItem* value = caption_after ? cell[0] : cell[1];
    const DisplayItem* caption = caption_after ? cell[1] : cell[0];
    if (caption->table_cell != TableCell::BesideItsValue || caption->kind != ItemKind::Text || value->kind != ItemKind::Text
        || !value->number || value->money || value->date || *value->number != std::floor(*value->number))
        return std::nullopt;
    const QByteArray text = '"' + unpadded(caption->text).toString().remove(u'"').toUtf8() + '"';
    return std::pair(value, caption_after ? "0\" " + text.mid(1) : text.chopped(1) + " \"0");
}

// The width a column needs for a cell's text, in characters: its longest line.
double text_width(QStringView text)
{
    qsizetype widest = 0;
    for (const QStringView line : text.tokenize(u'\n'))
        widest = std::max(widest, line.size());
    return double(widest);
}

int write_xlsx_rows(TableSpill& spill, const QString& path)
{
    const XlsxCalls& x = xlsx_calls();
    // The library writes its numbers through the C library.
    const core::CNumbersHere c_numbers;
    // The library saves beside the chosen file, which only the finished
    // workbook replaces.
    const PendingFile saved(path);
    const QByteArray file = QFile::encodeName(saved.path());
    // Rows go to a temporary file as they are written, so memory stays flat
    // however long the report.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    auto close = [&x](lxw_workbook* b) {
        if (b)
            x.workbook_close(b);
    };
    std::unique_ptr<lxw_workbook, decltype(close)> book(x.workbook_new_opt(file.constData(), &options), close);
    auto fail = [](lxw_error err) {
        // The library's own words stay out of the box.
        Q_UNUSED(err);
        throw std::runtime_error(cause::sentence(cause::of_os_error(errno)).toStdString());
    };
    if (!book)
        throw std::runtime_error(cause::sentence(cause::of_os_error(errno)).toStdString());
    lxw_worksheet* sheet = x.workbook_add_worksheet(book.get(), nullptr);
    if (!sheet)
        throw std::runtime_error(cause::sentence(QStringLiteral("the computer ran out of memory")).toStdString());
    SheetFormats formats(x, book.get());
    static const QByteArray amount = "#,##0.00", day = "yyyy-mm-dd";
    // A date shows in the sheet as on the page.
    std::map<QString, QByteArray> sheet_forms;
    const auto date_format = [&sheet_forms](const QString& form) -> const QByteArray& {
        auto found = sheet_forms.find(form);
        if (found == sheet_forms.end())
            found = sheet_forms.emplace(form, form.isEmpty() ? day : sheet_date_format(form)).first;
        return found->second;
    };
    // An amount shows as the page shows it, in the currency form where it had that.
    std::map<QString, QByteArray> amount_forms;
    const auto amount_format = [&amount_forms](const QString& form) -> const QByteArray& {
        if (form.isEmpty())
            return amount;
        auto found = amount_forms.find(form);
        if (found == amount_forms.end())
            found = amount_forms.emplace(form, form.toUtf8()).first;
        return found->second;
    };
    std::vector<double> widths;
    int cut = 0;
    lxw_row_t r = 0;
    QString scratch, breaks;
    spill.for_each_row([&](const Row& row) {
        if (widths.size() < row.size())
            widths.resize(row.size(), 0);
        for (size_t c = 0; c < row.size(); ++c) {
            const auto& cell = row[c];
            if (cell.empty())
                continue;
            const DisplayItem& first = *cell.front();
            const auto col = lxw_col_t(c);
            lxw_error err = LXW_NO_ERROR;
            if (cell.size() == 1 && first.date) {
                lxw_datetime when{first.date->year(), first.date->month(), first.date->day(),
                                  first.time.hour(), first.time.minute(), double(first.time.second())};
                err = x.worksheet_write_datetime(sheet, r, col, &when, formats.get(date_format(first.date_form), false, first.color));
                widths[c] = std::max(widths[c], text_width(first.text));
            } else if (cell.size() == 1 && first.number && first.money) {
                err = x.worksheet_write_number(sheet, r, col, shown_amount(first),
                                               formats.get(amount_format(first.amount_form), false, first.color));
                widths[c] = std::max(widths[c], text_width(first.text));
            } else if (const auto counted = counted_caption(cell)) {
                // A count that reads with its caption ("6 Items Sold") stays a number; the caption is in its format.
                err = x.worksheet_write_number(sheet, r, col, *counted->first->number,
                                               formats.get(counted->second, false, counted->first->color));
                widths[c] = std::max(widths[c], text_width(cell_text(cell, scratch)));
            } else if (cell.size() == 1 && first.number) {
                err = x.worksheet_write_number(sheet, r, col, *first.number,
                                               formats.get(shows_cents(first.text) ? amount : QByteArray(), false, first.color));
                widths[c] = std::max(widths[c], text_width(first.text));
            } else {
                QStringView text = cell_text(cell, scratch);
                text = lf_breaks(text, breaks);
                // A cell holds 32,767 characters; the rest is cut, never the whole text.
                constexpr qsizetype cell_limit = 32767;
                if (text.size() > cell_limit) {
                    const QList<uint> chars = text.toUcs4();
                    if (chars.size() > cell_limit) {
                        scratch = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), cell_limit);
                        text = scratch;
                        ++cut;
                    }
                }
                widths[c] = std::max(widths[c], text_width(text));
                err = x.worksheet_write_string(sheet, r, col, text.toUtf8().constData(),
                                               formats.get({}, text.contains(u'\n'), first.color));
            }
            if (err != LXW_NO_ERROR)
                fail(err);
        }
        ++r;
    });
    // Each column as wide as its widest cell, within what a reader shows at once.
    constexpr double widest_column = 100;
    for (size_t c = 0; c < widths.size(); ++c)
        if (widths[c] > 0) {
            const lxw_error err = x.worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths[c] + 2, widest_column), nullptr);
            if (err != LXW_NO_ERROR)
                fail(err);
        }
    const lxw_error err = x.workbook_close(book.release());
    if (err != LXW_NO_ERROR)
        fail(err);
    // The library prints its numbers with 16 digits (0.07 as 0.07000000000000001).
    SheetNumberRewriter::write(saved.path(), path);
    return cut;
}

}

PageRun pages_of(const DisplayList& list)
{
    return [&list](const PageSink& sink) {
        for (const DisplayPage& page : list.pages)
            sink(DisplayPage(page));
    };
}

struct TableExport::Spill : TableSpill {};

TableExport::TableExport(TableFormat format, const QString& path) : format_(format), path_(path)
{
    if (format_ == TableFormat::Spreadsheet) {
        // The library would print its own complaint; a missing folder is ours to report.
        if (!QFileInfo(path).absoluteDir().exists())
            throw std::runtime_error(cause::sentence(cause::folder_missing()).toStdString());
        // The library is opened before the report runs: a missing one costs no run.
        xlsx_calls();
    }
    spill_ = std::make_unique<Spill>();
}

TableExport::~TableExport() = default;

void TableExport::add(const DisplayPage& page)
{
    spill_->add(page, format_ == TableFormat::Text);
}

void TableExport::add_part(const DisplayPage& part)
{
    spill_->add(part, false);
}

int TableExport::close(const std::function<void(qint64 done, qint64 of)>& lines)
{
    spill_->told = lines;
    if (format_ == TableFormat::Spreadsheet)
        return write_xlsx_rows(*spill_, path_);
    write_text_rows(*spill_, path_);
    return 0;
}

namespace {
int write_table(TableFormat format, const PageRun& run, const QString& path, const ExportProgress& progress = {})
{
    TableExport table(format, path);
    run([&table](DisplayPage&& page) { table.add(page); });
    return table.close(progress.lines);
}
}

int export_table(TableFormat format, const std::function<std::shared_ptr<Report>()>& make, db::Database& db, const QString& path,
                 const ExportProgress& progress)
{
    // The quicker run breaks no pages: a text file, which parts its pages, takes the full run.
    if (format == TableFormat::Spreadsheet) {
        TableExport table(format, path);
        if (Paginator::run_cells(*make(), db, [&table](DisplayPage&& part) { table.add_part(part); }, progress.rows))
            return table.close(progress.lines);
    }
    return write_table(format, [&make, &db, &progress](const PageSink& sink) {
        PageIndex index;
        Paginator::run(*make(), db, sink, index, progress.rows);
    }, path, progress);
}

void write_text(const PageRun& run, const QString& path) { write_table(TableFormat::Text, run, path); }

void write_text(const DisplayList& list, const QString& path) { write_text(pages_of(list), path); }

namespace {
// The font a page prints in, then the fonts of its widths a browser may
// have instead (Arimo and Arial run as wide as Liberation Sans), then the
// kind: a browser without them takes one a little wider or narrower.
QString css_families(const QString& family)
{
    const QString installed = installed_family(family);
    const auto list = [&installed](const char* same_widths) { return u'\'' + installed + QLatin1String("',") + QLatin1String(same_widths); };
    if (installed == QLatin1String("Liberation Sans"))
        return list("Arimo,Arial,Helvetica,sans-serif");
    if (installed == QLatin1String("Liberation Serif"))
        return list("Tinos,'Times New Roman',Times,serif");
    if (installed == QLatin1String("Liberation Mono"))
        return list("Cousine,'Courier New',Courier,monospace");
    return list("sans-serif");
}

// A text as the printed page lays it out: each of its lines where the page
// prints it, never wrapped again, set as narrow as the page sets it. Each
// line keeps to the side it is aligned to, so a browser whose font runs a
// little wider grows it into its own box, not into its neighbour's; and
// each line holds the width it prints at (data-w), so that where the font
// runs wider than that the page's script sets the line narrower to fit.
QString html_lines(const DisplayItem& item, double page_width, double down)
{
    QString font = QStringLiteral("font-family:%1;font-size:%2pt;color:%3;")
                       .arg(css_families(item.font.family), QString::number(item.font.points), css_colour(item.color));
    if (item.font.bold)
        font += QStringLiteral("font-weight:bold;");
    if (item.font.italic)
        font += QStringLiteral("font-style:italic;");
    QString out;
    for (const TextLine& l : text_lines(item.text, item.font, item.rect.width(), item.align)) {
        QString shown = item.text.mid(l.start, l.length);
        while (!shown.isEmpty() && (shown.back() == u'\n' || shown.back() == u'\r' || shown.back() == QChar::LineSeparator
                                    || shown.back() == u' ' || shown.back() == u'\t'))
            shown.chop(1);
        if (shown.isEmpty())
            continue;
        const double left = (item.rect.left() + l.ink.left()) / 15.0, right = (item.rect.left() + l.ink.right()) / 15.0;
        QString style = QStringLiteral("top:%1px;line-height:%2px;")
                            .arg((item.rect.top() + l.ink.top()) / 15.0 * down)
                            .arg(l.ink.height() / 15.0 * down);
        QString transform;
        switch (item.align) {
        case Align::Right:
            style += QStringLiteral("right:%1px;transform-origin:100% 0;").arg(page_width - right);
            break;
        case Align::Center:
            style += QStringLiteral("left:%1px;transform-origin:50% 0;").arg((left + right) / 2);
            transform = QStringLiteral("translateX(-50%)");
            break;
        case Align::Left:
            style += QStringLiteral("left:%1px;transform-origin:0 0;").arg(left);
            break;
        }
        if (l.stretch != 100)
            transform += QStringLiteral(" scaleX(%1)").arg(l.stretch / 100.0);
        if (!transform.isEmpty())
            style += QStringLiteral("transform:%1;").arg(transform.trimmed());
        out += QStringLiteral("<div class=\"l\" data-w=\"%1\" style=\"%2%3\">%4</div>\n")
                   .arg(QString::number(right - left, 'f', 2), style, font, shown.toHtmlEscaped());
    }
    return out;
}

// How much taller a page is drawn than it prints: a browser rounds a font's
// height above and below its baseline to whole pixels, so a line of it may
// stand up to a pixel taller than the printed line; the page is drawn that
// much taller throughout, so that no line reaches into the one below it.
double html_height_factor(const DisplayPage& page)
{
    std::map<std::tuple<QString, double, bool, bool>, double> of_font;
    double most = 1;
    for (const DisplayItem& item : page.items) {
        if (item.kind != ItemKind::Text || item.text.isEmpty())
            continue;
        const auto key = std::make_tuple(item.font.family, item.font.points, item.font.bold, item.font.italic);
        auto it = of_font.find(key);
        if (it == of_font.end()) {
            const QFontMetricsF m(twips_font(item.font));
            const double printed = (m.ascent() + m.descent()) / 15.0;
            const double shown = std::round(m.ascent() / 15.0) + std::round(m.descent() / 15.0);
            it = of_font.emplace(key, printed > 0 ? shown / printed : 1.0).first;
        }
        most = std::max(most, it->second);
    }
    return most;
}
}

void write_html(const PageSetup& setup, const PageRun& run, const QString& path)
{
    OutFile file(path);
    const double w = setup.paper_width() / 15.0, h = setup.paper_height() / 15.0;  // twips to CSS px
    file.write(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Report</title>\n"
                              "<style>.page{position:relative;margin:12px auto;border:1px solid #999;background:#fff;overflow:hidden}"
                              ".page div{position:absolute;overflow:visible}.page .l{white-space:pre}</style></head><body>\n"));
    run([&](DisplayPage&& page) {
        const double down = html_height_factor(page);
        QString out = QStringLiteral("<div class=\"page\" style=\"width:%1px;height:%2px\">\n").arg(w).arg(h * down);
        for (const DisplayItem& item : page.items) {
            const QRectF r(item.rect.left() / 15.0, item.rect.top() / 15.0 * down, item.rect.width() / 15.0, item.rect.height() / 15.0 * down);
            QString style = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
            switch (item.kind) {
            case ItemKind::Text:
                if (item.fill)
                    out += QStringLiteral("<div style=\"%1background:%2;\"></div>\n").arg(style, css_colour(*item.fill));
                out += html_lines(item, w, down);
                break;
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
        file.write(out);
    });
    // A line the browser's font (another than the page's) sets taller than
    // the page's line is set smaller to fit it, and one it sets wider than
    // the page printed it is set narrower to the printed width.
    file.write(QStringLiteral("<script>\ndocument.querySelectorAll('.page .l[data-w]').forEach(function (l) {\n"
                              "  var range = document.createRange(), tall = parseFloat(l.style.lineHeight);\n"
                              "  range.selectNodeContents(l);\n"
                              "  var high = range.getBoundingClientRect().height;\n"
                              "  if (high > tall + 0.5)\n"
                              "    l.style.fontSize = parseFloat(getComputedStyle(l).fontSize) * tall / high + 'px';\n"
                              "  var printed = parseFloat(l.dataset.w), shown = l.getBoundingClientRect().width;\n"
                              "  if (shown > printed + 0.5)\n"
                              "    l.style.transform = (l.style.transform || '') + ' scaleX(' + (printed / shown) + ')';\n"
                              "});\n</script>\n"));
    file.write(QStringLiteral("</body></html>\n"));
    file.commit();
}

void write_html(const DisplayList& list, const QString& path) { write_html(list.page, pages_of(list), path); }

int write_xlsx(const PageRun& run, const QString& path) { return write_table(TableFormat::Spreadsheet, run, path); }

int write_xlsx(const DisplayList& list, const QString& path) { return write_xlsx(pages_of(list), path); }

}
