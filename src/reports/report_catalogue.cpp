/*
 * Describes each entry of the Reports tree. report_tree_entries gives the labels and levels, and
 * build(), reached through catalogue_entry, fills 25 CatalogueEntry values at the same positions
 * with a layout name, status text, layout adjustments and query builders. A query builder joins a
 * SqlCondition builder with joined, over_seller or plain_seller. Those choose columns through
 * joined_columns and pass them to keyed_query. The SQL fragments here let a multi-quantity
 * listing's own row count for its fees but not as a sale. report_query and set_into carry the
 * result into a layout, and finds_rows checks it for any row.
 */
#include "reports/report_catalogue.h"

#include "platform/db/database.h"
#include "platform/db/language_order.h"

#include <QSet>
#include <array>

namespace gavelry::reports {

using db::SqlCondition;
using Kind = Adjustment::Kind;

const std::vector<ReportTreeEntry>& report_tree_entries()
{
    // Each item is a label and its level (1, 2 or 3). Its position is the index build() fills for
    // it: e.g. 2 is the invoice, 13 the mailing label, and 11, 14, 19 and 22 are headings.
    static const std::vector<ReportTreeEntry> entries{
        {QStringLiteral("Seller"), 1},
        {QStringLiteral("Accounting"), 2},
        {QStringLiteral("Print Invoice"), 3},
        {QStringLiteral("Print Statement"), 3},
        {QStringLiteral("Sales between 2 Dates - Full Report"), 3},
        {QStringLiteral("Sales between 2 Dates - Summary Report"), 3},
        {QStringLiteral("Sales between 2 Dates - Full Report includes no bids"), 3},
        {QStringLiteral("Sales between 2 Dates - Summary Report includes no bids"), 3},
        {QStringLiteral("Top 100 Sales - Individual Items"), 3},
        {QStringLiteral("Top 100 Sales - Combined Items"), 3},
        {QStringLiteral("Sales for Individual Item"), 3},
        {QStringLiteral("Auction"), 2},
        {QStringLiteral("Print Auction Details"), 3},
        {QStringLiteral("Print Mailing Label"), 3},
        {QStringLiteral("Summary"), 2},
        {QStringLiteral("Contact Summary - All Incomplete Auctions"), 3},
        {QStringLiteral("Days Since Auction Ended - All Auctions"), 3},
        {QStringLiteral("Days Since Auction Ended - Transactions In Progress"), 3},
        {QStringLiteral("Feedback Not Sent"), 3},
        {QStringLiteral("Bidder"), 1},
        {QStringLiteral("Bidder Summary"), 2},
        {QStringLiteral("Feedback Not Sent"), 2},
        {QStringLiteral("Accounting"), 2},
        {QStringLiteral("Purchases between 2 Dates - Full Report"), 3},
        {QStringLiteral("Purchases between 2 Dates - Summary Report"), 3},
    };
    // A function-local static, built on the first call and then shared by reference.
    return entries;
}

void Adjustment::apply(report::Report& report) const
{
    switch (kind) {
    // Text also resets written_text, so the replacement text is what shows.
    case Kind::Text: report.control(name).text = text; report.control(name).written_text.reset(); break;
    case Kind::ShowControl: report.control(name).visible = true; break;
    case Kind::HideControl: report.control(name).visible = false; break;
    case Kind::ShowSection: report.section(name).visible = true; break;
    case Kind::HideSection: report.section(name).visible = false; break;
    // Left and Width take the adjustment's twips value; the other kinds ignore it.
    case Kind::Left: report.control(name).left = twips; break;
    case Kind::Width: report.control(name).width = twips; break;
    }
}

QString joined_columns(db::Database& db, const QString& first, const QString& second, const ColumnSql& first_column)
{
    auto columns = [&db](const QString& table) {
        QStringList names;
        for (const db::Record& r : db.rows(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            names << r.value(QStringLiteral("name")).toString();
        return names;
    };
    // An empty second name means a single table, so no column is treated as shared.
    const QStringList a = columns(first), b = second.isEmpty() ? QStringList() : columns(second);
    QSet<QString> a_lower, b_lower;
    for (const QString& n : a)
        a_lower.insert(n.toLower());
    for (const QString& n : b)
        b_lower.insert(n.toLower());
    // Jet named a column that both tables have by its table; the layouts bind that name.
    auto side = [](const QString& table, const QStringList& names, const QSet<QString>& other, const ColumnSql& value) {
        QStringList out;
        // E.g. "seller" becomes "Seller", so a shared column Email is selected as "Seller.Email".
        const QString shown = table.left(1).toUpper() + table.mid(1).toLower();
        for (const QString& n : names) {
            const QString plain = QStringLiteral("%1.\"%2\"").arg(table, n);
            // A rewriter may change a column's SQL; an unchanged column is selected bare, and a
            // changed one is aliased back to its own name, e.g. CASE ... END AS "price".
            const QString sql = value ? value(n, plain) : plain;
            // The other table's names are lower-cased, so the shared test ignores case.
            if (other.contains(n.toLower()))
                out << QStringLiteral("%1 AS \"%2.%3\"").arg(sql, shown, n);
            else
                out << (sql == plain ? plain : QStringLiteral("%1 AS \"%2\"").arg(sql, n));
        }
        return out;
    };
    QStringList all = side(first, a, b_lower, first_column);
    // The second table's columns are never rewritten.
    if (!second.isEmpty())
        all += side(second, b, a_lower, {});
    return all.join(QStringLiteral(", "));
}

namespace {

// Dates are ISO text; the upper bound takes the whole last day.
QVariantList period(const ReportValues& v)
{
    // E.g. a period that ends on some day takes rows up to 23:59:59 of that day, which text
    // comparison of ISO timestamps orders correctly.
    return {v.period_start.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
            v.period_end.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")};
}

// A listing row whose sales have rows of their own (a multi-quantity listing
// with transactions) is not itself a sale.
constexpr char sale_rows_only[] =
    "NOT (IFNULL(seller.transactionid, 0) = 0 AND EXISTS (SELECT 1 FROM seller AS sale WHERE sale.item = seller.item "
    "AND sale.username = seller.username AND sale.transactionid <> 0))";

// The profit reports keep such a listing row for its fees and own costs: the
// join finds one of its sales (none for any other row), and the row's buyer
// amounts, quantities and item count read as 0.
constexpr char with_sales_join[] =
    " LEFT JOIN seller AS listing_sale ON listing_sale.rowid = (SELECT sale.rowid FROM seller AS sale "
    "WHERE IFNULL(seller.transactionid, 0) = 0 AND sale.item = seller.item AND sale.username = seller.username "
    "AND sale.transactionid <> 0 LIMIT 1)";
// Refers to the listing_sale alias, so it only works in a query that includes with_sales_join. A
// row with a nonzero transactionid never matches, because the subquery requires its own
// transactionid to be 0 or NULL.
constexpr char has_sales[] = "listing_sale.rowid IS NOT NULL";
// The same test without the join, for a query whose condition names the
// seller's columns unqualified.
constexpr char has_sales_unjoined[] =
    "(IFNULL(seller.transactionid, 0) = 0 AND EXISTS (SELECT 1 FROM seller AS sale WHERE sale.item = seller.item "
    "AND sale.username = seller.username AND sale.transactionid <> 0))";

// A seller column as the profit reports read it, given the test for a
// listing row with sales.
ColumnSql sales_column(const char* has)
{
    // Gives joined_columns its rewriter. E.g. for price it yields CASE WHEN <test> THEN 0 ELSE
    // seller."price" END, so a listing row with sales adds nothing to buyer totals that its sales
    // already carry.
    return [has](const QString& name, const QString& plain) {
        static const QSet<QString> sold{QStringLiteral("price"), QStringLiteral("ship_cost"), QStringLiteral("insure_cost"),
                                        QStringLiteral("total_tax"), QStringLiteral("quantity"), QStringLiteral("quantity_sold")};
        const QString lower = name.toLower();
        // Compared in lower case, so the column's declared case does not matter.
        if (sold.contains(lower))
            return QStringLiteral("CASE WHEN %1 THEN 0 ELSE %2 END").arg(QLatin1String(has), plain);
        // Its own cost left empty still nets its fees out of the profit.
        if (lower == u"cost")
            return QStringLiteral("CASE WHEN %1 THEN IFNULL(%2, 0) ELSE %2 END").arg(QLatin1String(has), plain);
        // Fees and every other column pass through unchanged, so the listing row still contributes
        // its fees.
        return plain;
    };
}

// The seller columns of a profit report, then the mark the layouts count by.
QString sales_columns(db::Database& db, const QString& second, const char* has = has_sales)
{
    // The mark is 1 for a listing row with sales, so a count can leave those rows out. E.g. the
    // combined query's Count(*) - Sum(mark) turns 3 rows, one of them such a listing, into 2.
    return joined_columns(db, QStringLiteral("seller"), second, sales_column(has)) +
           QStringLiteral(", CASE WHEN %1 THEN 1 ELSE 0 END AS %2").arg(QLatin1String(has), listing_of_sales_field());
}

SqlCondition seller_period(const ReportValues& v, bool priced)
{
    // The period's two bounds are bound first and the account is appended after them, which
    // matches the order of the three placeholders. Without `priced`, a reserve-met row stays
    // whatever its price.
    SqlCondition c{QStringLiteral("seller.\"End\" >= ? AND seller.\"End\" <= ? AND seller.username = ?"), period(v)};
    c.values << v.account;
    // A listing row with sales of its own stays for its fees, whatever its price.
    c.sql += priced ? QStringLiteral(" AND (seller.Price > 0 OR NOT %1) AND seller.Reserve_met = 1").arg(QLatin1String(sale_rows_only))
                    : QStringLiteral(" AND seller.Reserve_met = 1");
    return c;
}

// A report over the rows of one table joined with their account's setup row.
struct Joined {
    QString table;
    // Builds the report's own condition from the values; joined puts the link to setup in front of
    // it.
    std::function<SqlCondition(const ReportValues&)> where;
    // A bare ORDER BY list, passed on to keyed_query as it stands.
    QString order;
    // A profit report's columns: listing rows with sales read as above.
    bool profit = false;
};

std::function<ReportQuery(const ReportValues&, db::Database&)> joined(Joined j)
{
    return [j](const ReportValues& v, db::Database& db) {
        SqlCondition w = j.where(v);
        // The link has no placeholder, so prefixing it keeps the condition's bound values in
        // order.
        w.sql = QStringLiteral("setup.Userid = %1.username AND ").arg(j.table) + w.sql;
        const QString setup = QStringLiteral("setup");
        // sales_columns always reads seller, and only the period sales entries, which are over
        // seller, set profit.
        const QString columns = j.profit ? sales_columns(db, setup) : joined_columns(db, j.table, setup);
        // The join must come directly after the table name and before ", setup", because it
        // attaches to seller: e.g. "seller LEFT JOIN seller AS listing_sale ON ..., setup".
        const QString from = QStringLiteral("%1%2, setup").arg(j.table, j.profit ? QLatin1String(with_sales_join) : QLatin1String());
        return report_query(keyed_query(columns, from, w, j.order, j.table));
    };
}

// Seller rows alone, as a profit report reads them.
std::function<ReportQuery(const ReportValues&, db::Database&)> over_seller(std::function<SqlCondition(const ReportValues&)> where, QString order)
{
    // No setup join here; the columns are rewritten and the listing_sale join is attached, so
    // has_sales and an order that uses it can be resolved.
    return [where, order](const ReportValues& v, db::Database& db) {
        return report_query(keyed_query(sales_columns(db, {}), QStringLiteral("seller") + QLatin1String(with_sales_join), where(v), order,
                                        QStringLiteral("seller")));
    };
}

// Seller rows as they stand: a listing row with sales prints its own figures.
std::function<ReportQuery(const ReportValues&, db::Database&)> plain_seller(std::function<SqlCondition(const ReportValues&)> where,
                                                                          QString order)
{
    return [where, order](const ReportValues& v, db::Database& db) {
        // No join and no rewriting, so a listing row with sales shows its own price and
        // quantities.
        return report_query(keyed_query(joined_columns(db, QStringLiteral("seller"), {}), QStringLiteral("seller"), where(v), order,
                                        QStringLiteral("seller")));
    };
}

std::function<RecordsQuery(const ReportValues&)> records(std::function<SqlCondition(const ReportValues&)> where, QString order)
{
    // An empty order gives no ORDER BY at all; e.g. "Payment DESC" becomes "ORDER BY Payment
    // DESC".
    const QString order_sql = order.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + order;
    return [where, order_sql](const ReportValues& v) { return RecordsQuery{where(v), order_sql}; };
}

CatalogueEntry heading(QString status, std::optional<bool> frame)
{
    CatalogueEntry e;
    e.status_text = std::move(status);
    e.date_frame = frame;
    return e;
}

// Yes/no fields hold 1 where the old book held True as -1: its ascending
// order listed True first, so each sort on one is turned round.
const QString by_payment = QStringLiteral("seller.Payment DESC");
// %1 is filled with the table name at each use, e.g. "seller" or "Bidder".
const QString contact_order = QStringLiteral("%1.Contact ASC, %1.Response ASC, %1.Payment ASC, %1.status_date ASC");

std::vector<CatalogueEntry> build()
{
    // Sized to the 25 tree entries, and every index is filled below, headings included.
    std::vector<CatalogueEntry> c(25);
    c[0] = heading(QStringLiteral("nothing"), false);
    c[1] = heading(QStringLiteral("accounting"), false);
    c[11] = heading({}, false);
    c[14] = heading({}, false);
    c[19] = heading({}, false);
    c[22] = heading({}, true);

    auto buyer_sales = [](const ReportValues& v) {
        // What the buyer bought: never a multi-quantity listing's own row.
        return SqlCondition{QStringLiteral("seller.Email = ? AND seller.Completed = 1 AND seller.Reserve_met = 1 AND ") +
                                QLatin1String(sale_rows_only),
                            {v.buyer_email}};
    };
    // 2 is the invoice and 3 the statement. They share a layout, and only the invoice stamps rows
    // and pins them.
    for (int i : {2, 3}) {
        CatalogueEntry& e = c[size_t(i)];
        e.layout = QStringLiteral("invoice");
        e.status_text = i == 2 ? QStringLiteral("Print Invoice") : QStringLiteral("Print Statement");
        e.date_frame = false;
        e.no_bids_refusal = QStringLiteral("Can't print invoice with no bids");
        e.no_rows_refusal = i == 2 ? QStringLiteral("No invoice printed: this buyer has no completed sale with its reserve met "
                                                     "stamped today")
                                   : QStringLiteral("No statement printed: this buyer has no completed sale with its reserve met");
        e.stamps_status_date = i == 2;
        // Widths and left positions are in twips. The statement's longer title gets 5500, and its
        // userid moves to 5600 to match.
        e.adjustments = {{Kind::Width, QStringLiteral("lblReportTitle"), {}, i == 2 ? 3900.0 : 5500.0},
                         {Kind::Text, QStringLiteral("lblReportTitle"),
                          i == 2 ? QStringLiteral("Auction Invoice from user id:") : QStringLiteral("Auction Statement/Invoice from user id:"), 0},
                         {Kind::Left, QStringLiteral("txtUserid"), {}, i == 2 ? 4000.0 : 5600.0}};
        // The invoice bills the rows stamped today as it runs: a page shown
        // or printed later holds them, whatever is stamped since.
        const auto stamped_today = [buyer_sales](const ReportValues& v) {
            SqlCondition w = buyer_sales(v);
            w.sql += QStringLiteral(" AND date(seller.Status_date) = ?");
            w.values << v.today.toString(Qt::ISODate);
            return w;
        };
        if (i == 2)
            e.pinned_rows = [stamped_today](const ReportValues& v, db::Database& db) {
                const SqlCondition w = stamped_today(v);
                QList<qint64> rows;
                for (const db::Record& r : db.rows(QStringLiteral("SELECT seller.rowid FROM seller WHERE ") + w.sql, w.values))
                    rows << r.value_at(0).toLongLong();
                return rows;
            };
        e.query = joined({QStringLiteral("seller"),
                          [buyer_sales, stamped_today, i](const ReportValues& v) {
                              if (i != 2)
                                  return buyer_sales(v);
                              // With no pinned rows, the date test decides which rows are today's.
                              if (!v.pinned_rows)
                                  return stamped_today(v);
                              // With pinned rows, the buyer test still applies and the rowid list
                              // replaces the date test. E.g. rows 7 and 9 give "seller.rowid IN
                              // (?,?)" bound to 7 and 9.
                              SqlCondition w = buyer_sales(v);
                              QStringList marks;
                              for (const qint64 row : *v.pinned_rows) {
                                  marks << QStringLiteral("?");
                                  w.values << row;
                              }
                              // An empty list gives IN (NULL), which matches no row.
                              w.sql += QStringLiteral(" AND seller.rowid IN (%1)").arg(marks.isEmpty() ? QStringLiteral("NULL") : marks.join(u','));
                              return w;
                          },
                          by_payment});
        e.records = RecordsRule::Set;
        // The record set follows every completed, reserve-met sale of the buyer, without the
        // stamp-date test.
        e.records_query = records(buyer_sales, QStringLiteral("Payment DESC"));
    }

    const std::array<QString, 4> sales_status{QStringLiteral("Sales between 2 dates - Full Report"),
                                              QStringLiteral("Sales between 2 dates - Summary Report"),
                                              QStringLiteral("Sales between 2 dates - Full Report (includes no bids)"),
                                              QStringLiteral("Sales between 2 dates - Summary Report (includes no bids)")};
    // 4 and 5 are the full and summary reports, and 6 and 7 the same with no-bid rows. All four
    // use one layout, and the summaries hide the Detail section and its labels.
    for (int i = 4; i <= 7; ++i) {
        CatalogueEntry& e = c[size_t(i)];
        e.layout = QStringLiteral("sale2datesfull");
        e.status_text = sales_status[size_t(i - 4)];
        e.date_frame = true;
        e.landscape = true;
        e.uses_period = true;
        if (i == 5 || i == 7)
            e.adjustments = {{Kind::HideSection, QStringLiteral("Detail"), {}, 0},
                             {Kind::HideControl, QStringLiteral("Label13"), {}, 0},
                             {Kind::HideControl, QStringLiteral("Label1"), {}, 0},
                             {Kind::HideControl, QStringLiteral("Label2"), {}, 0},
                             // No line shows an end date.
                             {Kind::HideControl, QStringLiteral("Label4"), {}, 0},
                             {Kind::Text, QStringLiteral("lblReportTitle"), QStringLiteral("Sales Report for Period (Summary)"), 0}};
        // Entries 6 and 7 drop the price test, so reserve-met rows without a positive price are
        // kept as well.
        const bool priced = i <= 5;
        auto where = [priced](const ReportValues& v) { return seller_period(v, priced); };
        // rowid settles rows with the same End, so the order is fixed from one page to the next.
        e.query = joined({QStringLiteral("seller"), where, QStringLiteral("seller.\"End\", seller.rowid"), true});
        e.records = RecordsRule::Set;
        e.records_query = records(where, QStringLiteral("\"End\""));
    }

    auto account_sales = [](const ReportValues& v) {
        // Neither Completed nor price is tested, so every reserve-met row of the account can rank.
        return SqlCondition{QStringLiteral("seller.username = ? AND seller.Reserve_met = 1"), {v.account}};
    };
    // A listing row with sales ranks with its best sale, just after it, so
    // its fees fall in that sale's group.
    const QString top_order = QStringLiteral(
        "IFNULL((SELECT MAX(sale.Price) FROM seller AS sale WHERE %1 AND sale.item = seller.item "
        "AND sale.username = seller.username AND sale.transactionid <> 0), seller.Price) DESC, %2, seller.item, %1")
                                  .arg(QLatin1String(has_sales), db::in_language_order(QStringLiteral("seller.Title")));
    // For a listing row with sales, the subquery gives the price of its best sale, and for any
    // other row it gives NULL, so the row's own Price is used. Ties then go by title, item, and
    // finally the has_sales test (0 before 1), which puts the listing row directly after its
    // matching sale.
    c[8].layout = QStringLiteral("profit100");
    c[8].status_text = QStringLiteral("Top 100 Sales");
    c[8].date_frame = false;
    // over_seller includes the listing_sale join that top_order's has_sales test needs.
    c[8].query = over_seller(account_sales, top_order);
    c[8].records = RecordsRule::Set;
    c[8].records_query = records(account_sales, QStringLiteral("Price DESC"));

    c[9].layout = QStringLiteral("profit100combined");
    c[9].status_text = QStringLiteral("Top 100 Sales");
    c[9].date_frame = false;
    // The per-row query, with its rewritten columns, becomes the inner table named seller. Its
    // bound values pass through unchanged because the outer SQL adds none.
    c[9].query = [account_sales](const ReportValues& v, db::Database& db) {
        // Rows are grouped by title under FOLDED collation and by user. The site, bulk-list site
        // and currency of each row are concatenated as "a/b/c" triples for summed_sites to read
        // back.
        const ReportQuery rows = over_seller(account_sales, QStringLiteral("seller.rowid"))(v, db);
        return ReportQuery{QStringLiteral(
            "SELECT seller.Title, seller.username, Sum(Price) AS Sum_Of_Price, Count(*) - Sum(%1) AS Count_Of_Seller, Sum(Cost) AS SumOfCost, "
            "Sum(actual_insure_cost) AS SumOfInsure, Sum(actual_total_tax) AS SumOftax, Sum(fee_insertion) AS SumOffee_insertion, "
            "Sum(fee_credit_insertion) AS SumOffee_credit_insertion, Sum(fee_final_value) AS SumOffee_final_value, "
            "Sum(fee_final_value_fixed) AS SumOffee_final_value_fixed, Sum(fee_gallery) AS SumOffee_gallery, "
            "Sum(fee_featured_plus) AS SumOffee_featured_plus, Sum(fee_10day) AS SumOffee_10day, Sum(fee_picture) AS SumOffee_picture, "
            "Sum(fee_nosale_credit) AS SumOffee_nosale_credit, Sum(fee_picturepack) AS SumOffee_picturepack, "
            "Sum(fee_reserve) AS SumOffee_reserve, Sum(fee_reserve_credit) AS SumOffee_reserve_credit, Sum(fee_bold) AS SumOffee_bold, "
            "Sum(fee_highlight) AS SumOffee_highlight, Sum(fee_home) AS SumOffee_home, Sum(actual_ship_cost) AS SumOfShip_cost, "
            "Sum(fee_bin) AS SumOffee_bin, Sum(fee_scheduled) AS Sumoffee_scheduled, Sum(fee_Gift_Services) AS Sumoffee_Gift_Services, "
            "Sum(fee_Listing_Designer) AS Sumoffee_Listing_Designer, Sum(actual_other_cost) AS SumOf_othercost, "
            "Sum(ship_cost) AS SumOfbuyerShip_cost, Sum(insure_cost) AS SumOfbuyerInsure, Sum(total_tax) AS SumOfbuyertax, "
            "group_concat(DISTINCT IFNULL(seller.siteid, '') || '/' || IFNULL(seller.Bulk_list_siteid, '') || '/' || IFNULL(seller.currency, '')) AS %3 "
            "FROM (%2) AS seller GROUP BY seller.Title COLLATE FOLDED, seller.username "
            "ORDER BY Sum(seller.Price) DESC").arg(listing_of_sales_field(), rows.sql, summed_sites_field()), rows.values};
    };
    c[9].records = RecordsRule::Cleared;

    // The same price rule as the priced period reports, limited to one title of the account
    // compared under FOLDED collation.
    auto one_title = [](const ReportValues& v) {
        return SqlCondition{QStringLiteral("seller.username = ? AND seller.Title = ? COLLATE FOLDED AND seller.Completed = 1 "
                                           "AND seller.Reserve_met = 1 AND (seller.Price > 0 OR NOT ") +
                                QLatin1String(sale_rows_only) + QLatin1Char(')'),
                            {v.account, v.title}};
    };
    c[10].layout = QStringLiteral("sale2datesfull");
    c[10].status_text = QStringLiteral("Sales for Single Item");
    c[10].date_frame = false;
    c[10].landscape = true;
    // No period applies, so the date labels and fields of the shared layout are hidden and the
    // title is replaced.
    c[10].adjustments = {{Kind::Text, QStringLiteral("Label16"), QStringLiteral("Items Listed"), 0},
                         {Kind::HideControl, QStringLiteral("Label14"), {}, 0},
                         {Kind::HideControl, QStringLiteral("Label15"), {}, 0},
                         {Kind::HideControl, QStringLiteral("date1"), {}, 0},
                         {Kind::HideControl, QStringLiteral("date2"), {}, 0},
                         {Kind::Text, QStringLiteral("lblReportTitle"), QStringLiteral("Sales for Single Item"), 0}};
    // Newest first, with rowid settling rows that ended at the same time.
    c[10].query = over_seller(one_title, QStringLiteral("seller.\"End\" DESC, seller.rowid"));
    c[10].records = RecordsRule::Set;
    c[10].records_query = records(one_title, QStringLiteral("\"End\" DESC"));

    auto one_item = [](const ReportValues& v) { return SqlCondition{QStringLiteral("seller.item = ?"), {v.item}}; };
    c[12].layout = QStringLiteral("auction_detail");
    c[12].status_text = QStringLiteral("Print Auction Details");
    c[12].date_frame = false;
    c[12].landscape = true;
    // plain_seller, so a listing row shows its own figures on the detail print.
    c[12].query = plain_seller(one_item, QStringLiteral("seller.rowid"));
    c[12].records = RecordsRule::Set;
    c[12].records_query = records(one_item, {});

    // Trans_comp = 0 keeps sales still to be sent; unlike buyer_sales, there is no reserve test.
    auto open_sales = [](const ReportValues& v) {
        return SqlCondition{QStringLiteral("seller.Email = ? AND seller.Trans_comp = 0 AND seller.Completed = 1 AND ") +
                                QLatin1String(sale_rows_only),
                            {v.buyer_email}};
    };
    c[13].layout = QStringLiteral("maillabelreport");
    c[13].status_text = QStringLiteral("Print mailing label");
    c[13].date_frame = false;
    c[13].no_bids_refusal = QStringLiteral("Can't print mailing label with no bids");
    c[13].no_rows_refusal = QStringLiteral("No mailing label printed: this buyer has no completed sale still to be sent");
    c[13].query = joined({QStringLiteral("seller"), open_sales, by_payment});
    c[13].records = RecordsRule::Set;
    c[13].records_query = records(open_sales, QStringLiteral("Payment DESC"));

    auto incomplete = [](const QString& table) {
        // Built per table, because seller and Bidder use the same column names and each condition
        // must be qualified by its own table.
        return [table](const ReportValues& v) {
            return SqlCondition{QStringLiteral("%1.Completed = 1 AND %1.Trans_comp = 0 AND %1.username = ?").arg(table), {v.account}};
        };
    };
    // What buyers owe: the sales, never a multi-quantity listing's own row.
    auto incomplete_sales = [incomplete](const ReportValues& v) {
        SqlCondition w = incomplete(QStringLiteral("seller"))(v);
        w.sql += QStringLiteral(" AND ") + QLatin1String(sale_rows_only);
        return w;
    };
    c[15].layout = QStringLiteral("contactsummary_1");
    c[15].status_text = QStringLiteral("Contact Summary -  All Incomplete Aucions");
    c[15].date_frame = false;
    c[15].landscape = true;
    c[15].query = joined({QStringLiteral("seller"), incomplete_sales, contact_order.arg(QStringLiteral("seller"))});
    c[15].records = RecordsRule::Set;
    c[15].records_query = records(incomplete_sales, QStringLiteral("Contact ASC, Response ASC, Payment ASC, status_date ASC"));

    auto ended = [](const ReportValues& v) {
        return SqlCondition{QStringLiteral("seller.Completed = 1 AND seller.username = ? AND ") + QLatin1String(sale_rows_only), {v.account}};
    };
    c[16].layout = QStringLiteral("days_ended");
    c[16].status_text = QStringLiteral("Days Since Auction Ended - All Auctions");
    c[16].date_frame = false;
    c[16].landscape = true;
    // 16 and 17 share a layout, and only 16 shows the gftitle section, matching its title-first
    // order.
    c[16].adjustments = {{Kind::ShowSection, QStringLiteral("gftitle"), {}, 0}};
    c[16].query = joined({QStringLiteral("seller"), ended, db::in_language_order(QStringLiteral("seller.Title")) + QStringLiteral(" ASC, seller.\"End\" ASC")});
    c[16].records = RecordsRule::Set;
    c[16].records_query = records(ended, db::in_language_order(QStringLiteral("Title")) + QStringLiteral(" ASC, \"End\" ASC"));

    c[17].layout = QStringLiteral("days_ended");
    c[17].status_text = QStringLiteral("Days Since Auction Ended - Transactions in Progress");
    c[17].date_frame = false;
    c[17].landscape = true;
    c[17].adjustments = {{Kind::HideSection, QStringLiteral("gftitle"), {}, 0}};
    c[17].query = joined({QStringLiteral("seller"), incomplete_sales, QStringLiteral("seller.\"End\" ASC")});
    c[17].records = RecordsRule::Set;
    c[17].records_query = records(incomplete_sales, QStringLiteral("\"End\" ASC"));

    auto feedback_due = [](const ReportValues& v) {
        // Feedback is left for a sale: a multi-quantity listing's own row has no buyer to leave it for.
        return SqlCondition{QStringLiteral("seller.Completed = 1 AND seller.Trans_comp = 1 AND seller.Feedback = 0 AND seller.Price > 0 "
                                           "AND seller.Reserve_met = 1 AND seller.username = ? AND ") + QLatin1String(sale_rows_only),
                            {v.account}};
    };
    c[18].layout = QStringLiteral("feedback");
    c[18].status_text = QStringLiteral("Feedback Not Sent");
    c[18].date_frame = false;
    c[18].landscape = true;
    c[18].adjustments = {{Kind::HideSection, QStringLiteral("gftitle"), {}, 0}};
    c[18].query = joined({QStringLiteral("seller"), feedback_due, QStringLiteral("seller.\"End\" DESC")});
    c[18].records = RecordsRule::Set;
    c[18].records_query = records(feedback_due, QStringLiteral("\"End\" DESC"));

    c[20].layout = QStringLiteral("contactsummary_2");
    c[20].status_text = QStringLiteral("Contact Summary -  All Incomplete Aucions");
    c[20].date_frame = false;
    c[20].landscape = true;
    // Bidder rows take the plain incomplete test; the listing-row test is written only for seller.
    c[20].query = joined({QStringLiteral("Bidder"), incomplete(QStringLiteral("Bidder")), contact_order.arg(QStringLiteral("Bidder"))});
    c[20].records = RecordsRule::Cleared;

    c[21].layout = QStringLiteral("feedback_bidder");
    c[21].status_text = QStringLiteral("Feedback Not Sent");
    c[21].date_frame = false;
    c[21].landscape = true;
    c[21].adjustments = {{Kind::HideSection, QStringLiteral("gftitle"), {}, 0}};
    c[21].query = joined({QStringLiteral("Bidder"),
                          [](const ReportValues& v) {
                              // Here the account is matched against Bidder.Id, and only paid rows
                              // with a price count.
                              return SqlCondition{QStringLiteral("Bidder.Completed = 1 AND Bidder.Trans_comp = 1 AND Bidder.Feedback = 0 "
                                                                 "AND Bidder.Payment = 1 AND Bidder.Price > 0 AND Bidder.Id = ?"),
                                                  {v.account}};
                          },
                          QStringLiteral("Bidder.\"End\" DESC")});
    c[21].records = RecordsRule::Cleared;

    // 23 and 24 each have their own layout, so neither needs adjustments.
    for (int i : {23, 24}) {
        CatalogueEntry& e = c[size_t(i)];
        e.layout = i == 23 ? QStringLiteral("purch2datesfull") : QStringLiteral("purch2datessum");
        e.status_text = i == 23 ? QStringLiteral("Purchases between 2 dates - Full Report") : QStringLiteral("Purchases between 2 dates - Summary Report");
        e.date_frame = true;
        e.landscape = true;
        e.uses_period = true;
        e.query = joined({QStringLiteral("Bidder"),
                          [](const ReportValues& v) {
                              // The period bounds are bound first and the account third; username
                              // = Id keeps only the rows where those two columns agree.
                              SqlCondition w{QStringLiteral("Bidder.\"End\" >= ? AND Bidder.\"End\" <= ? AND Bidder.username = ? "
                                                            "AND Bidder.Price > 0 AND Bidder.Completed = 1 AND Bidder.username = Bidder.Id"),
                                             period(v)};
                              w.values << v.account;
                              return w;
                          },
                          QStringLiteral("Bidder.\"End\"")});
        e.records = RecordsRule::Cleared;
    }
    return c;
}

}

ReportQuery report_query(KeyedQuery k)
{
    // Moves every part of the keyed query, including its resume keys and row limits, so the paged
    // layout can pick up a later page from them.
    ReportQuery q(std::move(k.sql), std::move(k.values));
    q.resume_from = std::move(k.resume_from);
    q.resume_keys = std::move(k.resume_keys);
    q.rows_among = std::move(k.rows_among);
    return q;
}

void ReportQuery::set_into(report::Report& layout) const
{
    // Called on each new layout instance before it runs, so every page is laid out from the same
    // SQL and values.
    layout.query_sql = sql;
    layout.query_values = values;
    layout.resume_from = resume_from;
    layout.resume_keys = resume_keys;
    layout.rows_among = rows_among;
}

bool finds_rows(db::Database& db, const ReportQuery& query)
{
    // Wrapped in EXISTS, so the check stops at the first row, and the query's values bind in their
    // own order.
    return db.scalar(QStringLiteral("SELECT EXISTS (%1)").arg(query.sql), query.values).toBool();
}

const CatalogueEntry* catalogue_entry(int node)
{
    // Built once on the first call; an index outside 0..24 returns null rather than throwing.
    static const std::vector<CatalogueEntry> entries = build();
    if (node < 0 || node >= int(entries.size()))
        return nullptr;
    return &entries[size_t(node)];
}

std::vector<std::array<QVariant, 3>> summed_sites(const QVariant& value)
{
    std::vector<std::array<QVariant, 3>> rows;
    // A missing or empty part becomes a null QVariant, so the layout can tell "no value" apart
    // from text.
    const auto part = [](const QList<QStringView>& parts, qsizetype i) {
        return i < parts.size() && !parts[i].isEmpty() ? QVariant(parts[i].toString()) : QVariant();
    };
    // E.g. "3//x,4/5/y" gives {"3", null, "x"} and {"4", "5", "y"}, while a piece with fewer than
    // two parts is skipped.
    for (const QStringView row : QStringView(value.toString()).split(u',', Qt::SkipEmptyParts)) {
        const QList<QStringView> parts = row.split(u'/');
        if (parts.size() < 2)
            continue;
        rows.push_back({part(parts, 0), part(parts, 1), part(parts, 2)});
    }
    return rows;
}

ReportQuery seller_rows_as_sold(db::Database& db, const db::SqlCondition& where, const QString& order)
{
    // Uses the unjoined test, so the grid's condition, which names seller's columns unqualified,
    // can be used as is with FROM seller.
    return report_query(keyed_query(sales_columns(db, {}, has_sales_unjoined), QStringLiteral("seller"), where, order, QStringLiteral("seller")));
}

}
