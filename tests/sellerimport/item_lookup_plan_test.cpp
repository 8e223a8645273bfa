/*
 * Checks that each statement the program runs to find a row by item number is planned by SQLite as
 * an index search and not as a table scan. A StatementLog hooks SQLite's statement trace on the
 * book's connection while one import path runs and keeps the SQL text of each statement.
 * item_lookups then picks out those whose condition tests item, plan_of prepares EXPLAIN QUERY
 * PLAN for each, and expect_item_search reads the plan step by step. The second test plans fixed
 * statement texts and a report query directly, with no tracing, against the same seeded book.
 */
#include "qstring_printer.h"
#include "import_fixture.h"
#include "buyerimport/account_fee_writer.h"
#include "buyerimport/buying_list_rows.h"
#include "ebayapi/get_myebay_buying_call.h"
#include "reports/report_catalogue.h"
#include "sellerimport/item_refresh.h"
#include "sellerimport/listing_rows.h"
#include "sellerimport/sale_rows.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <functional>
#include <sqlite3.h>

using namespace gavelry;

namespace {

// Reaches the raw sqlite3 handle through the Qt driver: for the SQLite driver the handle variant's
// data is a sqlite3 pointer, so constData is read as a pointer to that pointer.
sqlite3* native(db::Database& db)
{
    return *static_cast<sqlite3* const*>(db.connection().driver()->handle().constData());
}

// The statements the program runs on the book while it lives, as written
// (placeholders, not values).
class StatementLog {
public:
    // Registers noted as the statement trace with this as its context. A connection has one such
    // trace, so a second live log on the same book would replace this one.
    explicit StatementLog(db::Database& db) : db_(native(db))
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementLog::noted, this);
    }
    // Unhooks the trace so SQLite never calls back into a destroyed log. Copying is deleted
    // because the registered context is this object's address.
    ~StatementLog() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // Those whose condition looks a row up by its item number.
    QStringList item_lookups() const
    {
        // Matches a where, then anything, including newlines, then the word item followed by = or
        // in (. Case is ignored, so Item and Bidder.Item match, and so does an item test inside an
        // OR.
        static const QRegularExpression by_item(QStringLiteral("\\bwhere\\b.*\\bitem\\s*(=|in\\s*\\()"),
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::DotMatchesEverythingOption);
        QStringList out;
        // A repeated write runs the same text again; each distinct text is kept once, in order of
        // first use, so it is planned once.
        for (const QString& sql : statements_)
            if (by_item.match(sql).hasMatch() && !out.contains(sql))
                out << sql;
        return out;
    }

private:
    // For SQLITE_TRACE_STMT the third argument is the prepared statement, and sqlite3_sql gives
    // its text with placeholders, not the bound values.
    static int noted(unsigned, void* self, void* statement, void*)
    {
        static_cast<StatementLog*>(self)->statements_ << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    }

    // Borrowed handle of the traced connection; the log does not close it.
    sqlite3* db_;
    // Every traced statement in order, repeats included.
    QStringList statements_;
};

// SQLite's plan for a statement, one line per step, its values left unbound.
QString plan_of(db::Database& db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    // Placeholders stay unbound, so the plan is the one SQLite picks for any value.
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    if (sqlite3_prepare_v2(native(db), text.constData(), -1, &st, nullptr) != SQLITE_OK)
        return QStringLiteral("not prepared: ") + QString::fromUtf8(sqlite3_errmsg(native(db)));
    QStringList steps;
    while (sqlite3_step(st) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return steps.join(u'\n');
}

// Every search of the plan goes by rowid or by item number in the item index,
// and no table is scanned.
void expect_item_search(db::Database& db, const QString& sql, const char* index)
{
    const QString plan = plan_of(db, sql);
    // The step must search the named index with item as its first constrained column. For example,
    // SEARCH seller USING INDEX seller_item (item=?) counts, while an index on another leading
    // column does not.
    const QRegularExpression by_item(QStringLiteral("^SEARCH \\w+ USING (COVERING )?INDEX %1 \\(item=").arg(QLatin1String(index)));
    int searches_by_item = 0;
    for (const QString& step : plan.split(u'\n')) {
        if (by_item.match(step).hasMatch())
            ++searches_by_item;
        else if (!step.startsWith(QLatin1String("SCAN json_each VIRTUAL TABLE"))) {  // the page's own list of items
            // A SCAN fails, and so does a SEARCH on anything but the rowid. Steps such as a temp
            // b-tree for ORDER BY pass.
            EXPECT_FALSE(step.startsWith(QLatin1String("SCAN ")) ||
                         (step.startsWith(QLatin1String("SEARCH ")) && !step.contains(QLatin1String("INTEGER PRIMARY KEY"))))
                << sql.toStdString() << "\n" << plan.toStdString();
        }
    }
    // At least one step must be an item search. A plan that only searches by rowid therefore
    // fails.
    EXPECT_GT(searches_by_item, 0) << sql.toStdString() << "\n" << plan.toStdString();
}

// Every item lookup of the program, each on a book with the full schema and
// all its indexes (the report indexes lead with the account and serve an
// order: a lookup planned on one walks all the account's rows).
class ItemLookupPlans : public test::ImportTest {
protected:
    // Forty rows with item numbers 110000000100 to 110000000139 alternate between the two
    // accounts. Every fourth row, starting at i = 1, carries a transaction id of 7000 + i, for
    // example 7001 and 7005. Ends spread over nine days. One transaction commits them together.
    ItemLookupPlans()
    {
        // Rows enough of the two accounts that a plan is not a tie.
        db::Transaction tx(book.db());
        for (int i = 0; i < 40; ++i)
            add_row(QStringLiteral("item, username, site, transactionid, Title, Price, \"End\", email"),
                    {QString::number(110000000100LL + i), i % 2 ? QStringLiteral("alice") : QStringLiteral("brookside_attic"),
                     QStringLiteral("eBay"), i % 4 == 1 ? 7000 + i : 0,
                     QStringLiteral("Victorian brass carriage clock with key, working 8-day movement, lot %1").arg(i), 10000,
                     QStringLiteral("2026-12-0%1 10:00:00").arg(1 + i % 9), QStringLiteral("carol.whitfield@example.com")});
        tx.commit();
    }

    // Its item number matches the seeded row for i = 1, which belongs to the account the sale
    // writer is given below.
    static sellerimport::SaleTransaction sale()
    {
        sellerimport::SaleTransaction t;
        t.item = QStringLiteral("110000000101");
        t.title = QStringLiteral("Victorian brass carriage clock with key");
        t.start = QDateTime(QDate(2026, 12, 1), QTime(23, 0));
        t.end = QDateTime(QDate(2026, 12, 8), QTime(1, 0));
        t.listing_type = QStringLiteral("9");
        t.price = core::Money::from_cents(1000);
        t.transaction_id = 7101;
        t.quantity = 1;
        t.buyer_email = QStringLiteral("carol.whitfield@example.com");
        t.buyer_id = QStringLiteral("carol_w");
        return t;
    }

    // Only item and title are set; every other field keeps its default.
    static sellerimport::ListedItem listed(const QString& item)
    {
        sellerimport::ListedItem l;
        l.item = item;
        l.title = QStringLiteral("Victorian brass carriage clock with key");
        return l;
    }

    // Its item number is not among the seeded seller rows.
    static ebayapi::BuyingItem bought()
    {
        ebayapi::BuyingItem e;
        e.item.item_id = QStringLiteral("120000000007");
        e.item.title = QStringLiteral("Tin robot, wind-up, 1950s, with box");
        e.item.listing_type = QStringLiteral("Chinese");
        e.item.start_time = QStringLiteral("2026-12-10 12:00:00");
        e.item.end_time = QStringLiteral("2026-12-14 12:00:00");
        e.item.current_price = core::Money::from_cents(1250);
        return e;
    }

    // Fixed clock handed to the writers, so their time stamps do not depend on the real time.
    const QDateTime now{QDate(2026, 12, 12), QTime(12, 0)};
};

TEST_F(ItemLookupPlans, EachLookupRunByTheProgramSearchesTheItemIndex)
{
    // name labels failures, run performs one import path, and index is the index that each of its
    // item lookups must search.
    struct Road {
        const char* name;
        std::function<void()> run;
        const char* index;
    };
    const Road roads[] = {
        {"a fee entry's row (Import Auction Fees)",
         [&] {
             buyerimport::AccountFeeWriter writer(book.db(), QStringLiteral("alice"), QStringLiteral("2026-12-12 12:00:00"));
             // A single entry without prefetch takes the per-row lookup path.
             writer.apply({QStringLiteral("900001"), QStringLiteral("110000000101"), 1, core::Money::from_cents(35), {}});
         },
         "seller_item"},
        {"the rows of a page of fee entries (Import Auction Fees)",
         [&] {
             buyerimport::AccountFeeWriter writer(book.db(), QStringLiteral("alice"), QStringLiteral("2026-12-12 12:00:00"));
             const std::vector<buyerimport::AccountEntry> page{
                 {QStringLiteral("900002"), QStringLiteral("110000000103"), 1, core::Money::from_cents(35), {}},
                 {QStringLiteral("900003"), QStringLiteral("110000000105"), 5, core::Money::from_cents(240), {}}};
             // Prefetching the page before applying its entries exercises the batch lookup as well
             // as the per-entry one.
             writer.prefetch(page);
             for (const auto& e : page)
                 writer.apply(e);
         },
         "seller_item"},
        {"a sale's row (Import Sales)",
         [&] { sellerimport::SaleRowWriter(book.db(), QStringLiteral("alice"), QStringLiteral("eBay"), now).write(sale()); },
         "seller_item"},
        {"a listing's row, alone (Import Listings)",
         [&] {
             sellerimport::ListingRowWriter writer(book.db(), QStringLiteral("alice"), QStringLiteral("eBay"), now, 0);
             writer.write(listed(QStringLiteral("110000000103")));
         },
         "seller_item"},
        {"the listing rows of a page (Import Listings)",
         [&] {
             sellerimport::ListingRowWriter writer(book.db(), QStringLiteral("alice"), QStringLiteral("eBay"), now, 0);
             const std::vector<sellerimport::ListedItem> page{listed(QStringLiteral("110000000105")),
                                                              listed(QStringLiteral("110000000107"))};
             writer.prefetch(page);
             for (const auto& l : page)
                 writer.write(l);
         },
         "seller_item"},
        {"the listing row of the current auction (Refresh Item)",
         [&] {
             // Refresh Item works on the seller view's current row. The item is offered by the
             // fake service, the view is filtered and positioned on the row, and then the refresh
             // runs.
             production.add_items({{.item_id = "110000000111", .title = "Victorian brass carriage clock with key",
                                    .listing_type = "FixedPriceItem", .current_price = "40.00", .quantity = 2}});
             views.auction_filter();
             const qint64 rowid =
                 book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = '110000000111'")).toLongLong();
             ASSERT_TRUE(views.seller().move_to_rowid(rowid));
             sellerimport::import_seller_getitem_API(ctx(), credentials);
         },
         "seller_item"},
        {"a bought item's row (Import Buying)",
         [&] {
             buyerimport::BuyerRowWriter writer(book.db(), QStringLiteral("alice"), QStringLiteral("eBay"), now, 0);
             // The same item is written twice; its repeated statements are logged once each by
             // item_lookups.
             writer.write(bought(), buyerimport::watch_list_values());
             writer.write(bought(), buyerimport::watch_list_values());
         },
         "Bidder_item"},
    };
    for (const Road& road : roads) {
        // Puts the road's name on every failure raised in this iteration.
        SCOPED_TRACE(road.name);
        QStringList lookups;
        {
            StatementLog log(book.db());
            road.run();
            lookups = log.item_lookups();
        }
        // An empty list means the path ran no item lookup that the pattern recognises, which is
        // treated as a failure rather than a pass.
        ASSERT_FALSE(lookups.isEmpty());
        for (const QString& sql : lookups)
            expect_item_search(book.db(), sql, road.index);
    }
}

// The lookups of the reports, the letters and the views, as they are written there.
TEST_F(ItemLookupPlans, TheLookupsOfReportsLettersAndViewsSearchAnIndex)
{
    reports::ReportValues v;
    v.account = QStringLiteral("alice");
    v.item = QStringLiteral("110000000101");
    // Print Auction Details.
    expect_item_search(book.db(), reports::catalogue_entry(12)->query(v, book.db()).sql, "seller_item");

    struct Case {
        const char* sql;
        const char* index;
    };
    // These texts are planned as written here, not traced, so they must be kept in step with the
    // statements in the sources named beside them.
    const Case cases[] = {
        // Remove All Fees (views/auction_delete.cpp).
        {"UPDATE seller SET fee_ref_no = ?, fee_insertion = ? WHERE rowid = ? OR (item = ? AND username = ?)", "seller_item"},
        // The letter's first auction back in the view (mail/widgets/send_now_wiring.cpp).
        {"SELECT rowid FROM seller WHERE item = ?", "seller_item"},
        {"SELECT rowid FROM Bidder WHERE item = ?", "Bidder_item"},
        // The envelope (reports/record_print.cpp).
        {"SELECT DISTINCT Bidder.Name, Bidder.Address FROM Bidder WHERE Bidder.Item = ? AND Bidder.Trans_comp = 0", "Bidder_item"},
        // Refresh of a bought item (buyerimport/bidder_item_import.cpp, buying_list_rows.cpp).
        {"SELECT rowid, Contact, \"End\" FROM Bidder WHERE item = ? AND Duplicated = 0 AND username = ? ORDER BY rowid LIMIT 2",
         "Bidder_item"},
        // The auctions a letter covers and the status log notes (letters/letter_composer.cpp,
        // mail/status_log_update.cpp, mail/bulk_mail_run.cpp): the buyer's rows, then the item.
        {"select rowid as row_id, item, Title, Comments, email as letter_email from seller where email = ? and item = ? order by rowid",
         "seller_email"},
        {"select rowid as row_id, item, Title, Comments, Seller_email as letter_email from Bidder where Seller_email = ? and item = ? "
         "order by rowid",
         "Bidder_seller_email"},
        {"SELECT rowid, email FROM seller WHERE item = ? AND email = ? LIMIT 1", "seller_email"},
        {"SELECT rowid, Seller_email FROM Bidder WHERE item = ? AND Seller_email = ? LIMIT 1", "Bidder_seller_email"},
        {"select rowid from seller where Item = ? and email = ? order by rowid limit 1", "seller_email"},
        {"select rowid from Bidder where Item = ? and Seller_email = ? order by rowid limit 1", "Bidder_seller_email"},
    };
    for (const Case& c : cases) {
        const QString plan = plan_of(book.db(), QString::fromLatin1(c.sql));
        // A looser check than expect_item_search: the named index must appear somewhere in the
        // plan. Lookups by e-mail and item may therefore lead with the e-mail index.
        EXPECT_TRUE(plan.contains(QStringLiteral("INDEX %1 (").arg(QLatin1String(c.index)))) << c.sql << "\n" << plan.toStdString();
        // The plan is one joined string, so the pattern anchors SCAN at its start or just after a
        // newline.
        EXPECT_FALSE(plan.contains(QRegularExpression(QStringLiteral("(^|\n)SCAN ")))) << c.sql << "\n" << plan.toStdString();
    }
}

}
