/*
 * Checks that a seller row keeps the currency of its listing, whichever road wrote it, and that
 * every page shows the price in that currency. The test is parameterised over seven roads and two
 * locales, which gives 14 cases. Each case goes through three listings in turn. For each listing
 * it empties the seller table and the fake server's items, then writes the row on the case's road.
 * Next it checks the stored currency code and marks the row sold. Finally it compares the price
 * shown in the grid, Auction Details, the record page, the Lister, the invoice and the list
 * report. The fixture's helpers build on SellerWindow's typing and clicking.
 */
#include "seller_window.h"

#include "mainwindow/pages.h"
#include "platform/report/paged_report.h"
#include "reports/layouts/layout_lines.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <tuple>

using namespace gavelry;
using namespace gavelry::test::seller_list_bar;

namespace {

const QString seller = QStringLiteral("kingsbridge_clocks");
// Registered with the fake server and stored as the account's secret by SellerWindow's
// constructor.
const std::string ebay_token = "AgAAAA**kingsbridge&clocks==";
const QString buyer = QStringLiteral("h.lindqvist@example.org");

// A listing on one of eBay's sites, and the site the account lists on when
// another road than its own writes the row.
struct Listing {
    const char* name;
    int site;
    const char* site_code;
    const char* currency;
    const char* sign;
    // Each listing's other_site is the site of a different listing (77 to 0, 3 to 77, 0 to 3).
    // Roads that copy or import therefore run with the account set to a site whose currency
    // differs from the row's.
    int other_site;
};
const Listing listings[] = {
    {"euro listing", 77, "Germany", "EUR", "\u20ac", 0},
    {"pound listing", 3, "UK", "GBP", "\u00a3", 77},
    {"dollar listing", 0, "US", "USD", "$", 3},
};

// Every road that writes a seller row.
enum class Road { import_wizard, add_auction, duplicate_no_id, duplicate_with_id, duplicate_over_menu, lister_post, bulk_run };

const char* name_of(Road road)
{
    switch (road) {
    case Road::import_wizard: return "ImportWizard";
    case Road::add_auction: return "AddAuction";
    case Road::duplicate_no_id: return "DuplicateNoId";
    case Road::duplicate_with_id: return "DuplicateWithId";
    case Road::duplicate_over_menu: return "DuplicateOverMenu";
    case Road::lister_post: return "ListerPost";
    case Road::bulk_run: return "BulkRun";
    }
    // Reached only for a value outside the enum.
    return "";
}

// Roads whose row is the account's new listing: it lists on the account's site.
bool new_listing(Road road)
{
    // The import and the three duplicates instead take their currency from a listing that already
    // exists.
    return road == Road::add_auction || road == Road::lister_post || road == Road::bulk_run;
}

const QString title = QStringLiteral("Lenzkirch regulator wall clock, walnut case, 8-day movement, pendulum and key");

// A seller row written on one road from a euro, a pound and a dollar
// listing, in the window main composes under US and German settings; the
// listing then sells. The row holds its listing's currency, and every page
// that shows its price shows that currency in the user's number form.
class RowCurrencyRoads : public test::SellerWindow, public ::testing::WithParamInterface<std::tuple<Road, const char*>> {
public:
    // The second parameter, "en_US" or "de_DE", becomes the locale the book starts with.
    RowCurrencyRoads() : SellerWindow(seller, ebay_token, QLocale(QLatin1String(std::get<1>(GetParam())))) {}

    Road road() const { return std::get<0>(GetParam()); }
    const QLocale& locale() { return ctx().locale; }
    // Built with the locale's decimal point, so the user types "143.73" under en_US and "143,73"
    // under de_DE.
    QString price_typed() { return QStringLiteral("143") + locale().decimalPoint() + QStringLiteral("73"); }
    // 143.73 in the listing's currency, as the user's settings show it.
    QString price_shown(const Listing& l)
    {
        const QString sign = QString::fromUtf8(l.sign);
        // German puts the sign after the number and a no-break space, for example "143,73" then
        // the euro sign. Otherwise the sign comes first, as in "$143.73".
        return locale().language() == QLocale::German ? QStringLiteral("143,73\u00a0") + sign : sign + QStringLiteral("143.73");
    }

    void list_on(int site)
    {
        // The setup table is requeried before the account is picked again, so the window works
        // from the changed site.
        book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = ?"), {site});
        ctx().rs_setup.requery();
        test::pick_account(window(), seller);
    }

    // The listing typed in the Lister, as eBay takes it.
    qint64 typed_listing()
    {
        const qint64 rowid = add_listing({title, QStringLiteral("37908"), price_typed(), QStringLiteral("1"),
                                          QStringLiteral("Walnut case with carved crest; enamel dial; one finial renewed.")});
        // The gallery option, then the second shipping cost option on the Shipping tab. The Lister
        // is shown again before the preview.
        click("gallery_opt_0");
        open_lister_tab("shipping_tab");
        click("shipping_cost_opt_1");
        show_page(mainwindow::lister_page);
        EXPECT_TRUE(preview_auction()) << shown_texts();
        return rowid;
    }

    // A row of this account for the listing, as an import or an earlier
    // listing left it: the source of a copy.
    qint64 source_row(const Listing& l)
    {
        // Written straight into the table with the listing's site and currency, neither pending
        // nor completed. Its item number differs from the one the import uses.
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, siteid, currency, pending, Completed, "
                                         "Minbid, Price, Quantity, \"End\") VALUES ('110000000301', ?, ?, 'eBay', ?, ?, 0, 0, "
                                         "1437300, 1437300, 1, '2026-12-08 10:00:00')"),
                          {title, seller, l.site, QString::fromLatin1(l.currency)});
        return book.db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }

    // The highest rowid, which for a duplicate is the copy, since the copy is inserted after its
    // source.
    qint64 newest_row() { return book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong(); }

    // The row the road writes for the listing.
    qint64 write_row(const Listing& l)
    {
        // For example, a pound listing duplicated while the account lists on site 77: the row must
        // still hold GBP.
        list_on(new_listing(road()) ? l.site : l.other_site);
        switch (road()) {
        case Road::import_wizard: {
            fake_ebay::ItemSpec item;
            item.item_id = "110000000302";
            item.title = title.toStdString();
            item.site = l.site_code;
            item.currency = l.currency;
            item.start_price = item.current_price = "143.73";
            // Listed since the last import, as eBay's clock runs.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            // UTC with milliseconds and a trailing Z, the form the item XML carries.
            item.start_time = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
            item.end_time = now.addDays(7).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
            ebay.edit([&item](fake_ebay::State& s) { s.items.push_back(fake_ebay::stored_item(fake_ebay::item_xml(item))); });
            click_list_bar(import_wizard_item);
            // Found by item number. No row gives a null result, which reads as 0 and fails the
            // ASSERT_GT in the test.
            return book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = '110000000302'")).toLongLong();
        }
        case Road::add_auction:
            click_list_bar(add_auction_item);
            return current_rowid();
        case Road::duplicate_no_id:
        case Road::duplicate_with_id:
        case Road::duplicate_over_menu: {
            const qint64 source = source_row(l);
            // "All Auctions" puts the source row in the grid so it can be clicked.
            show_status(QStringLiteral("All Auctions"));
            select_row(source);
            if (road() == Road::duplicate_no_id)
                click_list_bar(duplicate_no_id_item);
            else if (road() == Road::duplicate_with_id)
                click_list_bar(duplicate_with_id_item);
            else
                window().findChild<QAction*>(QStringLiteral("duplicate_auction_over_menu"))->trigger();
            // Lets the copy be written before newest_row reads the table.
            QApplication::processEvents();
            const qint64 copy = newest_row();
            // When no copy was made, the newest row is still the source.
            EXPECT_NE(copy, source) << shown_texts();
            return copy;
        }
        case Road::lister_post: {
            const qint64 rowid = typed_listing();
            // The first question is answered Yes. An item number stored afterwards shows that the
            // fake server took the listing.
            book.prompter.answers = {core::PromptAnswer::Yes};
            listing_button(1).trigger();
            QApplication::processEvents();
            EXPECT_FALSE(stored(rowid, "item").isNull()) << shown_texts();
            return rowid;
        }
        case Road::bulk_run: {
            const qint64 rowid = typed_listing();
            // The listing goes into the bulk list. submit_bulk must then send exactly one AddItem
            // request for it.
            listing_button(2).trigger();
            QApplication::processEvents();
            EXPECT_EQ(submit_bulk().size(), 1u) << shown_texts();
            EXPECT_FALSE(stored(rowid, "item").isNull()) << shown_texts();
            return rowid;
        }
        }
        // Only reached when the road is not one of the enum's values; -1 fails the ASSERT_GT.
        return -1;
    }

    // The listing sold at its starting bid to one buyer.
    void sold(qint64 rowid)
    {
        // The same starting bid and price, a buyer, and the completed and reserve-met flags. The
        // row is then shown and selected, so every page displays it.
        book.db().execute(QStringLiteral("UPDATE seller SET Minbid = 1437300, Price = 1437300, Email = ?, Completed = 1, "
                                         "Reserve_met = 1, Title = ? WHERE rowid = ?"),
                          {buyer, title, rowid});
        show_status(QStringLiteral("All Auctions"));
        select_row(rowid);
        QApplication::processEvents();
    }

    QString grid_price(qint64 rowid)
    {
        QAbstractItemModel& cells = *grid().model();
        int column = 0;
        // The column is found by its "Price" header. When no header matches, the index is invalid
        // and the data reads as an empty string, which fails the comparison.
        while (column < cells.columnCount() && cells.headerData(column, Qt::Horizontal).toString() != QLatin1String("Price"))
            ++column;
        return cells.index(grid_row(rowid), column).data().toString();
    }

    reports::ReportsPage& reports_page() { return *window().findChild<reports::ReportsPage*>(); }
    QString printed()
    {
        const auto pages = reports_page().arv->pages();
        // No pages gives an empty string; otherwise the printed lines are joined with newlines.
        return pages ? test::lines_of(*pages).join(u'\n') : QString();
    }
    // Print Invoice on the record toolbar.
    QString invoice()
    {
        // Print Invoice is the fifth action of the toolbar, picked by its position.
        composed.w<QToolBar>(QStringLiteral("ctToolBar2")).actions().at(4)->trigger();
        QApplication::processEvents();
        return printed();
    }
    // The filter bar's print of the list shown.
    QString list_report()
    {
        show_page(mainwindow::list_page);
        window().findChild<QAbstractButton*>(QStringLiteral("print_filter_btn"))->click();
        QApplication::processEvents();
        return printed();
    }
};

// A page's text holds the price in the row's currency and no other sign.
void shows_only(const QString& text, const QString& price, const Listing& l, const char* page)
{
    EXPECT_TRUE(text.contains(price)) << page << ": " << text.toStdString();
    // The other listings are told apart by address, so the row's own sign is never counted against
    // it.
    for (const Listing& other : listings)
        if (&other != &l) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(other.sign))) << page << ": " << text.toStdString();
        }
}

}

TEST_P(RowCurrencyRoads, EachRowShowsItsListingsCurrencyOnEveryPage)
{
    for (const Listing& l : listings) {
        SCOPED_TRACE(l.name);
        // The seller table, the fake server's items and the prompt log are reset for each listing.
        // Without this, the import road would find the earlier listings' items.
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        ebay.edit([](fake_ebay::State& s) { s.items.clear(); });
        book.prompter.shown.clear();
        const qint64 rowid = write_row(l);
        ASSERT_GT(rowid, 0) << shown_texts();
        EXPECT_EQ(stored(rowid, "currency").toString(), QString::fromLatin1(l.currency));
        sold(rowid);
        const QString price = price_shown(l);

        EXPECT_EQ(grid_price(rowid), price) << "the grid";
        show_page(mainwindow::auction_details_page);
        EXPECT_EQ(w<QLineEdit>("Minbid_txt_0").text(), price) << "Auction Details";
        EXPECT_EQ(w<QLineEdit>("ctRealInput1_0").text(), price) << "the record page's price";
        show_page(mainwindow::lister_page);
        EXPECT_EQ(w<QLineEdit>("Minbid_txt_2").text(), price) << "the Lister";
        shows_only(invoice(), price, l, "the invoice");
        shows_only(list_report(), price, l, "the list's report");
    }
}

// The cases are named from the road and the locale, for example "ImportWizard_de_DE".
INSTANTIATE_TEST_SUITE_P(Roads, RowCurrencyRoads,
                         ::testing::Combine(::testing::Values(Road::import_wizard, Road::add_auction, Road::duplicate_no_id,
                                                              Road::duplicate_with_id, Road::duplicate_over_menu, Road::lister_post,
                                                              Road::bulk_run),
                                            ::testing::Values("en_US", "de_DE")),
                         [](const auto& info) {
                             return std::string(name_of(std::get<0>(info.param))) + "_" + std::get<1>(info.param);
                         });
