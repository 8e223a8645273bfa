#include "platform/report/paginator.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/report/value_format.h"

#include <QFontMetricsF>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace gavelry::report {

using core::Money;

namespace {

// An amount of seven figures: amount columns are widened to hold it where the sheet has room
// (first to hold one of four figures).
const Money amount_sample = Money::from_cents(123456789);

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

}

struct RunCheckpoint {
    qint64 row = 0;  // rows read before it
    qint64 section = 0;  // section prints before it
    Twips y = 0, body_top = 0, limit = 0;
    int band = 0;
    int page_number = 0;
    size_t items_last_page = 0;
    db::Record before;
    // The resume keys of the row itself (nulls among them); empty when the query has none.
    QVariantList keys;
    // By the control's place among all the layout's controls.
    std::vector<std::pair<size_t, Accumulator>> sums;
    // The currencies of the rows read so far, over the report and per open group.
    std::set<QString> currencies;
    std::vector<std::set<QString>> group_currencies;
    std::set<QString> row_currencies;
    ReportState report;
};

int page_of(const RunCheckpoint& checkpoint)
{
    return checkpoint.page_number;
}

void RowOrder::add(qint64 id)
{
    if (given_up_ || whole_)
        return;
    if (filling_.empty())
        filling_.reserve(block_size);
    filling_.push_back(id);
    if (filling_.size() == block_size) {
        size_ += qint64(filling_.size());
        blocks_.push_back(std::make_shared<const std::vector<qint64>>(std::move(filling_)));
        filling_ = {};
    }
}

void RowOrder::close()
{
    if (given_up_ || whole_)
        return;
    if (!filling_.empty()) {
        size_ += qint64(filling_.size());
        blocks_.push_back(std::make_shared<const std::vector<qint64>>(std::move(filling_)));
        filling_ = {};
    }
    whole_ = true;
}

void RowOrder::give_up()
{
    clear();
    given_up_ = true;
}

void RowOrder::catch_up(const RowOrder& later)
{
    if (later.given_up_) {
        give_up();
        return;
    }
    for (size_t i = blocks_.size(); i < later.blocks_.size(); ++i) {
        size_ += qint64(later.blocks_[i]->size());
        blocks_.push_back(later.blocks_[i]);
    }
    whole_ = later.whole_;
}

std::vector<qint64> RowOrder::ids(qint64 from, qint64 count) const
{
    if (given_up_ || from < 0 || count < 0 || (count == 0 && !whole_))
        return {};
    const qint64 end = count == 0 ? size_ : from + count;
    if (end > size_ || end <= from)
        return {};
    std::vector<qint64> out;
    out.reserve(size_t(end - from));
    // Every block but the last is full.
    for (qint64 at = from; at < end;) {
        const std::vector<qint64>& b = *blocks_[size_t(at / qint64(block_size))];
        const qint64 in = at % qint64(block_size);
        const qint64 n = std::min<qint64>(qint64(b.size()) - in, end - at);
        out.insert(out.end(), b.begin() + in, b.begin() + in + n);
        at += n;
    }
    return out;
}

namespace {

class Run {
public:
    Run(Report& report, RowSource next, PageSink sink) : r_(report), next_(std::move(next)), sink_(std::move(sink))
    {
        list_.page = r_.page;
        Twips widest = 0;
        for (Section& s : r_.sections()) {
            if (s.kind == SectionKind::GroupHeader)
                groups_.push_back(&s);
            for (Control& c : s.controls) {
                if (c.summary != Summary::None && c.kind == ControlKind::Field)
                    sums_[&c];
                widest = std::max(widest, c.left + std::max<Twips>(c.width, 0));
            }
        }
        group_currencies_.resize(groups_.size());
        // A layout drawn for a wider sheet or narrower margins than the page
        // has (Letter on A4, say) is drawn narrower, so that nothing runs past
        // the right margin; the text keeps its size and wraps as it must.
        const Twips room = r_.page.printable_width();
        if (widest > room && room > 0)
            x_scale_ = room / widest;
        else if (room > widest && r_.page.paper != PaperSize::Letter)
            widen_amount_columns(room - widest);
    }

    // An amount column narrower than the regional form of a sample amount
    // needs widens into the room the page has beyond the layout's width, on
    // a sheet other than the Letter the layouts were drawn on: the
    // room goes in at the column's right edge, moving what lies right of it,
    // shared out in proportion where there is not room for all.
    void widen_amount_columns(Twips spare)
    {
        // Room for amounts of four figures first, then six, then seven, while there is room.
        std::map<Twips, Twips> given;
        for (const Money sample : {Money::from_cents(123456), Money::from_cents(12345678), amount_sample}) {
            std::map<Twips, Twips> more = more_at(amount_forms().currency(sample));
            Twips total = 0;
            for (auto& [x, w] : more) {
                w = std::max<Twips>(0, w - given[x]);
                total += w;
            }
            if (total <= 0)
                continue;
            const double share = std::min(1.0, spare / total);
            for (const auto& [x, w] : more)
                given[x] += w * share;
            spare -= total * share;
            if (share < 1.0)
                break;
        }
        Twips before = 0;
        for (const auto& [x, w] : given)
            if (w > 0)
                widened_.push_back({x, before += w});
    }

    // Where each amount column too narrow for the sample ends, and how much wider it needs to be.
    std::map<Twips, Twips> more_at(const QString& sample)
    {
        struct Need {
            Twips left, right, more;
        };
        std::vector<Need> needs;
        for (const Section& s : r_.sections())
            for (const Control& c : s.controls) {
                if (c.kind != ControlKind::Field || !c.visible || !c.money || c.width <= 0 || !is_currency_format(c.format))
                    continue;
                const Twips wide = QFontMetricsF(twips_font(c.font)).horizontalAdvance(sample) + text_clearance;
                if (wide > c.width)
                    needs.push_back({c.left, c.left + c.width, wide - c.width});
            }
        std::sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) { return a.right < b.right; });
        std::map<Twips, Twips> at;
        for (const Need& n : needs) {
            Twips given = 0;
            for (auto it = at.upper_bound(n.left); it != at.end() && it->first <= n.right; ++it)
                given += it->second;
            if (n.more > given)
                at[n.right] += n.more - given;
        }
        return at;
    }

    // A layout's place across as the page puts it: widened, then narrowed.
    Twips across(Twips x) const
    {
        Twips more = 0;
        for (const auto& [from, total] : widened_) {
            if (from > x)
                break;
            more = total;
        }
        return (x + more) * x_scale_;
    }

    // Records where each page from the second on starts.
    void record_into(PageIndex& index) { record_ = &index; }
    // Keeps a checkpoint every `every` pages.
    void keep_checkpoints(Checkpoints& out, int every)
    {
        keep_ = &out;
        keep_every_ = std::max(1, every);
        next_keep_ = keep_every_;
    }
    // Starts at a checkpoint of the run the index (given to only_pages) came from.
    void take_up(const RunCheckpoint& at) { from_ = &at; }

    // Lays the sections one under another without measuring their texts or
    // breaking pages: all a table export needs. Gives up on a section that
    // might be too tall for a page (the full layout would split it).
    void cells_only() { cells_ = true; }
    bool gave_up() const { return gave_up_; }

    // Lays out only pages first..last (from 1) of the run the index was
    // recorded from. The sections before the first page's start are bound and
    // formatted but not laid out, so the hooks and sums reach the same state.
    void only_pages(const PageIndex& index, int first, int last)
    {
        first_page_ = first;
        last_page_ = last;
        if (first >= 2 && size_t(first - 2) < index.size()) {
            replay_ = &index;
            resume_ = index[size_t(first - 2)];
        }
    }

    DisplayList go()
    {
        // Checkpoints keep only what the run changed since here: a fresh
        // instance starts here too.
        if (keep_)
            at_start_ = r_.state();
        if (r_.on_report_start && !from_)
            r_.on_report_start(r_);
        // Rows are read one at a time: only the current and the one before it
        // are held, for the group breaks.
        const qint64 n = r_.max_rows > 0 ? r_.max_rows : std::numeric_limits<qint64>::max();
        std::optional<db::Record> row;
        db::Record before;
        qint64 i = 0;
        if (from_) {
            restore(*from_, before);
            i = from_->row;
            row = i < n ? next_() : std::nullopt;
        } else {
            row = n > 0 ? next_() : std::nullopt;
            if (row)
                r_.set_row(*row);
            // The report header opens the first page, above its page header.
            start_page();
            emit_kind(SectionKind::ReportHeader);
            page_headers();
        }
        for (; row && !done_; ++i) {
            // A run taken up here would lose what is held back.
            if (keep_ && i > 0 && r_.page_number() >= next_keep_ && held_.empty()) {
                keep_->push_back(checkpoint(i, before, *row));
                next_keep_ = r_.page_number() + keep_every_;
            }
            r_.set_row(*row);
            if (r_.on_fetch_data)
                r_.on_fetch_data(r_);
            const size_t changed = i == 0 ? 0 : first_changed_group(before, r_.row());
            if (i > 0 && changed < groups_.size()) {
                const db::Record current = r_.row();
                r_.set_row(before);
                close_groups(changed);
                r_.set_row(current);
            }
            const bool opens = i == 0 || changed < groups_.size();
            if (opens)
                for (size_t g = i == 0 ? 0 : changed; g < group_currencies_.size(); ++g)
                    group_currencies_[g].clear();
            note_currency();
            if (opens)
                open_groups(i == 0 ? 0 : changed);
            for (auto& [c, acc] : sums_)
                acc.add(bound_value(*c), c->money);
            emit_kind(SectionKind::Detail);
            before = std::move(*row);
            row = i + 1 < n ? next_() : std::nullopt;
        }
        if (done_)
            return std::move(list_);
        if (i > 0)
            close_groups(0);
        emit_kind(SectionKind::ReportFooter);
        // Headings with no line after them still print.
        if (!held_.empty() && !done_)
            place_held();
        // The footers may have ended the last page wanted already.
        if (!done_)
            finish_page();
        return std::move(list_);
    }

private:
    // Every control with a sum, by its place among all the layout's controls.
    template <class F>
    void each_summed(F&& f)
    {
        size_t place = 0;
        for (Section& s : r_.sections())
            for (Control& c : s.controls) {
                if (c.summary != Summary::None)
                    f(place, c);
                ++place;
            }
    }

    std::shared_ptr<const RunCheckpoint> checkpoint(qint64 row, const db::Record& before, const db::Record& now)
    {
        auto cp = std::make_shared<RunCheckpoint>();
        cp->row = row;
        for (const QString& key : r_.resume_keys) {
            const int at = now.is_empty() ? -1 : now.fields()->index_of(key);
            if (at < 0) {
                cp->keys.clear();
                break;
            }
            cp->keys << now.value_at(at);
        }
        cp->section = seq_;
        cp->y = y_;
        cp->body_top = body_top_;
        cp->limit = limit_;
        cp->band = band_;
        cp->page_number = r_.page_number();
        cp->items_last_page = items_last_page_;
        cp->before = before;
        each_summed([&](size_t place, Control& c) {
            const auto it = sums_.find(&c);
            if (it != sums_.end())
                cp->sums.emplace_back(place, it->second);
        });
        cp->currencies = currencies_;
        cp->group_currencies = group_currencies_;
        cp->row_currencies = row_currencies_;
        cp->report = r_.state(&at_start_);
        return cp;
    }

    void restore(const RunCheckpoint& cp, db::Record& before)
    {
        r_.restore(cp.report);
        seq_ = cp.section;
        y_ = cp.y;
        body_top_ = cp.body_top;
        limit_ = cp.limit;
        band_ = cp.band;
        r_.set_page_number(cp.page_number);
        items_last_page_ = cp.items_last_page;
        before = cp.before;
        r_.set_row(before);
        currencies_ = cp.currencies;
        group_currencies_ = cp.group_currencies;
        group_currencies_.resize(groups_.size());
        row_currencies_ = cp.row_currencies;
        auto saved = cp.sums.begin();
        each_summed([&](size_t place, Control& c) {
            if (saved != cp.sums.end() && saved->first == place)
                sums_[&c] = (saved++)->second;
        });
        // The breaks before it have been taken already.
        if (replay_)
            while (next_break_ < replay_->size() && (*replay_)[next_break_].section < seq_)
                ++next_break_;
    }

    // The current row's currencies, counted in the report's and each open group's.
    void note_currency()
    {
        row_currencies_ = r_.currencies_of_row ? r_.currencies_of_row(r_.row()) : std::set<QString>();
        currencies_.insert(row_currencies_.begin(), row_currencies_.end());
        for (std::set<QString>& in_group : group_currencies_)
            in_group.insert(row_currencies_.begin(), row_currencies_.end());
    }

    // The currencies the amounts of a section stand for: a row's own (each
    // of those it sums, for a line that sums rows) in the sections printed
    // with it, its group's in a group footer, all the report's in the report
    // footer; none known in the page's headings.
    std::set<QString> currencies_of(const Section& s) const
    {
        switch (s.kind) {
        case SectionKind::Detail:
        case SectionKind::GroupHeader:
            return row_currencies_;
        case SectionKind::GroupFooter:
            for (size_t g = 0; g < groups_.size(); ++g)
                if (groups_[g]->name.compare(s.group_header, Qt::CaseInsensitive) == 0)
                    return group_currencies_[g];
            return {};
        case SectionKind::ReportFooter:
            return currencies_;
        default:
            return {};
        }
    }

    // The form of a section's amounts, for their text and their spreadsheet
    // format alike: over several currencies the sum and a note; a layout
    // whose amounts are in their rows' currency (a document for one
    // counterpart, a ranking of lines) shows that currency's, and a total of
    // rows of none known no sign, while such a row's own line keeps the
    // regional form; other layouts keep the regional form.
    core::TotalForm form_of(const Section& s) const
    {
        using Kind = core::TotalForm::Kind;
        const core::TotalForm form = core::total_form(currencies_of(s));
        const bool row_line = s.kind == SectionKind::Detail || s.kind == SectionKind::GroupHeader;
        if (form.kind == Kind::several || (r_.amounts_in_row_currency && !(row_line && form.kind == Kind::no_sign)))
            return form;
        return {};
    }

    QString amount_text(const Control& c, const core::TotalForm& form)
    {
        const auto money = as_money(c.value);
        const QString regional = format_value(c.value, c.format, amount_forms());
        if (money && is_currency_format(c.format))
            return form.kind == core::TotalForm::Kind::regional ? regional : form.text(*money, r_.locale);
        return form.kind == core::TotalForm::Kind::several ? regional + QLatin1String(core::several_currencies_note) : regional;
    }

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

    const QVariant& value_of(const db::Record& row, const QString& binding)
    {
        if (row.is_empty() || binding.isEmpty())
            return none_;
        // Every row of a run has the same columns: each binding is looked up
        // once, found again by its text's address (the copy kept holds it).
        if (row.fields() != columns_of_) {
            columns_of_ = row.fields();
            columns_.clear();
            next_column_ = 0;
        }
        // Row after row the bindings come in the same order: the search
        // starts after the one found last.
        const size_t n = columns_.size();
        size_t at = n;
        for (size_t k = 0, i = next_column_ < n ? next_column_ : 0; k < n; ++k, i = i + 1 < n ? i + 1 : 0)
            if (columns_[i].binding.constData() == binding.constData()) {
                at = i;
                break;
            }
        if (at == n || columns_[at].binding.size() != binding.size()) {
            int i = row.fields()->index_of(binding);
            if (i < 0) {
                const int dot = binding.lastIndexOf(u'.');
                if (dot >= 0)
                    i = row.fields()->index_of(binding.mid(dot + 1));
            }
            if (at == n)
                columns_.push_back({binding, i});
            else
                columns_[at] = {binding, i};
        }
        next_column_ = at + 1;
        const int column = columns_[at].column;
        return column >= 0 ? row.value_at(column) : none_;
    }

    const QVariant& bound_value(const Control& c) { return value_of(r_.row(), c.binding); }

    void bind(Section& s)
    {
        for (Control& c : s.controls) {
            if (c.kind != ControlKind::Field && c.kind != ControlKind::CheckBox)
                continue;
            if (c.summary != Summary::None) {
                c.value = sums_[&c].value(c);
                c.written_text.reset();
            } else if (!c.binding.isEmpty()) {
                const QVariant& v = bound_value(c);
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

    std::vector<DisplayItem> items_of(Section& s, Twips& height)
    {
        std::vector<DisplayItem> items;
        items.reserve(s.controls.size() + 1);
        height = s.height;
        const Twips x0 = r_.page.left_margin;
        if (s.back_color) {
            DisplayItem box;
            box.kind = ItemKind::Box;
            box.rect = QRectF(x0, 0, r_.page.paper_width() - r_.page.left_margin - r_.page.right_margin, s.height);
            box.fill = s.back_color;
            box.border = false;
            box.section = s.kind;
            items.push_back(box);
        }
        const size_t first_control = items.size();
        const core::TotalForm section_form = form_of(s);
        for (const Control& c : s.controls) {
            if (!c.visible)
                continue;
            DisplayItem item;
            item.rect = QRectF(x0 + across(c.left), c.top, across(c.left + c.width) - across(c.left), c.height);
            // A caption set right, over a column widened beneath it, follows
            // the column's right edge and keeps the width it was drawn with,
            // so its words keep their lines and stay clear of the caption beside it.
            if (c.kind == ControlKind::Label && c.align == Align::Right && x_scale_ == 1 && c.width > 0)
                item.rect.setLeft(item.rect.right() - c.width);
            item.font = c.font;
            item.align = c.align;
            item.color = c.fore_color;
            item.fill = c.back_color;
            item.border = c.border;
            item.section = s.kind;
            item.table_cell = c.table_cell;
            switch (c.kind) {
            case ControlKind::Label:
                item.text = c.written_text.value_or(c.text);
                break;
            case ControlKind::Field:
                if (c.written_text) {
                    item.text = *c.written_text;
                } else {
                    item.money = as_money(c.value).has_value();
                    item.text = item.money && (c.money || is_currency_format(c.format)) ? amount_text(c, section_form)
                                                                                        : format_value(c.value, c.format, amount_forms());
                    item.number = numeric_value(c.value);
                    if (item.money && is_currency_format(c.format))
                        item.amount_form = sheet_form(section_form);
                    if (c.value.metaType().id() == QMetaType::QDate)
                        item.date = c.value.toDate();
                    else if (c.value.metaType().id() == QMetaType::QDateTime)
                        item.date = c.value.toDateTime().date();
                    if (item.date) {
                        item.date_form = date_pattern(c.value, c.format, r_.locale);
                        // The form shows the time of day too.
                        if (item.date_form.contains(u'H'))
                            item.time = c.value.toDateTime().time();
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
        height = s.height;
        // The headers print once here and set the room the body has: measured.
        if (!cells_ || s.kind == SectionKind::ReportHeader || s.kind == SectionKind::PageHeader
            || wrap_matters(items, first_control, s.height))
            height = grow(items, first_control, s.height, measure_);
        return items;
    }

    // The report's amount forms, learned again should a hook change its locale.
    const AmountForms& amount_forms()
    {
        if (!forms_ || forms_->locale() != r_.locale) {
            forms_.emplace(r_.locale);
            sheet_forms_.clear();
        }
        return *forms_;
    }

    // The spreadsheet number format of an amount, with the sign and the note
    // its text (amount_text) has.
    QString sheet_form(const core::TotalForm& form)
    {
        using Kind = core::TotalForm::Kind;
        const AmountForms& forms = amount_forms();
        if (form.kind == Kind::regional)
            return forms.sheet_currency();
        // Keyed by the form's kind and sign.
        const QString key = QString::number(int(form.kind)) + form.sign;
        auto found = sheet_forms_.find(key);
        if (found == sheet_forms_.end())
            found = sheet_forms_
                        .emplace(key, form.kind == Kind::several ? forms.sheet_number(QLatin1String(core::several_currencies_note))
                                      : form.kind == Kind::no_sign ? forms.sheet_number(QString())
                                                                   : forms.sheet_currency(form.sign, QString()))
                        .first;
        return found->second;
    }

    // Whether a section's printed lines depend on how its texts wrap. When
    // all its controls stand at one height, none is moved by another's
    // growing and they stay one line, so they do not, unless a text might
    // wrap into more than a page can hold. Bounding that needs no shaping: a
    // line starts at a word or inside a word wider than the box.
    bool wrap_matters(const std::vector<DisplayItem>& items, size_t first, Twips section_height)
    {
        Twips lowest_was = 0, lowest_bound = 0;
        for (size_t i = first; i < items.size(); ++i) {
            const DisplayItem& item = items[i];
            if (item.rect.top() != items[first].rect.top())
                return true;
            lowest_was = std::max(lowest_was, item.rect.bottom());
            lowest_bound = std::max(lowest_bound, item.rect.bottom());
            if (item.kind != ItemKind::Text || item.text.isEmpty())
                continue;
            const Bounds& font = bounds_of(item.font);
            const double across = std::max<Twips>(item.rect.width(), 1);
            double lines = 1;
            qsizetype word = 0;
            for (const QChar c : item.text) {
                if (c.isSpace()) {
                    if (word > 0)
                        lines += std::ceil(double(word) * font.widest / across);
                    word = 0;
                    if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                        ++lines;
                } else {
                    ++word;
                }
            }
            lines += std::ceil(double(word) * font.widest / across);
            lowest_bound = std::max(lowest_bound, item.rect.top() + lines * font.line);
        }
        // As grow() takes the section's height from its lowest item.
        return std::max(section_height + lowest_bound - lowest_was, lowest_bound) > cells_room_;
    }

    // Generous sizes of a font's glyphs, a fallback font's included.
    struct Bounds {
        Twips widest = 0, line = 0;
    };
    const Bounds& bounds_of(const Font& f)
    {
        for (const auto& [font, bounds] : bounds_)
            if (font.points == f.points && font.bold == f.bold && font.italic == f.italic && font.family == f.family)
                return bounds;
        Font larger = f;
        larger.points = std::max(larger.points, 5.5);
        const QFontMetricsF metrics(twips_font(larger));
        const Twips em = larger.points * 20;
        bounds_.emplace_back(f, Bounds{std::max(metrics.maxWidth(), 1.5 * em), 1.5 * std::max(metrics.height(), em)});
        return bounds_.back().second;
    }

    // Text taller than its box grows the box downwards, and whatever lies
    // below it in the section moves down by as much: all that starts under
    // its bottom, and what starts lower beside its top and overlaps it from
    // side to side. What starts on one line with something that moved moves with
    // it, so a row of captions or a table heading stays in one piece; a line
    // is reckoned from its first item, so lines a little apart are not
    // chained into one. An item is never moved by its own growth nor by that
    // of its line: what moves below a grown text moves by as much as it grew,
    // never more. A box or upright line around a grown text stretches with
    // it. Returns the section's height.
    static Twips grow(std::vector<DisplayItem>& items, size_t first, Twips section_height, TextMeasure& measure)
    {
        const size_t n = items.size() - first;
        auto encloses = [](const DisplayItem& item) {
            return item.kind == ItemKind::Box || (item.kind == ItemKind::Line && item.rect.height() > 0);
        };
        auto side_by_side = [](const QRectF& a, const QRectF& b) { return a.left() < b.right() && b.left() < a.right(); };
        // Starting on one line: the tops nearer than half the lower box's height.
        auto one_line = [](const QRectF& a, const QRectF& b) {
            return std::abs(a.top() - b.top()) < std::min(a.height(), b.height()) / 2;
        };
        std::vector<QRectF> was(n);
        std::vector<bool> frame(n);
        std::vector<Twips> shift(n, 0), stretch(n, 0);
        // Whether j's growth reaches i.
        auto under = [&](size_t j, size_t i) {
            return was[j].top() < was[i].top() && (was[j].bottom() <= was[i].top() + 0.5 || side_by_side(was[i], was[j]));
        };
        bool any_stretch = false;
        for (size_t i = 0; i < n; ++i) {
            DisplayItem& item = items[first + i];
            was[i] = item.rect;
            frame[i] = encloses(item);
            // A text too wide keeps its size and wraps, a figure between its digit groups.
            if (item.kind == ItemKind::Text && !item.text.isEmpty()) {
                stretch[i] = std::max<Twips>(0, measure.height(item.text, item.font, item.rect.width()) - was[i].height());
                any_stretch = any_stretch || stretch[i] > 0;
            }
        }
        // Items that all start at one height move none of the others.
        const bool one_row = std::all_of(was.begin(), was.end(), [&was](const QRectF& r) { return r.top() == was.front().top(); });
        if (any_stretch && !one_row) {
            // The lines, top down: each item joins the latest line whose first item it starts on one line with.
            std::vector<size_t> order(n);
            for (size_t i = 0; i < n; ++i)
                order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return was[a].top() < was[b].top(); });
            std::vector<size_t> line_of(n), anchors;
            for (size_t i : order) {
                size_t line = anchors.size();
                for (size_t l = anchors.size(); l-- > 0;)
                    if (one_line(was[anchors[l]], was[i])) {
                        line = l;
                        break;
                    }
                if (line == anchors.size())
                    anchors.push_back(i);
                line_of[i] = line;
            }
            // Whose growth each move comes from, so that none comes back to its line.
            std::vector<std::vector<bool>> from(n, std::vector<bool>(n, false));
            auto comes_back = [&](const std::vector<bool>& causes, size_t line) {
                for (size_t m = 0; m < n; ++m)
                    if (causes[m] && line_of[m] == line)
                        return true;
                return false;
            };
            auto push_of = [&](size_t j) {
                std::vector<bool> causes = from[j];
                if (stretch[j] > 0)
                    causes[j] = true;
                return causes;
            };
            // Moves only ever grow and never feed themselves, so this settles; n + 1 rounds bound it.
            for (size_t round = 0; round <= n; ++round) {
                bool changed = false;
                // From the lines above: a line moves as one, by the most any of its items is pushed.
                std::vector<Twips> line_shift(anchors.size(), 0);
                std::vector<std::vector<bool>> line_from(anchors.size(), std::vector<bool>(n, false));
                for (size_t i = 0; i < n; ++i)
                    for (size_t j = 0; j < n; ++j) {
                        if (j == i || frame[j] || line_of[j] == line_of[i] || !under(j, i))
                            continue;
                        const Twips push = shift[j] + stretch[j];
                        if (push <= line_shift[line_of[i]] || comes_back(from[j], line_of[i]))
                            continue;
                        line_shift[line_of[i]] = push;
                        line_from[line_of[i]] = push_of(j);
                    }
                // Then within its line, top down: an item under another grown one moves below it.
                for (size_t i : order) {
                    Twips s = line_shift[line_of[i]];
                    std::vector<bool> causes = line_from[line_of[i]];
                    for (size_t j : order) {
                        if (!(was[j].top() < was[i].top()))
                            break;
                        if (frame[j] || line_of[j] != line_of[i] || !under(j, i))
                            continue;
                        const Twips push = shift[j] + stretch[j];
                        if (push > s && !from[j][i]) {
                            s = push;
                            causes = push_of(j);
                        }
                    }
                    if (s > shift[i]) {
                        shift[i] = s;
                        from[i] = std::move(causes);
                        changed = true;
                    }
                }
                if (!changed)
                    break;
            }
        }
        for (size_t i = 0; i < n; ++i)
            if (frame[i])
                for (size_t m = 0; m < n; ++m) {
                    const Twips push = frame[m] ? 0 : shift[m] + stretch[m];
                    if (push > shift[i] + stretch[i] && was[m].top() >= was[i].top() && was[m].bottom() <= was[i].bottom() + 1
                        && side_by_side(was[i], was[m]))
                        stretch[i] = push - shift[i];
                }
        Twips lowest_was = 0, lowest_now = 0;
        for (size_t i = 0; i < n; ++i) {
            QRectF& r = items[first + i].rect;
            r.translate(0, shift[i]);
            r.setHeight(was[i].height() + stretch[i]);
            lowest_was = std::max(lowest_was, was[i].bottom());
            lowest_now = std::max(lowest_now, r.bottom());
        }
        const bool any = n > 0;
        Twips grown = section_height;
        if (any && lowest_now > lowest_was)
            grown = std::max(section_height + lowest_now - lowest_was, lowest_now);
        if (first > 0)
            items[0].rect.setHeight(grown);  // the section's back colour
        return grown;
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
        if (done_)
            return;
        const qint64 seq = seq_++;
        const bool skipping = replay_ && seq < resume_.first_section;
        if (replay_ && seq == resume_.first_section)
            resume();
        current_ = {seq, y_, body_top_, limit_, band_, r_.page_number(), seq};
        bind(s);
        if (s.on_format)
            s.on_format(r_);
        if (!s.visible)
            return;
        if (skipping) {
            skip_breaks(seq);
            return;
        }
        Twips height = 0;
        std::vector<DisplayItem> items = items_of(s, height);
        if (cells_) {
            place_cells(std::move(items), height);
            return;
        }
        // A heading kept with its first line waits for it, with the
        // headings inside it and whatever prints nothing.
        if (!held_.empty() || (s.kind == SectionKind::GroupHeader && s.keep_with_first_detail)) {
            const bool first_line = s.kind != SectionKind::GroupHeader && !items.empty();
            held_.push_back({std::move(items), height, seq});
            if (first_line)
                place_held();
            return;
        }
        place_body(std::move(items), height, s.kind != SectionKind::Detail);
    }

    // The held sections go onto one page: a new one when they do not fit
    // below what this one holds.
    void place_held()
    {
        Twips height = 0;
        for (const Held& h : held_)
            height += h.height;
        std::vector<Held> held = std::move(held_);
        held_.clear();
        if (y_ + height > limit_ && y_ > body_top_) {
            // Taken up again, the page starts with the first of them.
            current_.first_section = held.front().section;
            finish_page();
            if (done_)
                return;
            new_page();
        }
        for (Held& h : held) {
            current_ = {current_.section, y_, body_top_, limit_, band_, r_.page_number(), h.section};
            place_body(std::move(h.items), h.height);
            if (done_)
                return;
        }
    }

    // A section of the body where it falls: on the next page when it does not
    // fit below what this one holds, split when it is taller than a page.
    void place_body(std::vector<DisplayItem> items, Twips height, bool may_end_page = false)
    {
        if (y_ + height > limit_ && y_ > body_top_) {
            // A heading or footer that prints nothing (an empty report
            // footer) ends with the page rather than opening one of its own.
            if (may_end_page && std::none_of(items.begin(), items.end(), shows)) {
                y_ = limit_;
                return;
            }
            finish_page();
            if (done_)
                return;
            new_page();
        }
        if (y_ + height > limit_) {
            place_split(std::move(items), height);
            return;
        }
        place(std::move(items), y_);
        y_ += height;
    }

    static bool shows(const DisplayItem& item)
    {
        switch (item.kind) {
        case ItemKind::Text:
            return item.fill || !QStringView(item.text).trimmed().isEmpty();
        case ItemKind::Box:
            return item.fill || item.border;
        case ItemKind::Line:
        case ItemKind::CheckBox:
            break;
        }
        return true;
    }

    // A section taller than a page continues on the next ones: what lies
    // below the page's end moves over, a text across it breaks between its
    // lines, and a box across it is cut in two.
    void place_split(std::vector<DisplayItem> items, Twips height)
    {
        while (true) {
            const Twips room = limit_ - y_;
            const bool fresh = y_ <= body_top_;
            if (room <= 0 && fresh) {  // headers fill the page: nothing would ever fit
                place(std::move(items), y_);
                y_ += height;
                return;
            }
            const Twips cut = page_end_in(items, room, fresh);
            std::vector<DisplayItem> here, rest;
            for (DisplayItem& item : items) {
                if (item.rect.bottom() <= cut + 0.5) {
                    here.push_back(std::move(item));
                } else if (item.rect.top() >= cut) {
                    rest.push_back(std::move(item));
                } else if (item.kind == ItemKind::Text) {
                    const std::vector<TextLine> lines = text_lines(item.text, item.font, item.rect.width(), item.align);
                    size_t fit = 0;
                    while (fit < lines.size() && item.rect.top() + lines[fit].ink.bottom() <= cut + 0.5)
                        ++fit;
                    if (fit == 0 && fresh && item.rect.top() <= 0.5)
                        fit = 1;  // a line taller than a page prints anyway
                    if (fit == 0 || fit >= lines.size()) {
                        if (fit == 0)
                            item.rect.moveTop(cut);
                        (fit == 0 ? rest : here).push_back(std::move(item));
                        continue;
                    }
                    DisplayItem top = item, bottom = std::move(item);
                    const int at = lines[fit].start;
                    top.text = top.text.left(at);
                    // The line end it stopped after would lay out one more, empty line.
                    while (top.text.endsWith(u'\n') || top.text.endsWith(u'\r'))
                        top.text.chop(1);
                    top.rect.setHeight(lines[fit].ink.top());
                    bottom.text = bottom.text.mid(at);
                    bottom.rect.setTop(cut);
                    bottom.rect.setHeight(std::max<Twips>(0, lines.back().ink.bottom() - lines[fit].ink.top()));
                    bottom.number.reset();
                    top.number.reset();
                    here.push_back(std::move(top));
                    rest.push_back(std::move(bottom));
                } else {
                    DisplayItem top = item;
                    top.rect.setBottom(cut);
                    item.rect.setTop(cut);
                    here.push_back(std::move(top));
                    rest.push_back(std::move(item));
                }
            }
            place(std::move(here), y_);
            if (rest.empty() || height <= room) {
                if (!rest.empty())
                    place(std::move(rest), y_);
                y_ += height;
                return;
            }
            finish_page();
            if (done_)
                return;
            new_page();
            for (DisplayItem& item : rest)
                item.rect.translate(0, -cut);
            height -= cut;
            items = std::move(rest);
        }
    }

    // Where a section split over pages leaves this one: at the room left,
    // or higher, between the lines of a text, so that a text's lines that
    // go over start the next page and what lay under them keeps below them.
    static Twips page_end_in(const std::vector<DisplayItem>& items, Twips room, bool fresh)
    {
        Twips cut = room;
        for (bool lowered = true; lowered;) {
            lowered = false;
            for (const DisplayItem& item : items) {
                if (item.kind != ItemKind::Text || item.rect.top() >= cut || item.rect.bottom() <= cut + 0.5)
                    continue;
                const std::vector<TextLine> lines = text_lines(item.text, item.font, item.rect.width(), item.align);
                size_t fit = 0;
                while (fit < lines.size() && item.rect.top() + lines[fit].ink.bottom() <= cut + 0.5)
                    ++fit;
                if (fit >= lines.size() || (fit == 0 && fresh && item.rect.top() <= 0.5))
                    continue;
                const Twips next_line = item.rect.top() + lines[fit].ink.top();
                if (next_line < cut - 0.5) {
                    cut = next_line;
                    lowered = true;
                }
            }
        }
        // Nothing of it would fit even a page of its own: it breaks where the page ends.
        return cut <= 0.5 && fresh ? room : cut;
    }

    void place_cells(std::vector<DisplayItem> items, Twips height)
    {
        if (height > cells_room_) {
            gave_up_ = done_ = true;
            return;
        }
        place(std::move(items), y_);
        y_ += height;
        // Handed over a part at a time, between sections: a printed line
        // never spans two parts.
        constexpr size_t part_items = 512;
        if (list_.pages.back().items.size() >= part_items) {
            sink_(std::move(list_.pages.back()));
            list_.pages.clear();
            list_.pages.emplace_back().items.reserve(2 * part_items);
        }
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
        if (record_)
            record_->push_back(current_);
        start_page();
        page_headers();
    }

    void start_page()
    {
        list_.pages.emplace_back();
        // Pages of one report hold about as many items each: room for them at
        // once, rather than moving a growing page over and over.
        list_.pages.back().items.reserve(items_last_page_);
        r_.set_page_number(r_.page_number() + 1);
        y_ = r_.page.top_margin;
        body_top_ = y_ + 1;
        limit_ = r_.page.paper_height() - r_.page.bottom_margin - footer_height();
        // The report header splits only past the whole page.
        cells_room_ = limit_ - y_;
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
        // What splits on the first page's body, with room to spare for
        // later pages' headers printing taller.
        cells_room_ = (limit_ - body_top_) * 0.75;
    }

    void finish_page()
    {
        if (cells_) {
            sink_(std::move(list_.pages.back()));
            list_.pages.clear();
            return;
        }
        print_fixed(SectionKind::PageFooter, limit_);
        const int number = r_.page_number();
        items_last_page_ = list_.pages.back().items.size();
        if (sink_) {
            if (number >= first_page_)
                sink_(std::move(list_.pages.back()));
            list_.pages.clear();
        }
        done_ = number >= last_page_;
    }

    // While skipping: the page breaks the whole run took inside this section,
    // with their footer and header hooks, without laying anything out.
    void skip_breaks(qint64 seq)
    {
        while (next_break_ < replay_->size() && (*replay_)[next_break_].section <= seq) {
            hooks_only(SectionKind::PageFooter);
            r_.set_page_number(r_.page_number() + 1);
            hooks_only(SectionKind::PageHeader);
            ++next_break_;
        }
    }

    void hooks_only(SectionKind kind)
    {
        for (Section& s : r_.sections())
            if (s.kind == kind) {
                bind(s);
                if (s.on_format)
                    s.on_format(r_);
            }
    }

    // Takes up the place the whole run had when the first wanted page began.
    void resume()
    {
        y_ = resume_.y;
        body_top_ = resume_.body_top;
        limit_ = resume_.limit;
        band_ = resume_.band;
        r_.set_page_number(resume_.page_number);
        list_.pages.assign(1, DisplayPage());
    }

    Report& r_;
    RowSource next_;
    PageSink sink_;
    DisplayList list_;
    std::vector<Section*> groups_;
    std::map<Control*, Accumulator> sums_;
    // The currencies of the rows read: over the report, per group open, the current row's.
    std::set<QString> currencies_;
    std::vector<std::set<QString>> group_currencies_;
    std::set<QString> row_currencies_;
    std::map<QString, QString> sheet_forms_;
    Twips y_ = 0, limit_ = 0, body_top_ = 0;
    // Across, from the layout's twips to the page's.
    double x_scale_ = 1;
    // Where amount columns widen, and by how much in all from the left edge there.
    std::vector<std::pair<Twips, Twips>> widened_;
    int band_ = 0;
    size_t items_last_page_ = 0;

    // Sections laid out but not yet placed, kept to go onto one page.
    struct Held {
        std::vector<DisplayItem> items;
        Twips height = 0;
        qint64 section = 0;
    };
    std::vector<Held> held_;

    // Section prints so far, and where the one in progress began.
    qint64 seq_ = 0;
    PageStart current_;
    PageIndex* record_ = nullptr;
    Checkpoints* keep_ = nullptr;
    ReportState at_start_;
    int keep_every_ = 0, next_keep_ = 0;
    const RunCheckpoint* from_ = nullptr;
    // Replaying: the index, the start of the first wanted page, the next break to skip.
    const PageIndex* replay_ = nullptr;
    PageStart resume_;
    size_t next_break_ = 0;
    int first_page_ = 1;
    int last_page_ = std::numeric_limits<int>::max();
    bool done_ = false;

    bool cells_ = false, gave_up_ = false;
    Twips cells_room_ = 0;
    std::vector<std::pair<Font, Bounds>> bounds_;
    TextMeasure measure_;
    std::optional<AmountForms> forms_;
    std::shared_ptr<const db::FieldList> columns_of_;
    struct Bound {
        QString binding;
        int column = -1;
    };
    std::vector<Bound> columns_;
    size_t next_column_ = 0;
    const QVariant none_;
};

}

DisplayList Paginator::run(Report& report, const std::vector<db::Record>& rows)
{
    report.set_page_number(0);
    size_t at = 0;
    auto next = [&]() -> std::optional<db::Record> { return at < rows.size() ? std::optional(rows[at++]) : std::nullopt; };
    return Run(report, next, {}).go();
}

DisplayList Paginator::run(Report& report, db::Database& db)
{
    const std::vector<db::Record> rows = db.rows(report.query_sql, report.query_values);
    return run(report, rows);
}

namespace {

// Steps through the rows of the report's query one at a time.
class QueryRows {
public:
    QueryRows(Report& report, db::Database& db, qint64 skip = 0) : QueryRows(report.query_sql, report.query_values, db, skip) {}
    // From row `skip` on (from 0): SQLite passes over the rows before it
    // without handing them out.
    // At most `limit` rows after those when it is above 0: an order no index
    // gives is then sorted keeping only those, not every row.
    QueryRows(QString sql, const QVariantList& values, db::Database& db, qint64 skip = 0, qint64 limit = 0) : q_(db.connection())
    {
        q_.setForwardOnly(true);
        if (skip > 0) {
            sql = sql.trimmed();
            while (sql.endsWith(u';'))
                sql.chop(1);
            sql = QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral("\n) LIMIT ") + QString::number(limit > 0 ? limit : -1) +
                  QStringLiteral(" OFFSET ") + QString::number(skip);
        }
        if (!q_.prepare(sql))
            throw db::DbError::from_sql(q_.lastError(), sql);
        for (int i = 0; i < values.size(); ++i)
            q_.bindValue(i, values[i]);
        if (!q_.exec())
            throw db::DbError::from_sql(q_.lastError(), sql);
        const QSqlRecord rec = q_.record();
        QStringList names;
        for (int i = 0; i < rec.count(); ++i) {
            names.append(rec.fieldName(i));
            // Two columns of one name come out of the outer select renamed ("item:1").
            if (skip > 0 && names.back().contains(u':'))
                renamed_ = true;
        }
        count_ = rec.count();
        fields_ = std::make_shared<const db::FieldList>(names);
    }

    // Whether the rows from a skip came with other column names than the query's own.
    bool renamed() const { return renamed_; }

    RowSource source(RowTick tick = {})
    {
        return [this, tick = std::move(tick)]() -> std::optional<db::Record> {
            if (!q_.next())
                return std::nullopt;
            if (tick)
                tick(++read_);
            std::vector<QVariant> values;
            values.reserve(size_t(count_));
            for (int i = 0; i < count_; ++i)
                values.push_back(q_.value(i));
            return db::Record(fields_, std::move(values));
        };
    }

private:
    QSqlQuery q_;
    int count_ = 0;
    qint64 read_ = 0;
    bool renamed_ = false;
    std::shared_ptr<const db::FieldList> fields_;
};

}

namespace {

// The rows of queries read one after another, at most `limit` in all when
// it is above 0. Each query ends with its order: a limit goes straight after it.
class PartRows {
public:
    PartRows(std::vector<std::pair<QString, QVariantList>> parts, db::Database& db, qint64 limit)
        : parts_(std::move(parts)), db_(db), limit_(limit)
    {
    }

    RowSource source()
    {
        return [this]() -> std::optional<db::Record> {
            while (limit_ <= 0 || read_ < limit_) {
                if (!current_) {
                    if (next_ >= parts_.size())
                        return std::nullopt;
                    const auto& [sql, values] = parts_[next_++];
                    current_.emplace(limit_ > 0 ? sql + QStringLiteral(" LIMIT ") + QString::number(limit_ - read_) : sql, values, db_);
                    rows_ = current_->source();
                }
                if (std::optional<db::Record> row = rows_()) {
                    ++read_;
                    return row;
                }
                current_.reset();
            }
            return std::nullopt;
        };
    }

private:
    std::vector<std::pair<QString, QVariantList>> parts_;
    db::Database& db_;
    qint64 limit_ = 0, read_ = 0;
    size_t next_ = 0;
    std::optional<QueryRows> current_;
    RowSource rows_;
};

}

void Paginator::run(Report& report, db::Database& db, const PageSink& sink)
{
    QueryRows rows(report, db);
    report.set_page_number(0);
    Run(report, rows.source(), sink).go();
}

void Paginator::run(Report& report, db::Database& db, const PageSink& sink, PageIndex& index, const RowTick& tick, Checkpoints* keep,
                    int keep_every, RowOrder* order)
{
    index.clear();
    if (keep)
        keep->clear();
    QueryRows rows(report, db);
    report.set_page_number(0);
    RowSource source = rows.source(tick);
    if (order) {
        order->clear();
        if (!report.rows_among || report.resume_keys.isEmpty())
            order->give_up();
        else
            source = [source = std::move(source), order, key = report.resume_keys.back(), at = -1]() mutable {
                std::optional<db::Record> row = source();
                if (!row) {
                    order->close();
                    return row;
                }
                if (at < 0)
                    at = row->fields()->index_of(key);
                if (at < 0)
                    order->give_up();
                else
                    order->add(row->value_at(at).toLongLong());
                return row;
            };
    }
    Run run(report, std::move(source), sink);
    run.record_into(index);
    if (keep)
        run.keep_checkpoints(*keep, keep_every);
    run.go();
}

bool Paginator::run_cells(Report& report, db::Database& db, const PageSink& sink, const RowTick& tick)
{
    QueryRows rows(report, db);
    report.set_page_number(0);
    Run run(report, rows.source(tick), sink);
    run.cells_only();
    run.go();
    return !run.gave_up();
}

void Paginator::run_pages(Report& fresh, db::Database& db, const PageIndex& index, int first, int count, const PageSink& sink,
                          const Checkpoints& from, const RowTick& tick, const RowOrder* order)
{
    if (count <= 0)
        return;
    // The last checkpoint on a page before the first one wanted.
    const RunCheckpoint* start = nullptr;
    for (const auto& cp : from)
        if (cp->page_number <= first && first >= 1)
            start = cp.get();
    // A checkpoint on a page after the last one wanted: the run ends before
    // its row, reading that row at most.
    const qint64 from_row = start ? start->row : 0;
    qint64 limit = 0;
    for (const auto& cp : from)
        if (cp->page_number > first + count) {
            limit = cp->row - from_row + 1;
            break;
        }
    std::optional<QueryRows> rows;
    std::optional<PartRows> parts;
    const std::vector<qint64> ids = order && fresh.rows_among ? order->ids(from_row, limit) : std::vector<qint64>();
    if (!ids.empty()) {
        // By rowid: only these rows are read and put in order.
        QString list;
        list.reserve(qsizetype(ids.size()) * 12 + 2);
        list += u'[';
        for (size_t i = 0; i < ids.size(); ++i) {
            if (i > 0)
                list += u',';
            list += QString::number(ids[i]);
        }
        list += u']';
        const auto [sql, values] = fresh.rows_among(list);
        rows.emplace(sql, values, db);
    } else if (start && !start->keys.isEmpty() && fresh.resume_from) {
        // Keyed: SQLite reads only the rows from there on.
        parts.emplace(fresh.resume_from(start->keys), db, limit);
    } else if (start) {
        rows.emplace(fresh.query_sql, fresh.query_values, db, start->row, limit);
    }
    if (rows && rows->renamed()) {
        rows.reset();
        start = nullptr;
    }
    if (!rows && !parts)
        rows.emplace(fresh, db);
    fresh.set_page_number(0);
    RowSource source = parts ? parts->source() : rows->source();
    if (tick)
        source = [source = std::move(source), tick, read = qint64(0)]() mutable {
            std::optional<db::Record> row = source();
            if (row)
                tick(++read);
            return row;
        };
    Run run(fresh, std::move(source), sink);
    run.only_pages(index, first + 1, first + count);
    if (start)
        run.take_up(*start);
    run.go();
}

}
