/*
 * Shared gtest fixture for the auction view tests. It empties the book's seller table, then fills
 * seller and Bidder rows of every kind for each of two accounts on two sites, all inside one
 * transaction. After the commit it builds an AuctionViews over the book's context and connects it
 * to a RecordingWindow, which turns each window request into a line of text so tests can check
 * which calls happened and in what order. show() drives the views the way list clicks would, and
 * items_shown() reads back the item column of whatever data control the views currently present.
 */
#pragma once

#include "support/temp_book.h"
#include "views/auction_views.h"
#include "views/views_window.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace gavelry::test {

// Records what the view handlers ask of the main window.
struct RecordingWindow : views::ViewsWindow {
    void change_active_buttons() override { calls << "change_active_buttons"; }
    void add_remove_listbar_icons() override { calls << "add_remove_listbar_icons"; }
    int current_page() const override { return page; }
    // Every call is logged, but tab_refresh is logged only when the page really changes. For
    // example, from page 0: set 0 logs one line, and set 2 then logs two lines.
    void set_current_page(int p) override
    {
        calls << QStringLiteral("set_current_page %1").arg(p);
        if (p != page) {
            page = p;
            calls << "tab_refresh";
        }
    }
    void set_page_enabled(int p, bool enabled) override { calls << QStringLiteral("set_page_enabled %1 %2").arg(p).arg(enabled); }
    void tab_refresh() override { calls << "tab_refresh"; }
    void set_window_caption(const QString& c) override { caption = c; }
    void calculate_fee_display() override { calls << "calculate_fee_display"; }
    void format_amount_panels() override { calls << "format_amount_panels"; }

    // Ordered request log; each entry is a bare request name or the name followed by its
    // arguments.
    QStringList calls;
    int page = 0;
    QString caption;
};

// One auction of the fixture book; the item names it for the assertions.
struct FixtureRow {
    QString table;
    QString item;
    QString account;
    QString site;
    std::map<QString, QVariant> fields;
};

// A book with two accounts (one with an apostrophe), rows in every status on
// two sites, in both tables; each row's item reads account-site-kind.
class ViewsTest : public ::testing::Test {
protected:
    ViewsTest()
    {
        // A fixed US English locale keeps number and date text in assertions independent of the
        // machine running the tests.
        book.context().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // All deletes and inserts share one transaction, committed before AuctionViews is created,
        // so the views read the complete fixture on their first query.
        db::Transaction tx(book.db());
        // Only the seller table is cleared here; Bidder rows already in the book are left as they
        // are.
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        for (const QString& account : accounts())
            for (const QString& site : {QStringLiteral("eBay"), QStringLiteral("eBayUK")})
                add_rows(account, site);
        tx.commit();
        views = std::make_unique<views::AuctionViews>(book.context());
        views->set_window(&window);
        // The starting selection; show() overwrites userid and site for each view a test asks for.
        book.context().selection.userid = QStringLiteral("bob99");
    }

    static QStringList accounts() { return {QStringLiteral("bob99"), QStringLiteral("o'neil")}; }

    static QString item_of(const QString& account, const QString& site, const QString& kind)
    {
        // For example, ("bob99", "eBay", "prog") gives "bob99-eBay-prog", unique per table within
        // the fixture.
        return account + QLatin1Char('-') + site + QLatin1Char('-') + kind;
    }

    // Each call inserts eleven rows: six into seller and five into Bidder, one per entry of kinds.
    void add_rows(const QString& account, const QString& site)
    {
        // Prices in ten-thousandths; ends spread so that "newest end first" is the row order below.
        struct Kind {
            const char* table;
            const char* kind;
            std::map<QString, QVariant> fields;
            qint64 price;
        };
        const std::vector<Kind> kinds = {
            {"seller", "prog", {}, 150000},
            {"seller", "endprog", {{"Completed", 1}}, 99900},
            {"seller", "endcomp1", {{"Completed", 1}, {"Trans_comp", 1}}, 2000000000},
            {"seller", "endcomp2", {{"Completed", 1}, {"Trans_comp", 1}}, 621439900},
            {"seller", "unsub", {{"pending", 1}}, 10000},
            {"seller", "tmpl", {{"pending", 1}, {"template", 1}}, 20000},
            {"Bidder", "prog", {}, 50000},
            {"Bidder", "endprog", {{"Completed", 1}}, 60000},
            {"Bidder", "endcomp", {{"Completed", 1}, {"Trans_comp", 1}}, 70000},
            {"Bidder", "watch", {{"watching", 1}}, 80000},
            {"Bidder", "watchended", {{"watching", 1}, {"Completed", 1}}, 90000},
        };
        // Counts down from 28 within one call, so the kinds end on days 28 through 18. Every call
        // starts again at 28, so rows of different accounts and sites share end times.
        int day = 28;
        for (const Kind& k : kinds) {
            // "End" is quoted because END is an SQL keyword.
            QStringList cols{"item", "username", "site", "Price", "\"End\""};
            QVariantList vals{item_of(account, site, k.kind), account, site, k.price,
                              QStringLiteral("2026-11-%1 10:00:00").arg(day--, 2, 10, QChar('0'))};
            // Flag columns are appended after the five base columns; a kind with no flags leaves
            // them at the table defaults.
            for (const auto& [f, v] : k.fields) {
                cols << f;
                vals << v;
            }
            // One placeholder per column. All values, including the account with an apostrophe,
            // are bound rather than spliced into the SQL text.
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << "?";
            book.db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(QLatin1String(k.table), cols.join(','), marks.join(',')),
                              vals);
            // The key is the table name followed by the item, for example "Bidderbob99-eBay-prog",
            // because the same item text occurs in both tables.
            prices[QLatin1String(k.table) + item_of(account, site, k.kind)] = k.price;
        }
    }

    // The view the user would get by picking these in the lists.
    void show(const QString& layout, const QString& account, const QString& site, const QString& status)
    {
        // The selection is written directly first, so the clicks that follow read rows for this
        // account and site.
        auto& s = book.context().selection;
        s.userid = account;
        s.site = site;
        // The type list is clicked only when the layout changes; the status click always follows
        // and rereads the rows.
        if (s.auction_type != layout)
            views->Auction_type_lst_Click(layout);
        views->Auction_status_lst_Click(status);
    }

    QStringList items_shown()
    {
        QStringList items;
        // Reads through the data control of the current layout; row indices run from 0 to
        // record_count() - 1.
        db::DataControl& dc = views->current_data_control();
        for (qint64 i = 0; i < dc.record_count(); ++i)
            items << dc.row(i).value(QStringLiteral("item")).toString();
        return items;
    }

    TempBook book;
    RecordingWindow window;
    // Declared after window, so it is destroyed first and never outlives the window pointer it was
    // given.
    std::unique_ptr<views::AuctionViews> views;
    // Price of each inserted row, keyed as described in add_rows.
    std::map<QString, qint64> prices;
};

}
