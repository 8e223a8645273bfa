#pragma once

#include "platform/db/record.h"
#include "platform/db/sql_condition.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace gavelry::db {

class Database;

// The order with the rowid breaking ties, the way the order's last term
// runs: pages never overlap or skip a row, and an index on the order's
// fields (the rowid ends every index) gives the whole order either way.
QString order_with_tie_break(const QString& order_sql);

// A record source over one table (condition and order), with a current row,
// read page by page so a grid over a million rows opens at once.
// Edits to the current row are held until save(), as a bound form did.
class DataControl {
public:
    explicit DataControl(Database& db);
    ~DataControl();
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    void set_record_source(const QString& table, const SqlCondition& where = {}, const QString& order_sql = {});
    const QString& table() const { return table_; }
    const SqlCondition& where() const { return where_; }
    const QString& order_sql() const { return order_sql_; }

    // A column whose sum refresh() reads in the same query as the count.
    void set_sum_field(const QString& field) { sum_field_ = field; }
    // The rows whose field counts in that sum (an SQL condition over the
    // row's fields); every row when empty. The count takes every row.
    void set_sum_condition(const QString& condition) { sum_condition_ = condition; }
    // The rows whose currencies the total is in: those it adds an amount of.
    QString kinds_condition() const;
    // The total of these rows as refresh() reads it.
    QVariant read_sum(const QString& table, const SqlCondition& where);
    // Columns whose distinct values over the rows the sum takes (the rows of
    // the sum condition) refresh() gathers in the same pass as the sum, in a
    // whole read or in the count; a column the table lacks reads as null.
    void set_sum_kinds(const QStringList& fields) { sum_kind_fields_ = fields; }
    // Those values as the last refresh() read them, each distinct combination
    // once, while the sum it read with them holds (sum_if_unchanged); nullopt
    // when that refresh read no sum.
    std::optional<std::vector<QVariantList>> sum_kinds_if_unchanged();

    // Re-reads the count and forgets cached rows; the current row becomes the
    // first (or none on an empty result). Pending edits are dropped.
    // A view whose order no index gives, or whose rows no index alone tells,
    // is read once whole: its rowids in view order are kept and its pages
    // read by rowid. On a large book that read runs on a connection and
    // thread of its own while wait() turns.
    void refresh();
    // As refresh(), but where the view is large and an index counts it, only
    // its count is read here: its sum and kinds follow, read on a connection
    // of their own (count_to_follow(), take_count()). `start` starts that
    // read once the count is known; false from it, or a view of a few rows:
    // the sum is read here after all. True when it follows.
    bool refresh_sum_to_follow(const std::function<bool()>& start);
    // As many rows as a window shows, rounded up to whole pages.
    static constexpr qint64 screen_rows = 60;
    // The first `rows` rows only, for a window that shows before its count:
    // true when they are the whole view (a count read them all), false when
    // record_count() holds only them and refresh() is still to come. A view
    // that is read whole, or of a small table, is refreshed here in full.
    bool refresh_first_screen(qint64 rows);
    // While the view holds its first rows only, its count still to come:
    // reads on along the view's order until it holds `rows` rows or its end,
    // `joining(from, to)` told just before rows from..to-1 join the view.
    void read_further(qint64 rows, const std::function<void(qint64 from, qint64 to)>& joining = {});
    // The view holds its first rows only; its end is not yet read.
    bool holds_first_rows_only() const { return first_rows_only_; }

    // The count and total that a view shown by its first screen still lacks,
    // for a thread and connection of their own: what to read, and what the
    // view and the book were when it was asked for. Nullopt when no count
    // follows (the view was read again since) or the book is no file.
    struct CountToFollow {
        QString path;
        QString sql;
        QVariantList values;
        bool with_sum = false;
        bool with_kinds = false;
        quint64 ticket = 0;
        qint64 version = -1;
        qint64 changes = -1;
        std::function<void()> after_read;
    };
    struct Counted {
        qint64 count = 0;
        QVariant sum;
        std::vector<QVariantList> kinds;
    };
    std::optional<CountToFollow> count_to_follow();
    // Reads it on a connection of its own (any thread); throws DbError, also
    // soon after `stop` (when given) says the answer is no longer wanted.
    static Counted read_count(const CountToFollow& asked, std::function<bool()> stop = {});
    // The same on a connection the caller holds (a job's own).
    static Counted read_count_on(Database& own, const CountToFollow& asked);
    // Takes the count read for it: false (nothing taken) when the view was
    // read again or the book written since it was asked for.
    bool take_count(const CountToFollow& asked, const Counted& counted);

    // How a long read waits: turns what must go on turning (the window's
    // event loop) until `ended` says the read is over. None: it blocks.
    using Wait = std::function<void(const std::function<bool()>& ended)>;
    void set_wait(Wait wait) { wait_ = std::move(wait); }
    // The size of table (by its largest rowid) from which a whole read runs
    // off the caller's thread.
    void set_own_thread_from(qint64 rows) { own_thread_from_ = rows; }
    // Runs on the reading thread before it reads (a test's slow book).
    void set_before_own_read(std::function<void()> hook) { before_own_read_ = std::move(hook); }
    // Runs on the counting thread once it has read (a test's write meanwhile).
    void set_after_own_count(std::function<void()> hook) { after_own_count_ = std::move(hook); }
    // The view's rows are read from their kept order (see refresh()).
    bool keeps_order() const { return kept_ != nullptr; }

    qint64 record_count() const { return count_; }
    // Grows with every refresh and every change made through this control,
    // so a reader can tell whether what it showed is still what is here.
    quint64 generation() const { return generation_; }
    // The sum read by the last refresh(), while no row has changed through
    // this connection since; nullopt otherwise.
    std::optional<QVariant> sum_if_unchanged();
    // Rows in view order, fetched on demand.
    const Record& row(qint64 index);
    qint64 rowid_at(qint64 index);
    // Field names of the table, known after refresh().
    const FieldList& fields() const { return *fields_; }

    bool has_current() const { return current_ >= 0 && current_ < count_; }
    qint64 current_index() const { return current_; }
    void set_current_index(qint64 index);
    // The current row with pending edits applied. Throws NoCurrentRow.
    Record current();
    QVariant value(const QString& name);
    // Makes the row with this rowid current; false when it is not in the view.
    // `near`: where the row was before a re-read, looked at first.
    bool move_to_rowid(qint64 rowid, qint64 near = -1);
    // Where a row of the view stands in its order, counted from the rows
    // before it (along the view's indexes, never a walk of the view), also
    // beyond the rows read so far; nullopt for an order such counts cannot
    // follow, or a row the table lacks.
    std::optional<qint64> place_in_order(qint64 rowid);

    void set_value(const QString& name, const QVariant& value);
    bool dirty() const { return !pending_.empty(); }
    // This field is among the pending edits; how many fields are.
    bool holds_edit(const QString& name) const;
    std::size_t edit_count() const { return pending_.size(); }
    // Writes the pending edits of the current row (only the changed fields).
    void save();
    // Writes these fields of the current row at once in one UPDATE, as an edit
    // and update through the recordset did; other pending edits stay pending.
    void update_current(const std::vector<std::pair<QString, QVariant>>& values);
    void cancel_edits() { pending_.clear(); }

    // Inserts a row with these fields and returns its rowid; does not refresh.
    qint64 insert(const std::vector<std::pair<QString, QVariant>>& values);
    // Deletes the current row from the book; the view shows it till the next
    // refresh(), which its caller runs once the delete is committed (a read
    // inside a transaction cannot go to a thread of its own).
    void delete_current();

private:
    void read_fields(qint64 schema);
    // refresh(); with `start_sum`, refresh_sum_to_follow().
    void read_view(const std::function<bool()>& start_sum);
    struct Page {
        std::vector<Record> rows;
        std::vector<qint64> rowids;
        quint64 used = 0;
    };
    // The page statements of the current view, held prepared between pages.
    struct PageStatements;

    void load_page(qint64 page);
    // Reads pages on from count_ (whole pages) until `rows` rows or the
    // view's end; true when its end was read.
    bool read_on(qint64 rows, const std::function<void(qint64 from, qint64 to)>& joining = {});
    // The page's rows from the kept order, looked up by rowid.
    void load_kept_page(qint64 page, Page& p);
    // Keeps the page, forgetting the one least used when many are kept.
    void store_page(qint64 page, Page p);
    // The view's order needs a sort, or its count reads the rows themselves.
    bool needs_whole_read(qint64 schema);
    // Reads the view's rowids in order (and its sum when `with_sum`), on a
    // connection of its own where the book is large, unless `here`.
    void read_whole(bool with_sum, bool here = false);
    // The view's rows are counted from an index alone (no row read).
    bool counted_from_index() const;
    // The table holds at least this many rows (by its largest rowid).
    bool table_holds(qint64 rows);
    QString rowids_sql() const;
    // One UPDATE of these columns of the current row, cache kept in step.
    void write_columns(const std::map<int, QVariant>& columns);
    QString select_sql() const;
    QString whole_read_from() const;
    // The sum a total is read from, over the rows the sum condition takes.
    QString sum_sql() const;
    // The one pass that counts the view, with its sum and kinds when asked.
    QString count_sql(bool with_sum, const QString& kinds) const;
    // The distinct kinds of those rows, as an aggregate of the count's pass;
    // empty when none are asked for. Needs fields_ read.
    QString kinds_sql() const;

    Database& db_;
    QString table_;
    SqlCondition where_;
    QString order_sql_;
    qint64 count_ = 0;
    QString sum_field_;
    QString sum_condition_;
    std::optional<QVariant> sum_;
    QStringList sum_kind_fields_;
    std::optional<std::vector<QVariantList>> sum_kinds_;
    qint64 sum_changes_ = -1;
    // What count_ and sum_ were read for.
    QString counted_table_;
    SqlCondition counted_where_;
    qint64 counted_version_ = -1;
    qint64 current_ = -1;
    std::shared_ptr<const FieldList> fields_;
    // The table and schema cookie fields_ was read for.
    QString fields_table_;
    qint64 fields_schema_ = -1;
    // page number -> rows and their rowids
    std::map<qint64, Page> pages_;
    std::unique_ptr<PageStatements> page_statements_;
    quint64 use_clock_ = 0;
    std::map<int, QVariant> pending_;
    quint64 generation_ = 0;

    // The view's rowids in view order, when it is read whole.
    std::shared_ptr<const std::vector<qint64>> kept_;
    // What kept_ was read for: the view and the book's counters then.
    QString kept_sql_;
    QVariantList kept_values_;
    qint64 kept_version_ = -1;
    qint64 kept_changes_ = -1;
    // The plan test of the last view: its text and its answer.
    QString planned_sql_;
    qint64 planned_schema_ = -1;
    bool planned_whole_ = false;
    // The count's plan test (for planned_schema_): its text, and whether the
    // count reads the rows themselves.
    QString count_planned_sql_;
    bool count_scans_ = false;
    // Set while the view shows its first screen only and its count follows.
    quint64 count_ticket_ = 0;
    // count_ holds the rows read so far, not the view's count (refresh_first_screen).
    bool first_rows_only_ = false;
    quint64 last_ticket_ = 0;
    // A whole read runs now: pages not read yet are not read meanwhile.
    bool reading_ = false;
    Wait wait_;
    qint64 own_thread_from_ = 20000;
    std::function<void()> before_own_read_;
    std::function<void()> after_own_count_;
};

}
