#include "platform/report/paginator.h"

#include "platform/db/database.h"
#include "platform/report/value_format.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <map>

namespace gavelry::report {

using core::Money;

namespace {

// A sum or count of one summary field, restarted per group when it has one.
struct Accumulator {
    Money money;
    qint64 whole = 0;
    double real = 0;
    bool any_real = false;
    qint64 count = 0;

    void add(const QVariant& v, bool money_field)
    {
        if (v.isNull() || !v.isValid())
            return;
        ++count;
        if (money_field)
            money = money.clamped_plus(Money::from_db(v));
        else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
            real += v.toDouble();
            any_real = true;
        } else if (auto m = as_money(v))
            money = money.clamped_plus(*m);
        else
            whole += v.toLongLong();
    }
    QVariant value(const Control& c) const
    {
        if (c.summary == Summary::Count)
            return QVariant(count);
        if (c.money || !money.is_zero())
            return money_value(money);
        if (any_real)
            return QVariant(real + double(whole));
        return QVariant(whole);
    }
};

class Run {
public:
    Run(Report& report, const std::vector<db::Record>& rows) : r_(report), rows_(rows)
    {
        list_.page = r_.page;
        for (Section& s : r_.sections()) {
            if (s.kind == SectionKind::GroupHeader)
                groups_.push_back(&s);
            for (Control& c : s.controls)
                if (c.summary != Summary::None && c.kind == ControlKind::Field)
                    sums_[&c];
        }
    }

    DisplayList go()
    {
        if (r_.on_report_start)
            r_.on_report_start(r_);
        const qint64 n = r_.max_rows > 0 ? std::min<qint64>(r_.max_rows, qint64(rows_.size())) : qint64(rows_.size());
        if (n > 0)
            r_.set_row(rows_[0]);
        // The report header opens the first page, above its page header.
        start_page();
        emit_kind(SectionKind::ReportHeader);
        page_headers();
        for (qint64 i = 0; i < n; ++i) {
            r_.set_row(rows_[size_t(i)]);
            if (r_.on_fetch_data)
                r_.on_fetch_data(r_);
            const size_t changed = i == 0 ? 0 : first_changed_group(rows_[size_t(i - 1)], r_.row());
            if (i > 0 && changed < groups_.size()) {
                const db::Record current = r_.row();
                r_.set_row(rows_[size_t(i - 1)]);
                close_groups(changed);
                r_.set_row(current);
            }
            if (i == 0 || changed < groups_.size())
                open_groups(i == 0 ? 0 : changed);
            for (auto& [c, acc] : sums_)
                acc.add(bound_value(*c), c->money);
            emit_kind(SectionKind::Detail);
        }
        if (n > 0)
            close_groups(0);
        emit_kind(SectionKind::ReportFooter);
        finish_page();
        return std::move(list_);
    }

private:
    size_t first_changed_group(const db::Record& before, const db::Record& now)
    {
        for (size_t g = 0; g < groups_.size(); ++g)
            if (value_of(before, groups_[g]->group_column) != value_of(now, groups_[g]->group_column))
                return g;
        return groups_.size();
    }

    void open_groups(size_t from)
    {
        for (size_t g = from; g < groups_.size(); ++g) {
            for (auto& [c, acc] : sums_)
                if (c->summary_group.compare(groups_[g]->name, Qt::CaseInsensitive) == 0)
                    acc = Accumulator();
            print_section(*groups_[g]);
        }
    }

    // Footers close innermost first.
    void close_groups(size_t down_to)
    {
        for (size_t g = groups_.size(); g-- > down_to;)
            for (Section& s : r_.sections())
                if (s.kind == SectionKind::GroupFooter && s.group_header.compare(groups_[g]->name, Qt::CaseInsensitive) == 0)
                    print_section(s);
    }

    static QVariant value_of(const db::Record& row, const QString& binding)
    {
        if (row.is_empty() || binding.isEmpty())
            return {};
        int i = row.fields()->index_of(binding);
        if (i < 0) {
            const int dot = binding.lastIndexOf(u'.');
            if (dot >= 0)
                i = row.fields()->index_of(binding.mid(dot + 1));
        }
        return i >= 0 ? row.value_at(i) : QVariant();
    }

    QVariant bound_value(const Control& c) { return value_of(r_.row(), c.binding); }

    void bind(Section& s)
    {
        for (Control& c : s.controls) {
            if (c.kind != ControlKind::Field && c.kind != ControlKind::CheckBox)
                continue;
            if (c.summary != Summary::None) {
                c.value = sums_[&c].value(c);
                c.written_text.reset();
            } else if (!c.binding.isEmpty()) {
                const QVariant v = bound_value(c);
                c.value = c.money && !v.isNull() ? money_value(Money::from_db(v)) : c.date ? date_value(v) : v;
                c.written_text.reset();
            }
        }
    }

    void emit_kind(SectionKind kind)
    {
        for (Section& s : r_.sections())
            if (s.kind == kind)
                print_section(s);
    }

    // Height a growing field needs for its text.
    static Twips text_height(const DisplayItem& item)
    {
        const QFontMetricsF fm(twips_font(item.font));
        return fm.boundingRect(QRectF(0, 0, item.rect.width(), 1e7), Qt::TextWordWrap, item.text).height();
    }

    std::vector<DisplayItem> items_of(Section& s, Twips& height)
    {
        std::vector<DisplayItem> items;
        height = s.height;
        const Twips x0 = r_.page.left_margin;
        if (s.back_color) {
            DisplayItem box;
            box.kind = ItemKind::Box;
            box.rect = QRectF(x0, 0, r_.page.paper_width() - r_.page.left_margin - r_.page.right_margin, s.height);
            box.fill = s.back_color;
            box.border = false;
            items.push_back(box);
        }
        for (const Control& c : s.controls) {
            if (!c.visible)
                continue;
            DisplayItem item;
            item.rect = QRectF(x0 + c.left, c.top, c.width, c.height);
            item.font = c.font;
            item.align = c.align;
            item.color = c.fore_color;
            item.fill = c.back_color;
            item.border = c.border;
            switch (c.kind) {
            case ControlKind::Label:
                item.text = c.written_text.value_or(c.text);
                break;
            case ControlKind::Field:
                if (c.written_text) {
                    item.text = *c.written_text;
                } else {
                    item.text = format_value(c.value, c.format, r_.locale);
                    item.number = numeric_value(c.value);
                }
                if (c.can_grow && !item.text.isEmpty()) {
                    const Twips need = text_height(item);
                    if (need > c.height) {
                        item.rect.setHeight(need);
                        height = std::max(height, c.top + need);
                    }
                }
                break;
            case ControlKind::CheckBox:
                item.kind = ItemKind::CheckBox;
                item.checked = c.value.toBool();
                break;
            case ControlKind::Line:
                item.kind = ItemKind::Line;
                break;
            case ControlKind::Rectangle:
                item.kind = ItemKind::Box;
                break;
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    void place(std::vector<DisplayItem> items, Twips y)
    {
        ++band_;
        for (DisplayItem& item : items) {
            item.rect.translate(0, y);
            item.band = band_;
            list_.pages.back().items.push_back(std::move(item));
        }
    }

    void print_section(Section& s)
    {
        bind(s);
        if (s.on_format)
            s.on_format(r_);
        if (!s.visible)
            return;
        Twips height = 0;
        std::vector<DisplayItem> items = items_of(s, height);
        if (y_ + height > limit_ && y_ > body_top_) {
            finish_page();
            new_page();
        }
        if (y_ + height > limit_ && place_broken(std::move(items), s.height))
            return;
        place(std::move(items), y_);
        y_ += height;
    }

    // A grown field taller than a page breaks between its lines onto the next
    // pages; the rest of its section prints on the first. False: nothing grew.
    bool place_broken(std::vector<DisplayItem> items, Twips section_height)
    {
        auto tallest = std::max_element(items.begin(), items.end(), [](const DisplayItem& a, const DisplayItem& b) {
            return (a.kind == ItemKind::Text ? a.rect.bottom() : 0) < (b.kind == ItemKind::Text ? b.rect.bottom() : 0);
        });
        if (tallest == items.end() || tallest->kind != ItemKind::Text || tallest->rect.bottom() <= section_height)
            return false;
        const DisplayItem grown = *tallest;
        items.erase(tallest);

        struct Line {
            int start, length;
            Twips height;
        };
        std::vector<Line> lines;
        QTextLayout layout(grown.text, twips_font(grown.font));
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(wrap);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(grown.rect.width());
            lines.push_back({l.textStart(), l.textLength(), l.height()});
        }
        layout.endLayout();

        size_t next = 0;
        bool first = true;
        while (next < lines.size()) {
            const Twips top = first ? grown.rect.top() : 0;
            size_t end = next;
            Twips h = 0;
            while (end < lines.size() && (end == next || y_ + top + h + lines[end].height <= limit_))
                h += lines[end++].height;
            DisplayItem piece = grown;
            piece.text = grown.text.mid(lines[next].start, lines[end - 1].start + lines[end - 1].length - lines[next].start);
            piece.rect = QRectF(grown.rect.left(), top, grown.rect.width(), h);
            std::vector<DisplayItem> chunk = first ? std::move(items) : std::vector<DisplayItem>();
            chunk.push_back(std::move(piece));
            place(std::move(chunk), y_);
            y_ += first ? std::max(section_height, top + h) : h;
            first = false;
            next = end;
            if (next < lines.size()) {
                finish_page();
                new_page();
            }
        }
        return true;
    }

    Twips footer_height()
    {
        Twips h = 0;
        for (const Section& s : r_.sections())
            if (s.kind == SectionKind::PageFooter && s.visible)
                h += s.height;
        return h;
    }

    void new_page()
    {
        start_page();
        page_headers();
    }

    void start_page()
    {
        list_.pages.emplace_back();
        r_.set_page_number(r_.page_number() + 1);
        y_ = r_.page.top_margin;
        body_top_ = y_ + 1;
        limit_ = r_.page.paper_height() - r_.page.bottom_margin - footer_height();
    }

    // Page headers and footers print where the page puts them, never breaking it.
    Twips print_fixed(SectionKind kind, Twips y)
    {
        for (Section& s : r_.sections())
            if (s.kind == kind) {
                bind(s);
                if (s.on_format)
                    s.on_format(r_);
                if (!s.visible)
                    continue;
                Twips h = 0;
                place(items_of(s, h), y);
                y += kind == SectionKind::PageFooter ? s.height : h;
            }
        return y;
    }

    void page_headers()
    {
        y_ = print_fixed(SectionKind::PageHeader, y_);
        body_top_ = y_;
    }

    void finish_page() { print_fixed(SectionKind::PageFooter, limit_); }

    Report& r_;
    const std::vector<db::Record>& rows_;
    DisplayList list_;
    std::vector<Section*> groups_;
    std::map<Control*, Accumulator> sums_;
    Twips y_ = 0, limit_ = 0, body_top_ = 0;
    int band_ = 0;
};

}

DisplayList Paginator::run(Report& report, const std::vector<db::Record>& rows)
{
    report.set_page_number(0);
    return Run(report, rows).go();
}

DisplayList Paginator::run(Report& report, db::Database& db)
{
    const std::vector<db::Record> rows = db.rows(report.query_sql, report.query_values);
    return run(report, rows);
}

}
