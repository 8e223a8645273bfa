/*
 * Checks that importing from a fake eBay server on loopback into the composed main window stores
 * sound items and refuses impossible ones. Refused items are named together in one "Items Not
 * Read" prompt. The fixture starts a temporary book for one account, points the production keys at
 * the fake server, and registers the same token with the server and as the account's stored
 * secret. Each test seeds the server's state, opens the window in a layout read from the
 * saved-view ini, and clicks list bar items. Results are read from the prompter's recorded
 * prompts, the status bar and SQL on the book.
 */
#include "composed_window.h"
#include "report_steps.h"

#include "core/account_secrets.h"
#include "core/saved_view_file.h"
#include "mainwindow/pages.h"
#include "reports/layouts/layout_lines.h"
#include "reports/widgets/reports_page.h"
#include "views/auction_views.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay/fake_ebay_state.h"
#include "support/fake_ebay/fake_ebay_transactions.h"
#include "support/fake_ebay_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

using namespace gavelry;

namespace {

// The one account: it starts the book, keys the stored secret and is written into the saved-view
// ini, so the window opens on it.
const QString account = QStringLiteral("harbourfinds");
// Registered on the server and stored as the secret alike, so requests match only if the token
// reaches the server as stored; it holds <, > and &, which XML reads as markup.
const std::string ebay_token = "AgAAAA**harbour<finds>&token==";
// Shared by every item and sale below; it holds an & as well.
const std::string title = "Victorian solid brass & copper oil lamp, fully restored, with etched glass shade";

// The list bar's items the user clicks: group, item (counted from 1).
constexpr std::pair<int, int> get_current_transactions{1, 7};
constexpr std::pair<int, int> update_auctions{1, 2};
constexpr std::pair<int, int> import_listings{1, 4};

// The window main composes, importing from eBay on loopback; started in the
// layout the last quit saved.
class ImportBoxes : public ::testing::Test {
protected:
    // Runs before any test opens the window, so the server already accepts the token and the
    // secret is in place when the first import runs.
    ImportBoxes()
    {
        test::start_book(book, account);
        test::point_production_keys_at(book.settings, ebay);
        ebay.add_token(ebay_token);
        core::write_account_secret(ctx(), account, core::AccountSecret::ebay_token, QString::fromStdString(ebay_token));
    }

    core::AppContext& ctx() { return book.context(); }

    // The ini is written before composed.open() reads it; the final check confirms the window took
    // its layout from that file.
    void open(const char* layout)
    {
        ASSERT_TRUE(core::write_gy_ini(ctx().folder_file(core::gy_ini_name()),
                                       {QLatin1String(layout), account, "All Auctions", "", "eBay"}));
        // A fixed size, then shown and made active, so clicks and key events reach the window's
        // widgets.
        composed.window.resize(1366, 768);
        composed.open();
        composed.window.show();
        QApplication::setActiveWindow(&composed.window);
        ASSERT_EQ(ctx().selection.auction_type, QLatin1String(layout));
    }
    void click(std::pair<int, int> item) { composed.click_list_bar(item.first, item.second); }

    // Joins each recorded prompt as "title: text" with " | ", only for failure messages.
    QString shown_texts() const
    {
        QStringList texts;
        for (const auto& s : book.prompter.shown)
            texts << s.title + QStringLiteral(": ") + s.text;
        return texts.join(QStringLiteral(" | "));
    }

    // Declared first because composed's initializer calls ctx(), which reads book; members are
    // built in this order.
    test::TempBook book;
    fake_ebay::FakeEbayServer ebay;
    test::ComposedWindow composed{ctx()};
};

// Two refused sales of one listing are named apart, each by its TransactionID.
TEST_F(ImportBoxes, ItemsNotReadNamesEachRefusedSaleByItsTransactionId)
{
    // Every sale shares one item number and buyer; only the TransactionID and the price differ.
    auto sale = [](const char* id, const char* price) {
        return fake_ebay::transaction_xml({.item_id = "110000000001", .transaction_id = id, .title = title, .price = price,
                                           .quantity = 1, .buyer_id = "kettle_fan", .buyer_email = "kettle@example.net"});
    };
    ebay.edit([&](fake_ebay::State& s) {
        // 45.00 is stored; -45.00 is refused as below 0 and NaN as no number, so group_concat over
        // the table yields just "7001".
        for (const auto& [id, price] : {std::pair{"7001", "45.00"}, std::pair{"7002", "-45.00"}, std::pair{"7003", "NaN"}})
            s.transactions.push_back(fake_ebay::stored_transaction(sale(id, price)));
    });
    open("Seller");

    click(get_current_transactions);

    // Exactly one prompt: both refusals share it, one line each, in the order the server holds
    // them.
    ASSERT_EQ(book.prompter.shown.size(), 1u) << shown_texts().toStdString();
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Items Not Read"));
    EXPECT_EQ(book.prompter.shown[0].text.toStdString(),
              "eBay gave impossible values for these items; they were not imported:"
              "\nItem Number 110000000001, TransactionID 7002: TransactionPrice is below 0"
              "\nItem Number 110000000001, TransactionID 7003: TransactionPrice is no number the book can hold");
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT group_concat(transactionid) FROM seller WHERE item = '110000000001'")).toString(),
              QStringLiteral("7001"));
}

// A buyer list time written with a zone offset is the GMT time it names:
// the watched item gets its end and its length.
TEST_F(ImportBoxes, UpdateAuctionsStoresAnEndWrittenWithAZoneOffset)
{
    // 15:47 at +02:00 is 13:47 GMT, which is the stored End and Start; the 14th less the 7th gives
    // a Length of 7.
    const std::string watched = fake_ebay::item_xml({.item_id = "110000000042", .title = title,
                                                     .start_time = "2026-12-07T15:47:00.000+02:00",
                                                     .end_time = "2026-12-14T15:47:00.000+02:00", .current_price = "41.00",
                                                     .bid_count = 3});
    ebay.edit([&](fake_ebay::State& s) { s.buyer_lists["WatchList"].push_back(watched); });
    open("Bidder");

    click(update_auctions);

    EXPECT_TRUE(book.prompter.shown.empty()) << shown_texts().toStdString();
    const auto rows = book.db().rows(QStringLiteral("SELECT \"End\", Start, Length, Completed FROM Bidder WHERE item = ?"),
                                     {QStringLiteral("110000000042")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value_at(0).toString().toStdString(), "2026-12-14 13:47:00");
    EXPECT_EQ(rows[0].value_at(1).toString().toStdString(), "2026-12-07 13:47:00");
    EXPECT_EQ(rows[0].value_at(2).toLongLong(), 7);
    // Two days from the book's clock: still running.
    EXPECT_EQ(rows[0].value_at(3).toInt(), 0);
    // The item is new to the Bidder table, so it counts as added, not updated.
    EXPECT_EQ(book.status_bar.status().toStdString(), "Importing Auctions Completed.  1 Auctions Added.  0 Auctions Updated.");
}


// An end eBay's reply gives as no time is named, and the item is left out
// rather than stored with no end, which would never end in the book.
TEST_F(ImportBoxes, UpdateAuctionsNamesAnItemWhoseEndIsNoTimeAndStoresTheRest)
{
    const std::string watched = fake_ebay::item_xml({.item_id = "110000000042", .title = title,
                                                     .end_time = "2026-12-14T15:47:00.000+02:00", .current_price = "41.00"});
    // An end time in free text that the import cannot parse, beside a sound one.
    const std::string garbled = fake_ebay::item_xml({.item_id = "110000000043", .title = title,
                                                     .end_time = "Monday 14 December, 15:47", .current_price = "18.50"});
    // Assignment replaces the whole watch list with these two items.
    ebay.edit([&](fake_ebay::State& s) { s.buyer_lists["WatchList"] = {watched, garbled}; });
    open("Bidder");

    click(update_auctions);

    ASSERT_EQ(book.prompter.shown.size(), 1u) << shown_texts().toStdString();
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Items Not Read"));
    EXPECT_EQ(book.prompter.shown[0].text.toStdString(),
              "eBay gave impossible values for these items; they were not imported:"
              "\nItem Number 110000000043: ListingDetails/EndTime is no date and time the book can read");
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT group_concat(item) FROM Bidder")).toString(), QStringLiteral("110000000042"));
    // A refused item adds a fourth sentence to the status line.
    EXPECT_EQ(book.status_bar.status().toStdString(),
              "Importing Auctions Completed.  1 Auctions Added.  0 Auctions Updated.  1 Auctions Refused.");
}


// A fixed-price listing of five, three sold: imported as the seller imports
// it, each sale and the listing itself ticked complete on Auction Details
// with the keyboard, then the Feedback Not Sent report. It lists the three
// buyers, and no line for the listing, which has no buyer to leave one for.
TEST_F(ImportBoxes, FeedbackNotSentListsTheSalesOfAListingAndNotTheListingItself)
{
    const std::string item = "110000000077";
    // One fixed-price listing of five with three sold; the sales come from the transactions added
    // next.
    ebay.add_items({{.item_id = item, .title = title, .listing_type = "FixedPriceItem", .start_price = "19.99",
                     .current_price = "19.99", .quantity = 5, .quantity_sold = 3}});
    const std::pair<const char*, const char*> buyers[] = {
        {"linden_margarethe", "margarethe@example.de"}, {"harbour_finds_uk", "finds@example.co.uk"}, {"quay_curios", "quay@example.com"}};
    ebay.edit([&](fake_ebay::State& s) {
        // n runs 1 to 3, so the TransactionIDs are 918273645001 to 918273645003.
        int n = 1;
        for (const auto& [id, email] : buyers)
            s.transactions.push_back(fake_ebay::stored_transaction(fake_ebay::transaction_xml(
                {.item_id = item, .transaction_id = "91827364500" + std::to_string(n++), .title = title, .price = "19.99",
                 .buyer_id = id, .buyer_email = email})));
    });
    open("Seller");
    // The import's period form is the dialog this step expects: waited for
    // however long it takes to show, then Import Auctions Now.
    composed.no_dialogs.stop();
    // Stays false if the form never shows or has no such button, and the assert after the click
    // then fails.
    bool answered = false;
    QTimer form;
    form.setInterval(20);
    // Polls every 20 ms until the import form is the active modal widget; the timer is stopped
    // before the click so it cannot act twice.
    QObject::connect(&form, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown || shown->windowTitle() != QLatin1String("Seller Import Auctions"))
            return;
        form.stop();
        for (auto* button : shown->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Import Auctions Now")) {
                answered = true;
                button->click();
            }
    });
    // Started before the click so it is already polling when the form appears.
    form.start();
    click(import_listings);
    ASSERT_TRUE(answered) << shown_texts().toStdString();
    composed.no_dialogs.start();
    click(get_current_transactions);
    // The listing row plus one row per sale: four in all.
    const auto rows = book.db().rows(QStringLiteral("SELECT rowid FROM seller WHERE item = ?"), {QString::fromStdString(item)});
    ASSERT_EQ(rows.size(), 4u) << shown_texts().toStdString();

    composed.window.set_current_page(mainwindow::auction_details_page);
    // The tick box on Auction Details; the rows below are chosen into it one at a time.
    auto& complete = *composed.window.findChild<QCheckBox*>(QStringLiteral("trans_comp_chk_0"));
    for (const auto& row : rows) {
        composed.window.auction_views().command_chose_row(core::ViewTable::seller, row.value_at(0).toLongLong());
        // Any prompt raised by ticking this row is answered No; the answers are set afresh for
        // each row.
        book.prompter.answers = {core::PromptAnswer::No};
        complete.setFocus();
        // Space toggles the focused box; processing events lets the tick be handled before the
        // next row is chosen.
        QTest::keyClick(&complete, Qt::Key_Space);
        QApplication::processEvents();
    }
    // The listing and all three sales must be complete before the report is run.
    ASSERT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE item = ? AND Trans_comp = 1"),
                               {QString::fromStdString(item)}).toInt(), 4);

    composed.window.set_current_page(mainwindow::reports_page);
    auto& page = *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page));
    // The result is checked before being dereferenced, since an empty result means no pages were
    // produced.
    const auto pages = test::click_report_entry(page, 18);
    ASSERT_TRUE(pages);
    // Only lines naming the item count: one per buyer, none for the listing itself.
    const QStringList listed = test::lines_of(*pages).filter(QString::fromStdString(item));
    EXPECT_EQ(listed.size(), 3) << listed.join(u'\n').toStdString();
    for (const auto& [id, email] : buyers)
        EXPECT_EQ(listed.filter(QLatin1String(id)).size(), 1) << id << "\n" << listed.join(u'\n').toStdString();
}

}
