#pragma once

#include "platform/db/sql_condition.h"
#include "platform/report/report_layout.h"
#include "reports/keyed_order.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <array>
#include <vector>

namespace gavelry::db {
class Database;
}

namespace gavelry::reports {

// The report list, in the order its node indexes count.
struct ReportTreeEntry {
    QString caption;
    int level = 1;
};
const std::vector<ReportTreeEntry>& report_tree_entries();

// What the report queries take from the window: the account and the current
// seller row (its Id, Email, Title and Item), today and the period.
struct ReportValues {
    QString account;
    QString seller_id;
    QString buyer_email;
    QString title;
    QString item;
    QDate today;
    QDate period_start;
    QDate period_end;
    // The seller rows a document was found to hold when it ran (the
    // invoice's, stamped today): its pages keep showing those rows.
    std::optional<QList<qint64>> pinned_rows;
};

struct ReportQuery {
    ReportQuery() = default;
    ReportQuery(QString sql_, QVariantList values_) : sql(std::move(sql_)), values(std::move(values_)) {}

    QString sql;
    QVariantList values;
    // The rows from a given one on, for a report taken up in the middle
    // (see Report::resume_from); unset when the order gives no keys.
    report::ResumeQuery resume_from;
    QStringList resume_keys;
    report::RowsQuery rows_among;

    // Sets the layout up to read these rows.
    void set_into(report::Report& layout) const;
};

// A keyed query as the runner takes it.
ReportQuery report_query(KeyedQuery k);

// The rows of a report as a record source of the seller list.
struct RecordsQuery {
    db::SqlCondition where;
    // "ORDER BY ..." or empty.
    QString order_sql;
    bool operator==(const RecordsQuery&) const = default;
};

enum class RecordsRule { Unchanged, Set, Cleared };

struct Adjustment {
    enum class Kind { Text, ShowControl, HideControl, ShowSection, HideSection, Left, Width };
    Kind kind;
    QString name;
    QString text;
    report::Twips twips = 0;

    void apply(report::Report& report) const;
};

struct CatalogueEntry {
    // Empty for a heading: nothing is built.
    QString layout;
    // Empty: the status bar keeps its text.
    QString status_text;
    // nullopt: the date frame keeps its visibility.
    std::optional<bool> date_frame;
    bool landscape = false;
    // Shown instead of a report when the current seller row's Id is "No Bids".
    QString no_bids_refusal;
    // Shown instead of an empty page when the query finds no row (documents
    // a buyer gets); empty: an empty report is shown.
    QString no_rows_refusal;
    bool stamps_status_date = false;
    // The rows the document holds when it runs (ReportValues::pinned_rows);
    // unset: its query is read afresh whenever the book changes.
    std::function<QList<qint64>(const ReportValues&, db::Database&)> pinned_rows;
    bool uses_period = false;
    std::vector<Adjustment> adjustments;
    std::function<ReportQuery(const ReportValues&, db::Database&)> query;
    RecordsRule records = RecordsRule::Unchanged;
    std::function<RecordsQuery(const ReportValues&)> records_query;
};

// nullptr outside 0 to 24.
const CatalogueEntry* catalogue_entry(int node);

// Whether the query finds a row (read as far as the first).
bool finds_rows(db::Database& db, const ReportQuery& query);

// The SQL of one column of the first table, given its name and its plain
// "table"."column" form.
using ColumnSql = std::function<QString(const QString& name, const QString& plain)>;

// "Select *" over two tables, with a column both have named "Table.column"
// on each side, as the layouts bind it; an empty second table gives the
// first one's columns alone.
QString joined_columns(db::Database& db, const QString& first, const QString& second, const ColumnSql& first_column = {});

// The seller rows that meet `where` (unqualified names are the seller's) in
// `order` (an ORDER BY list), as the sales reports read them: a listing row
// whose item has sale rows keeps its fees and costs, its price and buyer
// amounts read 0, so totals count each sale once, as the window's do.
ReportQuery seller_rows_as_sold(db::Database& db, const db::SqlCondition& where, const QString& order);

// The column of the profit reports' rows that holds 1 on a listing row whose
// item has sale rows of its own (its fees count, its price and item do not).
inline QString listing_of_sales_field() { return QStringLiteral("listing_of_sales"); }

// The column of a line that sums rows (a title's line of the combined Top
// 100) naming what tells the currencies of the rows it sums: each distinct
// row's site, the site it was listed on and its own currency.
inline QString summed_sites_field() { return QStringLiteral("summed_sites"); }
// The (site, listed site, currency) each of those rows holds; a null stands
// for one not known.
std::vector<std::array<QVariant, 3>> summed_sites(const QVariant& value);

}
