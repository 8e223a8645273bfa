#include "seller_window.h"

#include "lister/picture_page/picture_page.h"
#include "lister/picture_page/picture_view.h"
#include "mainwindow/pages.h"
#include "views/auction_views.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <iterator>

using namespace gavelry;
using namespace gavelry::test::seller_list_bar;

namespace {

const QString seller = QStringLiteral("wealden_clocks");
const std::string ebay_token = "AgAAAA**wealden&clocks==";
const QString listed_title = QStringLiteral("Regency mahogany bracket clock, brass inlay, single fusee, signed Barraud London, key");
const QString sale_title = QStringLiteral("Victorian oak cased barometer, aneroid, carved crest, thermometer, 98 cm, working order");

// The command the seller gives, and the call of it that fails.
enum class Road {
    get_auction_details,
    get_current_transactions,
    quick_import,
    full_import,
    validate,  // Validate/Post Listing: the fee question's call
    post,      // Validate/Post Listing, Yes to the fees: the listing's call
    relist,
    leave_feedback,
    fee_import,  // Import Auction Fees, Since Last Import
    wizard_events,    // Import Wizard: its first step's call
    wizard_listings,  // Import Wizard: the listing import's call
    buyer_items_won,          // the buyer's layout: items won, bid on, watched
    buyer_auction_details,    // the buyer's layout: Get Auction Details
    buyer_feedback,           // the buyer's Send Feedback on an auction won
    buyer_purchase_feedback,  // the same on a purchase: its sale's id is asked for first
    api_calls,                // Help: API Calls
    get_return_url,           // Help: Get ReturnURL
    set_return_url,           // Help: Set ReturnURL
    picture_upload,           // Validate/Post Listing again with "Use Ebay Picture Services" ticked
    get_name,                 // the record toolbar's Get Name: the listing's sales
    submit_bulk,              // Submit Bulk Auctions: its run tells on the status line and its page
};

// How the call fails.
enum class Failure { http_500, cut_reply, html_page, no_server, empty_answer, dropped, name_not_found, no_token };

struct FailureCase {
    Road road;
    Failure failure;
    // The code of eBay's refusal, where eBay refuses.
    const char* ebay_code = "240";
};

const char* name_of(Road road)
{
    switch (road) {
    case Road::get_auction_details: return "GetAuctionDetails";
    case Road::get_current_transactions: return "GetCurrentTransactions";
    case Road::quick_import: return "QuickImport";
    case Road::full_import: return "FullImport";
    case Road::validate: return "Validate";
    case Road::post: return "Post";
    case Road::relist: return "Relist";
    case Road::leave_feedback: return "LeaveFeedback";
    case Road::fee_import: return "FeeImport";
    case Road::wizard_events: return "ImportWizardEvents";
    case Road::wizard_listings: return "ImportWizardListings";
    case Road::buyer_items_won: return "BuyerItemsWon";
    case Road::buyer_auction_details: return "BuyerGetAuctionDetails";
    case Road::buyer_feedback: return "BuyerFeedback";
    case Road::buyer_purchase_feedback: return "BuyerPurchaseFeedback";
    case Road::api_calls: return "ApiCalls";
    case Road::get_return_url: return "GetReturnUrl";
    case Road::set_return_url: return "SetReturnUrl";
    case Road::picture_upload: return "PictureUpload";
    case Road::get_name: return "GetName";
    case Road::submit_bulk: return "SubmitBulk";
    }
    return "";
}

const char* name_of(Failure failure)
{
    switch (failure) {
    case Failure::http_500: return "Http500";
    case Failure::cut_reply: return "CutReply";
    case Failure::html_page: return "HtmlPage";
    case Failure::no_server: return "NoServer";
    case Failure::empty_answer: return "EmptyAnswer";
    case Failure::dropped: return "Dropped";
    case Failure::name_not_found: return "NameNotFound";
    case Failure::no_token: return "NoToken";
    }
    return "";
}

void PrintTo(const FailureCase& c, std::ostream* os) { *os << name_of(c.road) << name_of(c.failure); }

// The call of the road that fails.
const char* call_of(Road road)
{
    switch (road) {
    case Road::get_auction_details: return "GetItem";
    case Road::get_current_transactions: return "GetSellerTransactions";
    case Road::quick_import: return "GetSellerEvents";
    case Road::full_import: return "GetSellerList";
    case Road::validate: return "VerifyAddItem";
    case Road::post: return "AddItem";
    case Road::relist: return "RelistItem";
    case Road::leave_feedback: return "LeaveFeedback";
    case Road::fee_import: return "GetAccount";
    case Road::wizard_events: return "GetSellerEvents";
    case Road::wizard_listings: return "GetSellerList";
    case Road::buyer_items_won: return "GetMyeBayBuying";
    case Road::buyer_auction_details: return "GetItem";
    case Road::buyer_feedback: return "LeaveFeedback";
    case Road::buyer_purchase_feedback: return "GetItemTransactions";
    case Road::api_calls: return "GetAPIAccessRules";
    case Road::get_return_url: return "GetReturnURL";
    case Road::set_return_url: return "SetReturnURL";
    case Road::picture_upload: return "UploadSiteHostedPictures";
    case Road::get_name: return "GetItemTransactions";
    case Road::submit_bulk: return "AddItem";
    }
    return "";
}

bool buyer_road(Road road)
{
    return road == Road::buyer_items_won || road == Road::buyer_auction_details || road == Road::buyer_feedback ||
           road == Road::buyer_purchase_feedback;
}

// A dropped call that asks eBay to do something keeps its attempt in the
// book, so that the next one asks first.
bool keeps_attempt(Road road)
{
    return road == Road::post || road == Road::relist || road == Road::leave_feedback || road == Road::buyer_feedback ||
           road == Road::submit_bulk;
}

// The cause each failure is told with, in the program's words.
QString cause_of(Failure failure)
{
    switch (failure) {
    case Failure::http_500: return QStringLiteral("The server answered with HTTP status 500.");
    case Failure::cut_reply: return QStringLiteral("The answer was cut off before its end.");
    case Failure::html_page:
        return QStringLiteral("The answer is a web page, not eBay's reply: a proxy or a sign-in page may stand in the way.");
    case Failure::no_server: return QStringLiteral("The server could not be reached.");
    case Failure::empty_answer: return QStringLiteral("eBay's answer came cut off or unreadable.");
    case Failure::dropped: return QStringLiteral("The connection was lost before the answer came.");
    case Failure::name_not_found: return QStringLiteral("The server's name could not be found.");
    case Failure::no_token: return QStringLiteral("You need to login");
    }
    return {};
}

// The seller's window over the fake eBay: a listing imported from eBay
// (Get Auction Details and Relist act on it), a sale whose buyer is owed
// feedback, and a listing typed in the Lister ready to send.
class OneFailureAccount : public test::SellerWindow, public ::testing::WithParamInterface<FailureCase> {
protected:
    OneFailureAccount() : SellerWindow(seller, ebay_token)
    {
        fake_ebay::ItemSpec unsold;
        unsold.item_id = "150000000811";
        unsold.title = listed_title.toStdString();
        unsold.start_price = unsold.current_price = "425.00";
        ebay.add_items({unsold});
        click_list_bar(import_wizard_item);
        listed = book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = '150000000811'")).toLongLong();
        book.db().execute(QStringLiteral("INSERT INTO Bulk (feedback_comment) VALUES ('Prompt payment, a pleasure to deal with')"));
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Id, email, transactionid, "
                                         "\"End\") VALUES ('150000000812', ?, ?, 'eBay', 1, 'tunbridge_ware', "
                                         "'j.hartley@example.co.uk', '2900011', '2026-12-01 10:00:00')"),
                          {sale_title, seller});
        sale = book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = '150000000812'")).toLongLong();
        show_status(QStringLiteral("All Auctions"));
        shown().clear();
    }

    // The listing typed and previewed, as before Validate/Post Listing.
    void prepare_listing()
    {
        add_listing({QStringLiteral("Edwardian inlaid mahogany mantel clock, eight day movement, gong strike and key"),
                     QStringLiteral("13950"), QStringLiteral("180.00"), QStringLiteral("1"),
                     QStringLiteral("Strikes the hours and half hours on a coiled gong; serviced this year.")},
                    Qt::Key_Tab);
        click("gallery_opt_0");
        open_lister_tab("shipping_tab");
        click("shipping_cost_opt_1");
        key_in("Ipurhase_S_and_H_txt", QStringLiteral("28.00"), Qt::Key_Tab);
        ASSERT_TRUE(preview_auction()) << shown_texts();
    }
    // Two photographs from files on the Image page, "Use Ebay Picture
    // Services" ticked, and the listing posted once on the road that uploads
    // them: Validate/Post Listing then posts it on that road again.
    void prepare_pictures()
    {
        prepare_listing();
        const qint64 typed = current_rowid();
        const QString folder = book.folder() + QStringLiteral("/photos");
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int slot : {0, 1}) {
            const QString path = folder + QStringLiteral("/mantel clock %1.jpg").arg(slot + 1);
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(QColor(110, 70, 30));
            ASSERT_TRUE(image.save(path, "JPG"));
            show_page(mainwindow::image_page);
            auto& view = composed.pictures.page().PicBuf1(slot);
            QTest::mouseClick(&view, Qt::LeftButton, {}, view.rect().center());
            composed.files.answers.push_back(path);
            composed.pictures.page().toolbar_button(5).trigger();
            QApplication::processEvents();
        }
        open_lister_tab("display_tab");
        if (!w<QCheckBox>("display_chk_9").isChecked())
            click("display_chk_9");
        ASSERT_TRUE(preview_auction()) << shown_texts();
        // Nothing the seller presses reaches the uploading road first: its
        // own post is the way in.
        composed.listing_commands.submission().older_road().post_new_auction_ebaysdk(typed);
        ASSERT_TRUE(composed.listing_commands.submission().older_road().sdk_post_succeeded()) << shown_texts();
        ASSERT_EQ(ebay.requests_for("UploadSiteHostedPictures").size(), 2u) << shown_texts();
        ASSERT_TRUE(listing_button(1).isEnabled());
    }
    // The buyer's layout, switched to as the user switches, over an auction
    // the account won and a purchase at a fixed price.
    void prepare_buyer()
    {
        const QString insert = QStringLiteral(
            "INSERT INTO Bidder (item, Title, username, site, Completed, watching, Id, email, Price, ship_cost, quantity, "
            "\"End\", start, Seller_id, Seller_email, auction_type, transactionid) VALUES (?, ?, ?, 'eBay', 1, 0, ?, "
            "'m.abernethy@example.co.uk', 142500, 45000, 1, '2026-12-12 11:30:00', '2026-12-05 11:30:00', 'oswestry_rail', "
            "'sales@oswestry-rail.example.co.uk', ?, ?)");
        book.db().execute(insert, {QStringLiteral("220044810002"),
                                   QStringLiteral("Hornby Dublo 3-rail EDL7 0-6-2 tank locomotive, boxed, with instructions, 1950s"),
                                   seller, seller, QStringLiteral("1"), QStringLiteral("3100022")});
        won = book.db().scalar(QStringLiteral("SELECT rowid FROM Bidder WHERE item = '220044810002'")).toLongLong();
        book.db().execute(insert, {QStringLiteral("220044810003"),
                                   QStringLiteral("Wrenn W2215 Duchess of Sutherland LMS maroon, 00 gauge, boxed, lightly run"),
                                   seller, seller, QStringLiteral("7"), QVariant()});
        purchase = book.db().scalar(QStringLiteral("SELECT rowid FROM Bidder WHERE item = '220044810003'")).toLongLong();
        QComboBox& type = *window().view_bar().Auction_type_lst;
        type.setFocus();
        QTest::keyClick(&type, Qt::Key_Down);
        ASSERT_EQ(ctx().selection.auction_type, QStringLiteral("Bidder"));
    }
    void prepare(Road road)
    {
        if (road == Road::validate || road == Road::post)
            prepare_listing();
        else if (road == Road::picture_upload)
            prepare_pictures();
        else if (road == Road::submit_bulk) {
            prepare_listing();
            // Bulk Listing Item.
            listing_button(2).trigger();
            QApplication::processEvents();
            ASSERT_EQ(stored(current_rowid(), "Bulk_list").toInt(), 1) << shown_texts();
        }
        else if (buyer_road(road))
            prepare_buyer();
    }
    // Send Feedback on the contact page, the comment typed.
    void send_feedback()
    {
        show_page(mainwindow::contact_details_page);
        QLineEdit& comment = *w<QComboBox>("Combo1_0").lineEdit();
        comment.setFocus();
        comment.selectAll();
        QTest::keyClicks(&comment, QStringLiteral("Prompt payment, a pleasure to deal with"));
        QTest::keyClick(&comment, Qt::Key_Return);
        auto& toolbar = w<QToolBar>("ctToolBar2");
        QTest::mouseClick(toolbar.widgetForAction(toolbar.actions().at(0)), Qt::LeftButton);
        QApplication::processEvents();
    }
    // An item of the Help menu, as the menu triggers it.
    void help_item(const char* name)
    {
        w<QAction>(name).trigger();
        QApplication::processEvents();
    }
    // Every seller and buyer row, field by field.
    QStringList book_rows()
    {
        QStringList all;
        for (const char* table : {"seller", "Bidder"})
            for (const db::Record& r : book.db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)))) {
                QStringList fields;
                for (int f = 0; f < r.field_count(); ++f)
                    fields << (r.value_at(f).isNull() ? QStringLiteral("<null>") : r.value_at(f).toString());
                all << QLatin1String(table) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
            }
        return all;
    }
    // The command as the seller gives it, once the failure is set.
    void take(Road road)
    {
        switch (road) {
        case Road::get_auction_details:
            select_row(listed);
            click_list_bar({1, 6});
            break;
        case Road::get_current_transactions: click_list_bar({1, 7}); break;
        case Road::quick_import: click_list_bar({1, 3}); break;
        case Road::full_import: composed.full_import_now(); break;
        case Road::validate:
        case Road::post:
            // Yes to the fees.
            book.prompter.answers = {core::PromptAnswer::Yes};
            listing_button(1).trigger();
            QApplication::processEvents();
            break;
        case Road::relist:
            select_row(listed);
            click_list_bar(relist_item);
            break;
        case Road::leave_feedback:
            select_row(sale);
            send_feedback();
            break;
        case Road::fee_import:
            window().navigation().listbar().commands().import_fees_period(0);
            QApplication::processEvents();
            break;
        case Road::wizard_events:
        case Road::wizard_listings: click_list_bar(import_wizard_item); break;
        case Road::buyer_items_won: click_list_bar({1, 2}); break;
        case Road::buyer_auction_details:
            test::click_seller_row(window(), won, true);
            click_list_bar({1, 3});
            break;
        case Road::buyer_feedback:
            test::click_seller_row(window(), won, true);
            send_feedback();
            break;
        case Road::buyer_purchase_feedback:
            test::click_seller_row(window(), purchase, true);
            send_feedback();
            break;
        case Road::api_calls: help_item("api_calls"); break;
        case Road::get_return_url: help_item("getreturnURL"); break;
        case Road::set_return_url: help_item("setreturnURL"); break;
        case Road::picture_upload:
            listing_button(1).trigger();
            QApplication::processEvents();
            break;
        case Road::submit_bulk: SellerWindow::submit_bulk(); break;
        case Road::get_name: {
            select_row(listed);
            show_page(mainwindow::contact_details_page);
            auto& toolbar = w<QToolBar>("ctToolBar2");
            QTest::mouseClick(toolbar.widgetForAction(toolbar.actions().at(5)), Qt::LeftButton);
            QApplication::processEvents();
            break;
        }
        }
    }
    // No server takes the connection: the endpoint of a server that has gone.
    void no_server()
    {
        std::string gone;
        {
            fake_ebay::FakeEbayServer closed;
            gone = closed.endpoint();
        }
        book.settings.set(ebayapi::setting::production_endpoint, QString::fromStdString(gone));
    }
    // A server's name that no resolver knows (the reserved .invalid domain): no network is asked.
    void name_not_found()
    {
        book.settings.set(ebayapi::setting::production_endpoint, QStringLiteral("https://api.gavelry-test.invalid/ws/api.dll"));
    }
    // The account's token is gone: no call is made, the sign-in is asked for.
    void no_token() { core::write_account_secret(ctx(), seller, core::AccountSecret::ebay_token, QString()); }

    qint64 listed = -1;
    qint64 sale = -1;
    qint64 won = -1;
    qint64 purchase = -1;
};

}

// One failure, one account of it: whatever the road, every box of a call
// that got no usable answer tells the same cause in the program's words, in
// one box (Full Import and the fee import add their "Unable to complete
// Import", which repeats it); never the system's "cannot locate the
// resource", an error number as a title, or eBay's refusal for a call that
// was never sent. A call that sent nothing keeps no attempt; one without a
// token asks for the sign-in and sends nothing.
TEST_P(OneFailureAccount, EveryBoxTellsTheOneCause)
{
    const FailureCase& c = GetParam();
    prepare(c.road);
    shown().clear();
    const QStringList rows_before = book_rows();
    switch (c.failure) {
    case Failure::http_500: ebay.fail({.mode = fake_ebay::FailureMode::Http500, .call = call_of(c.road)}); break;
    case Failure::cut_reply: ebay.fail({.mode = fake_ebay::FailureMode::TruncatedBody, .call = call_of(c.road)}); break;
    case Failure::html_page: ebay.fail({.mode = fake_ebay::FailureMode::HtmlPage, .call = call_of(c.road)}); break;
    case Failure::no_server: no_server(); break;
    case Failure::name_not_found: name_not_found(); break;
    case Failure::no_token: no_token(); break;
    case Failure::empty_answer: ebay.fail({.mode = fake_ebay::FailureMode::EmptyBody, .call = call_of(c.road)}); break;
    case Failure::dropped: ebay.fail({.mode = fake_ebay::FailureMode::Dropped, .call = call_of(c.road)}); break;
    }
    ebay.clear_requests();

    take(c.road);

    const bool sent_nothing =
        c.failure == Failure::no_server || c.failure == Failure::name_not_found || c.failure == Failure::no_token;
    if (!sent_nothing) {
        ASSERT_FALSE(ebay.requests_for(call_of(c.road)).empty()) << "the road made no call: " << shown_texts();
    } else if (c.failure == Failure::no_token) {
        EXPECT_TRUE(ebay.requests().empty()) << "a call sent without a token: " << ebay.requests().front().call_name;
        EXPECT_TRUE(ctx().signin_page_request) << "no sign-in asked for";
    }
    // The boxes that tell (the fee question before a post asks; the wizard's
    // summary of the steps that went in says no cause).
    std::vector<test::ScriptedPrompter::Shown> told;
    std::copy_if(shown().begin(), shown().end(), std::back_inserter(told), [](const test::ScriptedPrompter::Shown& s) {
        return s.buttons == core::PromptButtons::Ok && s.title != QLatin1String("Import Wizard Stopped");
    });
    const QString cause = cause_of(c.failure);
    // The bulk run tells a failed row on the status line and its results
    // page, with no box; only the sign-in asked for is one.
    if (c.road == Road::submit_bulk && c.failure != Failure::no_token) {
        EXPECT_TRUE(told.empty()) << shown_texts();
        const QString status = ctx().status_bar.status();
        SCOPED_TRACE(status.toStdString());
        EXPECT_TRUE(status.contains(cause));
        EXPECT_FALSE(status.contains(QLatin1String("cannot locate the resource")));
        EXPECT_FALSE(status.contains(QLatin1String("-2146697211")));
        EXPECT_FALSE(status.contains(QLatin1String("eBay refused the call")));
        EXPECT_EQ(status.contains(QLatin1String("may have")), c.failure == Failure::dropped);
        EXPECT_EQ(book_rows() == rows_before, sent_nothing);
        return;
    }
    ASSERT_FALSE(told.empty()) << "no box: " << ctx().status_bar.status().toStdString();
    for (const auto& box : told) {
        SCOPED_TRACE(box.title.toStdString() + ": " + box.text.toStdString());
        EXPECT_TRUE(box.text.contains(cause)) << "a box without the cause";
        EXPECT_FALSE(box.text.contains(QLatin1String("Automation error")));
        for (const QString& said : {box.title, box.text}) {
            EXPECT_FALSE(said.contains(QLatin1String("cannot locate the resource")));
            EXPECT_FALSE(said.contains(QLatin1String("not be connected to the Internet")));
            EXPECT_FALSE(said.contains(QLatin1String("eBay refused the call"))) << "eBay refused nothing";
        }
        EXPECT_FALSE(box.title.startsWith(QLatin1String("Error"))) << "an error number names no cause";
        if (sent_nothing) {
            EXPECT_FALSE(box.text.contains(QLatin1String("may have"))) << "nothing was sent";
        }
    }
    // One box; Full Import and the fee import add "Unable to complete Import"
    // with the same words; the sign-in's box is the only one without a token.
    const bool import_box = c.failure != Failure::no_token && (c.road == Road::full_import || c.road == Road::fee_import);
    EXPECT_EQ(told.size(), import_box ? 2u : 1u) << shown_texts();
    if (import_box && told.size() == 2) {
        EXPECT_TRUE(told[1].text.contains(told[0].text)) << "the second box tells another account";
    }
    // A post that reached no server sent nothing: the next one asks no "may already be posted".
    if (c.road == Road::leave_feedback) {
        const int kept = book.db().scalar(QStringLiteral("SELECT IFNULL(feedback_unanswered, 0) FROM seller WHERE rowid = ?"), {sale}).toInt();
        EXPECT_EQ(kept, sent_nothing ? 0 : 1);
    }
    // A relist or post that sent nothing keeps no attempt.
    if (c.road == Road::relist && sent_nothing) {
        EXPECT_TRUE(book.db().scalar(QStringLiteral("SELECT relist_uuid FROM seller WHERE rowid = ?"), {listed}).isNull());
    }
    // The status bar never stays on "please wait" after the call ended.
    EXPECT_FALSE(ctx().status_bar.status().contains(QLatin1String("please wait"))) << ctx().status_bar.status().toStdString();
    // Nothing was done, so the book is as it was; a dropped call that asks
    // eBay to do something keeps its attempt (above).
    if (sent_nothing || !keeps_attempt(c.road)) {
        EXPECT_EQ(book_rows(), rows_before);
    }
}

namespace {

std::vector<FailureCase> failure_cases()
{
    std::vector<FailureCase> all;
    for (const Road road : {Road::get_auction_details, Road::get_current_transactions, Road::quick_import, Road::full_import,
                            Road::validate, Road::post, Road::relist, Road::leave_feedback})
        for (const Failure failure : {Failure::http_500, Failure::cut_reply, Failure::html_page, Failure::no_server,
                                      Failure::name_not_found, Failure::dropped, Failure::no_token})
            // With no server or token the fee question's call fails before the listing's.
            if (!(road == Road::post &&
                  (failure == Failure::no_server || failure == Failure::name_not_found || failure == Failure::no_token)))
                all.push_back({road, failure});
    for (const Failure failure : {Failure::http_500, Failure::cut_reply, Failure::html_page, Failure::no_server,
                                  Failure::name_not_found, Failure::dropped, Failure::no_token, Failure::empty_answer})
        all.push_back({Road::fee_import, failure});
    for (const Road road : {Road::wizard_events, Road::wizard_listings})
        for (const Failure failure : {Failure::no_server, Failure::dropped, Failure::no_token})
            all.push_back({road, failure});
    for (const Road road : {Road::buyer_items_won, Road::buyer_auction_details, Road::buyer_feedback,
                            Road::buyer_purchase_feedback, Road::api_calls, Road::get_return_url, Road::set_return_url,
                            Road::picture_upload, Road::get_name, Road::submit_bulk})
        for (const Failure failure : {Failure::no_server, Failure::name_not_found, Failure::dropped, Failure::no_token})
            all.push_back({road, failure});
    return all;
}

}

INSTANTIATE_TEST_SUITE_P(RoadsAndFailures, OneFailureAccount, ::testing::ValuesIn(failure_cases()),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(name_of(info.param.road)) + name_of(info.param.failure);
                         });

namespace {

class EbayRefusalOneForm : public OneFailureAccount {};

}

// eBay's refusal reads one way on every road, the imports' too: titled
// "Error " and eBay's code, "eBay refused the call." and eBay's own message
// below it, in one box (the Import Wizard then says which steps went in).
TEST_P(EbayRefusalOneForm, IsErrorCodeAndEbaysMessage)
{
    const FailureCase& c = GetParam();
    prepare(c.road);
    shown().clear();
    ebay.fail({.mode = fake_ebay::FailureMode::EbayError, .call = call_of(c.road), .error_code = c.ebay_code,
               .short_message = "The item cannot be listed or modified.",
               .long_message = "The title or description may contain improper words."});

    take(c.road);

    ASSERT_FALSE(ebay.requests_for(call_of(c.road)).empty()) << "the road made no call: " << shown_texts();
    const QString wizard_stopped = QStringLiteral("Import Wizard Stopped");
    std::vector<test::ScriptedPrompter::Shown> told;
    std::copy_if(shown().begin(), shown().end(), std::back_inserter(told),
                 [](const test::ScriptedPrompter::Shown& s) { return s.buttons == core::PromptButtons::Ok; });
    ASSERT_FALSE(told.empty()) << "no box: " << ctx().status_bar.status().toStdString();
    EXPECT_EQ(told[0].title, QStringLiteral("Error ") + QLatin1String(c.ebay_code));
    EXPECT_EQ(told[0].text, QStringLiteral("eBay refused the call.\nThe title or description may contain improper words."));
    // After its first step the wizard says what went in; no other box follows.
    const std::size_t boxes = c.road == Road::wizard_listings ? 2 : 1;
    ASSERT_EQ(told.size(), boxes) << shown_texts();
    if (boxes == 2) {
        EXPECT_EQ(told[1].title, wizard_stopped);
    }
    EXPECT_FALSE(ctx().status_bar.status().contains(QLatin1String("please wait"))) << ctx().status_bar.status().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, EbayRefusalOneForm,
    ::testing::Values(FailureCase{Road::relist, Failure::http_500}, FailureCase{Road::validate, Failure::http_500},
                      FailureCase{Road::post, Failure::http_500}, FailureCase{Road::get_auction_details, Failure::http_500},
                      FailureCase{Road::leave_feedback, Failure::http_500},
                      FailureCase{Road::get_current_transactions, Failure::http_500, "10007"},
                      FailureCase{Road::quick_import, Failure::http_500, "10007"},
                      FailureCase{Road::full_import, Failure::http_500, "10007"},
                      FailureCase{Road::fee_import, Failure::http_500, "10007"},
                      FailureCase{Road::wizard_events, Failure::http_500, "931"},
                      FailureCase{Road::wizard_listings, Failure::http_500, "10007"},
                      FailureCase{Road::wizard_listings, Failure::http_500, "931"},
                      FailureCase{Road::buyer_items_won, Failure::http_500, "10007"},
                      FailureCase{Road::buyer_auction_details, Failure::http_500, "10007"},
                      FailureCase{Road::buyer_feedback, Failure::http_500},
                      FailureCase{Road::buyer_purchase_feedback, Failure::http_500, "10007"},
                      FailureCase{Road::api_calls, Failure::http_500, "10007"},
                      FailureCase{Road::get_return_url, Failure::http_500, "10007"},
                      FailureCase{Road::set_return_url, Failure::http_500},
                      FailureCase{Road::picture_upload, Failure::http_500},
                      FailureCase{Road::get_name, Failure::http_500, "10007"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        return std::string(name_of(info.param.road)) + (std::string_view(info.param.ebay_code) == "240" ? "" : info.param.ebay_code);
    });

namespace {

class DroppedListingCall : public OneFailureAccount {};

}

// A connection eBay's end drops before its answer: Validate/Post gives one
// box, whichever of its two calls was dropped, in the program's words, and
// the listing stays as typed.
TEST_P(DroppedListingCall, IsOneBoxAndLeavesTheListingAsTyped)
{
    prepare_listing();
    const qint64 typed = current_rowid();
    ASSERT_GE(typed, 0);
    const auto row_now = [&] {
        return book.db().rows(QStringLiteral("SELECT item, Title, Minbid, quantity, pending, Description1, Length "
                                             "FROM seller WHERE rowid = ?"),
                              {typed});
    };
    const auto before = row_now();
    ASSERT_EQ(before.size(), 1u);
    shown().clear();
    ebay.fail({.mode = fake_ebay::FailureMode::Dropped, .call = call_of(GetParam().road)});

    take(GetParam().road);

    ASSERT_FALSE(ebay.requests_for(call_of(GetParam().road)).empty()) << "the call was not made: " << shown_texts();
    std::vector<test::ScriptedPrompter::Shown> told;
    std::copy_if(shown().begin(), shown().end(), std::back_inserter(told),
                 [](const test::ScriptedPrompter::Shown& s) { return s.buttons == core::PromptButtons::Ok; });
    ASSERT_EQ(told.size(), 1u) << shown_texts();
    const auto& box = told[0];
    SCOPED_TRACE(box.title.toStdString() + ": " + box.text.toStdString());
    EXPECT_TRUE(box.text.contains(cause_of(Failure::dropped)));
    for (const QString& said : {box.title, box.text}) {
        EXPECT_FALSE(said.contains(QLatin1String("cannot locate the resource")));
        EXPECT_FALSE(said.contains(QLatin1String("Automation error")));
    }
    EXPECT_FALSE(box.title.startsWith(QLatin1String("Error -"))) << "an error number names no cause";
    // A dropped listing call may have reached eBay: the box says to look there first.
    EXPECT_EQ(box.text.contains(QLatin1String("may have reached eBay")), GetParam().road == Road::post);

    const auto after = row_now();
    ASSERT_EQ(after.size(), 1u);
    for (int field = 0; field < before[0].field_count(); ++field)
        EXPECT_EQ(after[0].value_at(field), before[0].value_at(field)) << before[0].fields()->name(field).toStdString();
    EXPECT_FALSE(ctx().status_bar.status().contains(QLatin1String("please wait"))) << ctx().status_bar.status().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Calls, DroppedListingCall,
                         ::testing::Values(FailureCase{Road::validate, Failure::dropped}, FailureCase{Road::post, Failure::dropped}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(name_of(info.param.road)); });
