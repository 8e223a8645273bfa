#include "seller_window.h"

#include "core/money.h"
#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "mainwindow/view_bar.h"
#include "platform/db/data_control.h"
#include "support/book_lock.h"
#include "support/fake_ebay/fake_ebay_responders.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>
#include <utility>

using namespace gavelry;
using namespace gavelry::test::seller_list_bar;

namespace {

const QString seller = QStringLiteral("kettlewell_curios");
const std::string ebay_token = "AgAAAA**kettlewell&curios==";
const QString title = QStringLiteral("Georgian oak bracket clock, fusee movement, strikes a bell, restored case c.1790");


constexpr int lister = mainwindow::lister_page;

// A listing posted and relisted as a seller does it, in the window main
// composes, with eBay the fake server on loopback.
class PostAndRelist : public test::SellerWindow {
protected:
    PostAndRelist() : SellerWindow(seller, ebay_token) {}

    void click(QWidget& box) { QTest::mouseClick(&box, Qt::LeftButton); }
    // Add Auction, and everything eBay needs typed in the Lister; the seller
    // knows the shipping costs.
    qint64 fill_listing()
    {
        const qint64 rowid =
            add_listing({title, QStringLiteral("13851"), QStringLiteral("450.00"), QStringLiteral("1"),
                         QStringLiteral("Eight-day fusee movement, serviced in 2024; the case has old repairs.")});
        click(w<QRadioButton>("gallery_opt_0"));
        open_lister_tab("shipping_tab");
        click(w<QRadioButton>("shipping_cost_opt_1"));
        return rowid;
    }
    bool preview() { return preview_auction(); }
    // Validate/Post Listing, Yes to the fee question.
    void validate_and_post()
    {
        book.prompter.answers = {core::PromptAnswer::Yes};
        listing_button(1).trigger();
        QApplication::processEvents();
    }
    // The text of the row's cell under the column caption, as the grid shows it.
    QString grid_cell(qint64 rowid, const QString& caption)
    {
        auto& grid = *window().findChild<views::AuctionGrid*>(QStringLiteral("seller_grid"));
        int column = 0;
        while (column < grid.model()->columnCount() && grid.model()->headerData(column, Qt::Horizontal).toString() != caption)
            ++column;
        const int row = grid_row(rowid);
        return row < 0 ? QStringLiteral("(not shown)") : grid.model()->index(row, column).data().toString();
    }
};

// "I know my shipping costs" with a cost box cleared sends no cost for it:
// 0.00 would list free shipping the seller never chose. A 0.00 typed is
// sent as typed. Cleared reserve and sales-tax boxes send nothing either.
TEST_F(PostAndRelist, AClearedCostBoxSendsNoCostOnValidatePost)
{
    struct Case {
        const char* shipping;
        const char* additional;
        const char* insurance;
        // Sent; nullptr: no element.
        const char* shipping_sent;
        const char* additional_sent;
    };
    const Case cases[] = {
        {"", "", "", nullptr, nullptr},
        {"18.75", "", "", "18.75", nullptr},
        {"", "6.50", "", nullptr, "6.50"},
        {"0.00", "0.00", "", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shipping) + " / " + c.additional);
        const qint64 rowid = fill_listing();
        key_in("Ipurhase_S_and_H_txt", QLatin1String(c.shipping));
        key_in("Ipurhase_Add_ship_txt", QLatin1String(c.additional));
        key_in("ship_insure_txt", QLatin1String(c.insurance));
        key_in("Ipurhase_Sale_tax_loc_combo", QStringLiteral("New York"));
        key_in("Ipurhase_sales_tax_txt", QString());
        show_page(lister);
        key_in("Reserve_txt_2", QString());
        book.prompter.shown.clear();
        ASSERT_TRUE(preview()) << shown_texts();
        const std::size_t added_before = ebay.requests_for("AddItem").size();
        validate_and_post();

        const auto verified = ebay.requests_for("VerifyAddItem");
        const auto added = ebay.requests_for("AddItem");
        ASSERT_EQ(added.size(), added_before + 1) << shown_texts();
        for (const auto& sent : {verified.back(), added.back()}) {
            SCOPED_TRACE(sent.call_name);
            const auto expect_sent = [&sent](const char* element, const char* value) {
                const std::string path = std::string("//ShippingServiceOptions/") + element;
                if (value)
                    EXPECT_EQ(sent.body_value(path.c_str()), value) << sent.body;
                else
                    EXPECT_EQ(sent.body.find(element), std::string::npos) << sent.body;
            };
            expect_sent("ShippingServiceCost", c.shipping_sent);
            expect_sent("ShippingServiceAdditionalCost", c.additional_sent);
            expect_sent("ShippingInsuranceCost", nullptr);
            EXPECT_EQ(sent.body.find("ReservePrice"), std::string::npos) << sent.body;
            EXPECT_EQ(sent.body_value("//SalesTax/SalesTaxState"), "NY");
            EXPECT_EQ(sent.body.find("SalesTaxPercent"), std::string::npos) << sent.body;
        }
        EXPECT_EQ(stored(rowid, "pending").toInt(), 0);
    }
}

// eBay's answer to Validate/Post Listing gives the listing's start and end:
// the row holds them at once, in GMT as an import stores them, and the grid
// shows them, the listing first in the view's latest-end-first order. An
// answer without them leaves the row's times as they were.
TEST_F(PostAndRelist, APostedListingHoldsTheStartAndEndEbayGaveIt)
{
    ebay.edit([](fake_ebay::State& s) { s.official_time = "2026-12-14T18:00:00.000Z"; });
    // An imported listing that ends between the row's old end and its new one.
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, pending, Completed, quantity, Title, Price, start, "
                                     "\"End\") VALUES ('150000000377', ?, 'eBay', 0, 0, 1, 'Victorian brass carriage clock, "
                                     "bevelled glass panels, working, with original key, 15 cm', 2450000, '2026-12-13 20:00:00', "
                                     "'2026-12-20 20:00:00')"),
                      {seller});
    const auto built_in = fake_ebay::built_in_responders().at("AddItem");
    struct Case {
        const char* name;
        bool reply_gives_times;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {"the answer gives them", true, "2026-12-14 18:00:00", "2026-12-24 18:00:00"},
        {"the answer lacks them", false, "2026-12-01 09:30:00", "2026-12-08 09:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ebay.set_responder("AddItem", [&c, built_in](const fake_ebay::Call& call, fake_ebay::State& state) {
            fake_ebay::Reply reply = built_in(call, state);
            if (!c.reply_gives_times)
                for (const std::string tag : {"StartTime", "EndTime"}) {
                    const auto from = reply.body.find("<" + tag + ">");
                    const auto to = reply.body.find("</" + tag + ">");
                    if (from != std::string::npos && to != std::string::npos)
                        reply.body.erase(from, to + tag.size() + 3 - from);
                }
            return reply;
        });
        const qint64 rowid = fill_listing();
        key_in("Ipurhase_S_and_H_txt", QStringLiteral("24.00"));
        open_lister_tab("schedule_tab");
        key_in("duration_lst_1", QStringLiteral("10"));
        // A row that held times before (a scheduled listing's, say).
        book.db().execute(QStringLiteral("UPDATE seller SET start = '2026-12-01 09:30:00', \"End\" = '2026-12-08 09:30:00' "
                                         "WHERE rowid = ?"),
                          {rowid});
        show_status(QStringLiteral("All Auctions"));
        select_row(rowid);
        ASSERT_TRUE(preview()) << shown_texts();
        book.prompter.shown.clear();
        validate_and_post();

        ASSERT_EQ(stored(rowid, "pending").toInt(), 0) << shown_texts();
        const auto added = ebay.requests_for("AddItem");
        ASSERT_FALSE(added.empty());
        EXPECT_EQ(added.back().body_value("//Item/ListingDuration"), "Days_10");
        EXPECT_EQ(stored(rowid, "start").toString(), QLatin1String(c.start));
        EXPECT_EQ(stored(rowid, "End").toString(), QLatin1String(c.end));
        // The window shows what the book holds, without an import.
        const QDateTime end = QDateTime::fromString(QLatin1String(c.end), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(grid_cell(rowid, QStringLiteral("End")),
                  ctx().locale.toString(end.date(), QLocale::ShortFormat) + QLatin1Char(' ') + end.toString(QStringLiteral("HH:mm:ss")));
        if (c.reply_gives_times) {
            db::DataControl& rows = window().auction_views().seller();
            EXPECT_EQ(rows.rowid_at(0), rowid) << "the latest end comes first";
        }
    }
}

// A relist lists the item on its own site in that site's currency, whatever
// the account's Country Location now is (Canada here): an imported US
// listing, one the bulk run listed on eBay UK, and one the book knows no
// site for, which takes the account's.
TEST_F(PostAndRelist, RelistListsOnTheItemsOwnSiteInItsCurrency)
{
    ctx().locale = QLocale::c();
    fake_ebay::ItemSpec imported;
    imported.item_id = "150000000311";
    imported.title = title.toStdString();
    imported.start_price = imported.current_price = "450.00";
    imported.site = "US";
    fake_ebay::ItemSpec on_uk = imported;
    on_uk.item_id = "150000000312";
    on_uk.title = "Pair of Staffordshire flatback spaniels, gilt collars, 1860s, 24 cm high, no restoration";
    on_uk.site = "UK";
    on_uk.currency = "GBP";
    fake_ebay::ItemSpec unknown = imported;
    unknown.item_id = "150000000313";
    unknown.title = "Canadian maple sugar mould, hand carved beaver and maple leaf, Quebec, late 19th century";
    ebay.add_items({imported});
    click_list_bar(import_wizard_item);
    const QVariant imported_row = book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = ?"), {QStringLiteral("150000000311")});
    ASSERT_TRUE(imported_row.isValid()) << shown_texts();
    ASSERT_EQ(stored(imported_row.toLongLong(), "siteid").toInt(), 0);
    ebay.add_items({on_uk, unknown});
    const auto insert = [this](const std::string& row_title, const char* item, const QVariant& bulk_site) {
        book.db().execute(QStringLiteral("INSERT INTO seller (username, site, pending, quantity, Title, Minbid, Length, item, "
                                         "Bulk_list_siteid) VALUES (?, 'eBay', 0, 1, ?, 1250000, '7', ?, ?)"),
                          {seller, QString::fromStdString(row_title), QLatin1String(item), bulk_site});
        return book.db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    };
    struct Case {
        qint64 rowid;
        const char* item;
        const char* site_header;
        const char* currency;
    };
    const Case cases[] = {
        {imported_row.toLongLong(), "150000000311", "0", "USD"},
        {insert(on_uk.title, "150000000312", 3), "150000000312", "3", "GBP"},
        {insert(unknown.title, "150000000313", QVariant()), "150000000313", "2", "CAD"},
    };
    // The account's Country Location is now Canada.
    book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = 2 WHERE Userid = ?"), {seller});
    ctx().rs_setup.requery();

    show_status(QStringLiteral("All Auctions"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        select_row(c.rowid);
        const std::size_t before = ebay.requests_for("RelistItem").size();
        book.prompter.shown.clear();
        click_list_bar(relist_item);
        const auto relisted = ebay.requests_for("RelistItem");
        ASSERT_EQ(relisted.size(), before + 1) << shown_texts();
        const fake_ebay::RecordedRequest& sent = relisted.back();
        EXPECT_EQ(sent.body_value("//Item/ItemID"), c.item);
        EXPECT_EQ(sent.header("X-EBAY-API-SITEID"), c.site_header);
        EXPECT_EQ(sent.body_value("//Item/Currency"), c.currency);
        EXPECT_NE(sent.body.find(std::string("<StartPrice currencyID=\"") + c.currency + "\">"), std::string::npos) << sent.body;
        EXPECT_TRUE(ctx().status_bar.status().startsWith(QStringLiteral("New auction number is "))) << shown_texts();
    }
}

// eBay listed the item but its answer was lost: the seller is told of the
// connection and the row stays unlisted, keeping the UUID sent. Posting
// again sends the same UUID; eBay refuses it (488) naming the item, which
// the row takes: one listing, never two.
TEST_F(PostAndRelist, APostWhoseAnswerWasLostIsRecordedNotListedTwice)
{
    const qint64 rowid = fill_listing();
    key_in("Ipurhase_S_and_H_txt", QStringLiteral("24.00"));
    ASSERT_TRUE(preview()) << shown_texts();
    ebay.fail({.mode = fake_ebay::FailureMode::TruncatedBody, .call = "AddItem"});
    book.prompter.shown.clear();
    validate_and_post();

    ASSERT_EQ(ebay.requests_for("AddItem").size(), 1u) << shown_texts();
    EXPECT_EQ(listed_on_ebay(title.toStdString()), 1);
    // One box after the fee question, as Relist and feedback tell a lost answer.
    ASSERT_EQ(std::count_if(book.prompter.shown.begin(), book.prompter.shown.end(),
                            [](const auto& box) { return box.icon != core::PromptIcon::Question; }),
              1)
        << shown_texts();
    // The answer came cut: a server answered, so no box says there was no connection.
    EXPECT_EQ(book.prompter.shown.back().title, "eBay Call Failed") << shown_texts();
    EXPECT_TRUE(book.prompter.shown.back().text.contains(QLatin1String("eBay may have done it"))) << shown_texts();
    EXPECT_EQ(stored(rowid, "pending").toInt(), 1);
    EXPECT_TRUE(stored(rowid, "item").isNull());
    const std::string first_uuid = ebay.requests_for("AddItem")[0].body_value("//Item/UUID");
    ASSERT_EQ(first_uuid.size(), 32u) << ebay.requests_for("AddItem")[0].body;
    EXPECT_EQ(stored(rowid, "post_uuid").toString().toStdString(), first_uuid) << "kept in the book, for a restart";
    const std::string listed = ebay.state().listed_uuids.at(first_uuid);

    show_status(QStringLiteral("Unsubmitted Auctions"));
    select_row(rowid);
    ASSERT_TRUE(preview()) << shown_texts();
    book.prompter.shown.clear();
    validate_and_post();

    const auto added = ebay.requests_for("AddItem");
    ASSERT_EQ(added.size(), 2u) << shown_texts();
    EXPECT_EQ(added[1].body_value("//Item/UUID"), first_uuid);
    EXPECT_EQ(listed_on_ebay(title.toStdString()), 1);
    EXPECT_EQ(stored(rowid, "item").toString().toStdString(), listed);
    EXPECT_EQ(stored(rowid, "pending").toInt(), 0);
    EXPECT_TRUE(stored(rowid, "post_uuid").isNull());
    EXPECT_EQ(book.prompter.shown.size(), 1u) << "only the fee question: " << shown_texts();
    EXPECT_TRUE(ctx().status_bar.status().contains(QString::fromStdString(listed))) << ctx().status_bar.status().toStdString();
}

// eBay listed the item, then the book is held by another program while the
// row is written: the seller is told the number eBay gave, and the next post
// records it without listing it again.
TEST_F(PostAndRelist, APostTheBookCouldNotRecordNamesTheItemAndIsRecordedNext)
{
    const qint64 rowid = fill_listing();
    key_in("Ipurhase_S_and_H_txt", QStringLiteral("24.00"));
    ASSERT_TRUE(preview()) << shown_texts();
    // The first AddItem lists, then another program takes the book until after the write gave up.
    std::optional<test::OtherProgramLock> other;
    bool taken = false;
    const QString path = book.path();
    ebay.set_responder("AddItem", [&other, &taken, &path, built_in = fake_ebay::built_in_responders().at("AddItem")](
                                      const fake_ebay::Call& call, fake_ebay::State& state) {
        fake_ebay::Reply reply = built_in(call, state);
        if (!std::exchange(taken, true))
            other.emplace(path, std::chrono::milliseconds(6000));
        return reply;
    });
    book.prompter.shown.clear();
    validate_and_post();

    ASSERT_EQ(ebay.requests_for("AddItem").size(), 1u) << shown_texts();
    const std::string uuid = ebay.requests_for("AddItem")[0].body_value("//Item/UUID");
    const std::string listed = ebay.state().listed_uuids.at(uuid);
    ASSERT_EQ(book.prompter.shown.size(), 2u) << shown_texts();
    EXPECT_EQ(book.prompter.shown[1].title, "Record New Listing");
    EXPECT_TRUE(book.prompter.shown[1].text.startsWith(
        QStringLiteral("eBay listed the item as %1, but the book could not record it: the book is in use by another program.\n\n")
            .arg(QString::fromStdString(listed))))
        << shown_texts();
    // The status says what happened, not a listing recorded.
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("eBay listed the item as %1, but the book did not record it.")
                                              .arg(QString::fromStdString(listed)));
    other.reset();
    EXPECT_TRUE(stored(rowid, "item").isNull());
    EXPECT_EQ(stored(rowid, "post_uuid").toString().toStdString(), uuid);

    show_status(QStringLiteral("Unsubmitted Auctions"));
    select_row(rowid);
    ASSERT_TRUE(preview()) << shown_texts();
    validate_and_post();
    EXPECT_EQ(listed_on_ebay(title.toStdString()), 1);
    EXPECT_EQ(stored(rowid, "item").toString().toStdString(), listed);
    EXPECT_EQ(stored(rowid, "pending").toInt(), 0);
}

// A relist whose answer was lost is not made twice: the second Relist
// Auction sends the same UUID, and the number eBay names is shown.
TEST_F(PostAndRelist, ARelistWhoseAnswerWasLostIsNotMadeTwice)
{
    ctx().locale = QLocale::c();
    fake_ebay::ItemSpec unsold;
    unsold.item_id = "150000000401";
    unsold.title = title.toStdString();
    unsold.start_price = unsold.current_price = "450.00";
    ebay.add_items({unsold});
    click_list_bar(import_wizard_item);
    const QVariant rowid = book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = ?"), {QStringLiteral("150000000401")});
    ASSERT_TRUE(rowid.isValid()) << shown_texts();
    show_status(QStringLiteral("All Auctions"));
    select_row(rowid.toLongLong());

    ebay.fail({.mode = fake_ebay::FailureMode::TruncatedBody, .call = "RelistItem"});
    book.prompter.shown.clear();
    click_list_bar(relist_item);
    ASSERT_EQ(ebay.requests_for("RelistItem").size(), 1u) << shown_texts();
    ASSERT_EQ(book.prompter.shown.size(), 1u) << "the lost answer is told in one box";
    EXPECT_TRUE(book.prompter.shown.back().text.contains(QLatin1String("eBay may have done it"))) << shown_texts();
    EXPECT_EQ(listed_on_ebay(unsold.title), 2) << "eBay relisted it";
    const std::string uuid = ebay.requests_for("RelistItem")[0].body_value("//Item/UUID");
    ASSERT_EQ(uuid.size(), 32u) << ebay.requests_for("RelistItem")[0].body;
    const std::string relisted = ebay.state().listed_uuids.at(uuid);

    book.prompter.shown.clear();
    click_list_bar(relist_item);
    const auto sent = ebay.requests_for("RelistItem");
    ASSERT_EQ(sent.size(), 2u) << shown_texts();
    EXPECT_EQ(sent[1].body_value("//Item/UUID"), uuid);
    EXPECT_EQ(listed_on_ebay(unsold.title), 2) << "relisted once";
    EXPECT_TRUE(book.prompter.shown.empty()) << shown_texts();
    EXPECT_TRUE(ctx().status_bar.status().contains(QString::fromStdString(relisted))) << ctx().status_bar.status().toStdString();

    // Once the answer is read, the next relist is a new one.
    click_list_bar(relist_item);
    const auto third = ebay.requests_for("RelistItem");
    ASSERT_EQ(third.size(), 3u) << shown_texts();
    EXPECT_NE(third[2].body_value("//Item/UUID"), uuid);
}

}
