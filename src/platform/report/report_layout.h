#pragma once

#include "platform/db/record.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace gavelry::db {
class Database;
}

namespace gavelry::report {

// Positions and sizes are twips, 1440 to the inch.
using Twips = double;
constexpr Twips twips_per_inch = 1440;

enum class Align { Left, Right, Center };
enum class ControlKind { Label, Field, CheckBox, Line, Rectangle };
enum class Summary { None, Sum, Count };
enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
// Where a saved table (.txt, .xlsx) puts a control's text: in the column it
// overlaps most; in the column it starts in (a title printed on across the
// next columns stays under "Title"); or, for a caption beside a value ("2
// Items Sold"), in that value's cell, never a column of its own.
enum class TableCell { Overlapped, WhereItStarts, BesideItsValue };

struct Font {
    QString family = QStringLiteral("Arial");
    double points = 10;
    bool bold = false;
    bool italic = false;
};

// A label, field, check box, line or rectangle of a section. A line runs from
// (left, top) to (left + width, top + height).
struct Control {
    ControlKind kind = ControlKind::Label;
    QString name;
    Twips left = 0, top = 0, width = 0, height = 0;
    // Label caption; for a field, text written by code (shown instead of the value).
    QString text;
    // Column of the query; "table.column" falls back to "column".
    QString binding;
    // The bound column holds currency in ten-thousandths: it reads as Money.
    bool money = false;
    // The bound column holds a date (ISO text): it reads as one, and without a
    // format it shows as the regional short date, as the book's date boxes do.
    bool date = false;
    QString format;
    Summary summary = Summary::None;
    // Group header whose groups restart the summary; empty: the whole report.
    QString summary_group;
    Font font;
    Align align = Align::Left;
    std::optional<QColor> back_color;
    QColor fore_color = Qt::black;
    bool visible = true;
    // The field grows downwards to show all its text.
    bool can_grow = false;
    bool border = true;  // rectangles
    TableCell table_cell = TableCell::Overlapped;

    // What the field shows now: the bound value, or a value or text written by code.
    QVariant value;
    std::optional<QString> written_text;

    void set_text(const QString& t) { written_text = t; }
    void set_value(const QVariant& v) { value = v; written_text.reset(); }
};

class Report;
using SectionHook = std::function<void(Report&)>;
// Queries (SQL with '?' and its values) whose rows, read one query after
// another, are a report's rows from a given one on; made from that row's keys.
using ResumeQuery = std::function<std::vector<std::pair<QString, QVariantList>>(const QVariantList& keys)>;
// The query (SQL with '?' and its values) that reads a report's rows whose
// rowids a JSON array lists, in the array's order.
using RowsQuery = std::function<std::pair<QString, QVariantList>(const QString& ids)>;

struct Section {
    SectionKind kind = SectionKind::Detail;
    QString name;
    Twips height = 0;
    bool visible = true;
    // Group header: the column whose change starts a new group.
    QString group_column;
    // Group footer: the name of the group header it closes.
    QString group_header;
    // Group header: it prints on the page of its group's first line (with
    // any headers inside it), never alone at the foot of a page.
    bool keep_with_first_detail = false;
    std::optional<QColor> back_color;
    // A deque, so a reference that add() gave stays good.
    std::deque<Control> controls;
    // Runs each time the section is about to print, bound values in place;
    // it also runs for a hidden section.
    SectionHook on_format;

    Control& add(Control c)
    {
        controls.push_back(std::move(c));
        return controls.back();
    }
};

enum class PaperSize { Letter, A4, EnvelopeDL };
enum class Orientation { Portrait, Landscape };

// The sheet the locale's country prints on: Letter in the United States and
// the few countries that keep it, A4 elsewhere.
PaperSize regional_paper(const QLocale& locale);

struct PageSetup {
    PaperSize paper = PaperSize::Letter;
    // The layout's own paper (an envelope): the locale does not change it.
    bool paper_fixed = false;
    Orientation orientation = Orientation::Portrait;
    Twips left_margin = 1440, right_margin = 1440, top_margin = 1440, bottom_margin = 1440;

    // The sheet as it lies (landscape swaps the sides).
    Twips paper_width() const;
    Twips paper_height() const;
    // Between the left and right margins.
    Twips printable_width() const;
    // Whether the margins are margins: none below 0 (a text would run off the
    // paper's edge), and together leaving at least half the sheet's width and
    // half its height to print on (less breaks every word of a column).
    bool leaves_room() const;
};

// What a run has changed in an instance of a layout at some row: the
// sections' and controls' values and the hooks' own state. Set onto a fresh
// instance of the same layout, it takes the run up from there.
struct ReportState {
    struct SectionValues {
        bool visible = true;
        Twips height = 0;
        std::optional<QColor> back_color;
    };
    std::vector<SectionValues> sections;
    // The controls (by their place among all the layout's) that differ from
    // the state it was taken against; all of them when taken alone.
    std::vector<std::pair<size_t, Control>> controls;
    size_t control_count = 0;
    std::vector<std::any> hooks;
};

// One instance of a layout: built by its factory, filled by the caller, then
// run once. Names of sections and controls match without regard to case.
class Report {
public:
    Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    Section& add_section(SectionKind kind, const QString& name, Twips height);
    // A group header on `column`, and its footer.
    Section& add_group_header(const QString& name, const QString& column, Twips height);
    Section& add_group_footer(const QString& name, const QString& header, Twips height);

    std::deque<Section>& sections() { return sections_; }
    const std::deque<Section>& sections() const { return sections_; }
    // Throw std::invalid_argument for an unknown name.
    Section& section(const QString& name);
    Control& control(const QString& name);
    Control* find_control(const QString& name);

    PageSetup page;
    QLocale locale;
    // The locale the report prints in, and with it the paper unless the
    // layout fixes its own.
    void set_locale(const QLocale& l);
    // Only the first rows are reported; 0 reports all.
    qint64 max_rows = 0;
    // The query of the run: SQL with '?' and its values.
    QString query_sql;
    QVariantList query_values;
    // The same rows from a given one on, where the query's order allows:
    // given the values of `resume_keys` (result columns, the order's keys,
    // unique together; nulls among them) in the row to start at, the
    // queries that read that row and the ones after it, each ending with its
    // ORDER BY (a LIMIT is put after it). Unset: a run
    // taken up in the middle skips rows with OFFSET instead.
    ResumeQuery resume_from;
    QStringList resume_keys;
    // Set with resume_from, whose last key is then the row's rowid: the rows
    // of a run read again by their rowids, so that a run taken up in the
    // middle sorts no rows (an order no index gives sorts them all).
    RowsQuery rows_among;

    // Values the caller hands to the layout's hooks by name (the period
    // boxes' texts, for instance).
    QVariantMap parameters;

    // The currencies (ISO codes) of a row's amounts where the book knows
    // them: one for a row of the book, each of its rows' for a line that
    // sums rows; none where unknown. An amount over more than one says so;
    // with amounts_in_row_currency (a document for one counterpart, a
    // ranking of lines) an amount of one currency shows that currency's
    // sign, in the locale's number form.
    std::function<std::set<QString>(const db::Record&)> currencies_of_row;
    bool amounts_in_row_currency = false;

    SectionHook on_report_start;
    // For each row read, before it is printed.
    SectionHook on_fetch_data;

    // State the hooks keep from row to row (running sums, ranks): held here
    // so that a run can be taken up in the middle. T is copyable.
    template <class T>
    std::shared_ptr<T> hook_state(T initial = T())
    {
        auto held = std::make_shared<T>(std::move(initial));
        hook_states_.push_back({[held] { return std::any(*held); },
                                [held](const std::any& saved) { *held = std::any_cast<const T&>(saved); }});
        return held;
    }
    // Against `before` (a state of this instance, taken alone), only the
    // controls changed since are kept.
    ReportState state(const ReportState* before = nullptr) const;
    // Onto an instance made the same way as the one the state came from, in
    // the state `before` was taken in when the state was taken against one.
    void restore(const ReportState& state);

    // During a run: the row being printed, and the page number from 1.
    const db::Record& row() const { return row_; }
    int page_number() const { return page_number_; }
    // Set by the paginator as it goes.
    void set_row(const db::Record& row) { row_ = row; }
    void set_page_number(int n) { page_number_ = n; }

private:
    // A deque, so a reference that add_section() gave stays good.
    std::deque<Section> sections_;
    struct HookState {
        std::function<std::any()> save;
        std::function<void(const std::any&)> restore;
    };
    std::vector<HookState> hook_states_;
    db::Record row_;
    int page_number_ = 0;
};

// "Arial" and "Times New Roman" are drawn with their metric twins.
QString installed_family(const QString& family);

}
