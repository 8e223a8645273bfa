#include "composed_window.h"

#include "browser/browser_page.h"
#include "core/account_secrets.h"
#include "core/money.h"
#include "mainwindow/pages.h"
#include "navigation/list_bar.h"
#include "platform/browser/browser_view.h"
#include "platform/db/data_control.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay_keys.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"
#include "mainwindow/view_bar.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <optional>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");
const std::string token = "AgAAAA**harbour<finds>&token==";
const QString title = QStringLiteral("Victorian solid brass & copper oil lamp, fully restored, with etched glass shade");

// The list bar's groups and items the seller clicks.
constexpr int tasks_group = 1;
constexpr int database_group = 2;
constexpr int bulklist_group = 4;
constexpr int import_wizard_item = 2;
constexpr int relist_item = 5;
constexpr int add_auction_item = 2;
constexpr int submit_bulk_item = 3;

// Elements sent with nothing in them: "<X></X>", "<X/>", "<X><![CDATA[]]></X>".
const QRegularExpression empty_element(QStringLiteral(R"(<(\w+)(\s[^>]*)?>(<!\[CDATA\[\]\]>)?</\1>|<\w+\s*/>)"));

QString empty_elements_in(const std::string& body)
{
    QStringList found;
    for (auto m = empty_element.globalMatch(QString::fromStdString(body)); m.hasNext();)
        found << m.next().captured(0);
    return found.join(QLatin1Char(' '));
}

// A new listing made as a seller makes it in the window main composes,
// posted to eBay on loopback.
class ListingRequests : public ::testing::Test {
protected:
    ListingRequests()
    {
        test::start_book(book, account);
        book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = 0, Location = ?"), {QStringLiteral("Hudson, New York")});
        ctx().rs_setup.requery();
        test::point_production_keys_at(book.settings, ebay);
        ebay.add_token(token);
        core::write_account_secret(ctx(), account, core::AccountSecret::ebay_token, QString::fromStdString(token));
        composed.window.resize(1366, 768);
        composed.open();
        test::pick_account(composed.window, account);
    }

    core::AppContext& ctx() { return book.context(); }
    mainwindow::frmmainfrm& window() { return composed.window; }
    template <class W>
    W& w(const char* name)
    {
        return composed.w<W>(QLatin1String(name));
    }
    QAction& listing_button(int n) { return *window().browser()->listing_button(n); }

    void click_list_bar(int group, int item)
    {
        navigation::ListBar& bar = window().ctListBar1();
        bar.open(group);
        QApplication::processEvents();
        QTest::mouseClick(bar.item_list(group)->viewport(), Qt::LeftButton, {}, bar.item_rect(group, item).center());
    }
    void add_auction()
    {
        click_list_bar(database_group, add_auction_item);
        ASSERT_EQ(window().current_page(), mainwindow::auction_details_page);
    }
    // The page tab the user clicks.
    void show_page(int page) { window().SSTab1().setCurrentIndex(page); }

    // Types over the box's text and presses Enter.
    void key_in(const char* name, const QString& text)
    {
        auto& box = w<QLineEdit>(name);
        box.setFocus();
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, Qt::Key_Return);
    }
    // A duration chosen from the keyboard: typed over the list's text where
    // the list takes typing (Enter pressed or not), else picked by its first
    // letters.
    void choose_duration(const char* list, const QString& days, bool enter = true)
    {
        auto& box = w<QComboBox>(list);
        box.setFocus();
        if (QLineEdit* line = box.lineEdit()) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClicks(line, days);
            if (enter)
                QTest::keyClick(line, Qt::Key_Return);
        } else {
            QTest::keyClicks(&box, days);
        }
        // A refusal's box waits for the key's event to end.
        QApplication::processEvents();
    }
    // Everything a listing needs but its duration; the category only when given.
    void fill_listing(const QString& category)
    {
        show_page(mainwindow::lister_page);
        key_in("title_txt_2", title);
        if (!category.isEmpty())
            key_in("category_no_txt_0", category);
        key_in("Minbid_txt_2", QStringLiteral("99.00"));
        key_in("Quantity_txt_2", QStringLiteral("1"));
        auto& description = w<QPlainTextEdit>("Description1_txt_2");
        description.setFocus();
        QTest::keyClicks(&description, QStringLiteral("A Victorian oil lamp in solid brass with copper trim, rewired in 2019."));
        QTest::mouseClick(&w<QRadioButton>("gallery_opt_0"), Qt::LeftButton);
        // The seller knows the costs and leaves the return policy empty.
        QTest::mouseClick(&w<QRadioButton>("shipping_cost_opt_1"), Qt::LeftButton);
        key_in("Ipurhase_S_and_H_txt", QStringLiteral("12.50"));
    }
    void preview()
    {
        show_page(mainwindow::lister_page);
        QTest::mouseClick(&w<QPushButton>("ctbutton_1"), Qt::LeftButton);
        ASSERT_TRUE(listing_button(1).isEnabled());
    }
    // Validate/Post Listing with Yes to the fee question: the VerifyAddItem and the AddItem sent.
    std::vector<fake_ebay::RecordedRequest> validate_and_post()
    {
        listing_button(1).trigger();
        std::vector<fake_ebay::RecordedRequest> sent = ebay.requests_for("VerifyAddItem");
        for (auto& added : ebay.requests_for("AddItem"))
            sent.push_back(std::move(added));
        EXPECT_EQ(sent.size(), 2u) << titles_shown().join(", ").toStdString();
        return sent;
    }
    void submit_bulk()
    {
        // "Are these the auctions ...?" Yes; "show fees?" Yes.
        book.prompter.answers = {core::PromptAnswer::Yes, core::PromptAnswer::Yes};
        click_list_bar(bulklist_group, submit_bulk_item);
    }
    // A click on the row in the seller grid.
    void select_row(qint64 rowid)
    {
        show_page(mainwindow::list_page);
        db::DataControl& seller = window().auction_views().seller();
        int row = -1;
        for (qint64 i = 0; i < seller.record_count(); ++i)
            if (seller.rowid_at(i) == rowid)
                row = int(i);
        ASSERT_GE(row, 0);
        auto& grid = *window().findChild<views::AuctionGrid*>(QStringLiteral("seller_grid"));
        // The first column shown: the bulk listing columns are hidden outside the bulk view.
        int column = 0;
        while (grid.isColumnHidden(column))
            ++column;
        const QModelIndex cell = grid.model()->index(row, column);
        grid.scrollTo(cell);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        ASSERT_EQ(current_rowid(), rowid);
    }
    qint64 current_rowid()
    {
        db::DataControl& seller = window().auction_views().seller();
        return seller.rowid_at(seller.current_index());
    }
    QVariant stored(qint64 rowid, const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE rowid = ?").arg(QLatin1String(field)), {rowid});
    }
    // The status list as the user picks it.
    void show_status(const QString& view)
    {
        QComboBox& status = *window().view_bar().Auction_status_lst;
        status.setCurrentIndex(status.findText(view));
        emit status.activated(status.currentIndex());
    }
    // A row the book already holds: a draft, or (with an item number) a listing on eBay.
    qint64 insert_listing(const QString& row_title, const QVariant& length, const QString& item = QString())
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (username, site, pending, quantity, Title, Minbid, Length, item) "
                                         "VALUES (?, 'eBay', ?, 1, ?, 990000, ?, ?)"),
                          {account, item.isEmpty() ? 1 : 0, row_title, length, item.isEmpty() ? QVariant() : QVariant(item)});
        return book.db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    QString shown_duration(int page)
    {
        show_page(page);
        return w<QComboBox>(page == mainwindow::lister_page ? "duration_lst_1" : "duration_lst_0").currentText();
    }
    // The last request of the call sent since `before` of them had been.
    std::optional<fake_ebay::RecordedRequest> sent_since(const char* call, std::size_t before)
    {
        auto sent = ebay.requests_for(call);
        if (sent.size() <= before)
            return std::nullopt;
        return sent.back();
    }
    QStringList titles_shown()
    {
        QStringList titles;
        for (const auto& s : book.prompter.shown)
            titles << s.title;
        return titles;
    }

    test::TempBook book;
    fake_ebay::FakeEbayServer ebay;
    test::ComposedWindow composed{ctx()};
};

TEST_F(ListingRequests, TheDurationChosenOnAuctionDetailsIsTheListersAndReachesVerifyAndAddItem)
{
    add_auction();
    const qint64 rowid = current_rowid();
    key_in("title_txt_0", title);
    choose_duration("duration_lst_0", QStringLiteral("5"));

    show_page(mainwindow::lister_page);
    EXPECT_EQ(w<QComboBox>("duration_lst_1").currentText(), "5");
    fill_listing(QStringLiteral("37908"));
    EXPECT_EQ(w<QComboBox>("duration_lst_1").currentText(), "5");
    preview();
    for (const auto& sent : validate_and_post())
        EXPECT_EQ(sent.body_value("//Item/ListingDuration"), "Days_5") << sent.call_name;
    EXPECT_EQ(stored(rowid, "Length").toString(), "5");
    EXPECT_EQ(stored(rowid, "pending").toInt(), 0);
}

TEST_F(ListingRequests, ADurationChangedInTheListerIsTheRowsAndReachesTheBulkRequest)
{
    add_auction();
    const qint64 rowid = current_rowid();
    show_page(mainwindow::lister_page);
    EXPECT_EQ(w<QComboBox>("duration_lst_1").currentText(), "7") << "a row without a duration";

    show_page(mainwindow::auction_details_page);
    choose_duration("duration_lst_0", QStringLiteral("5"));
    show_page(mainwindow::lister_page);
    EXPECT_EQ(w<QComboBox>("duration_lst_1").currentText(), "5");
    choose_duration("duration_lst_1", QStringLiteral("10"));

    show_page(mainwindow::auction_details_page);
    EXPECT_EQ(w<QComboBox>("duration_lst_0").currentText(), "10");
    EXPECT_EQ(stored(rowid, "Length").toString(), "10");

    // Typed without Enter, then straight to another page: the row is saved with it.
    show_page(mainwindow::lister_page);
    choose_duration("duration_lst_1", QStringLiteral("30"), false);
    show_page(mainwindow::auction_details_page);
    EXPECT_EQ(stored(rowid, "Length").toString(), "30");
    EXPECT_EQ(w<QComboBox>("duration_lst_0").currentText(), "30");
    show_page(mainwindow::lister_page);
    choose_duration("duration_lst_1", QStringLiteral("10"));

    fill_listing(QStringLiteral("37908"));
    preview();
    listing_button(2).trigger();
    const QString request = stored(rowid, "Bulk_data").toString();
    EXPECT_TRUE(request.contains(QStringLiteral("<Duration>10</Duration>"))) << request.toStdString();

    submit_bulk();
    const auto verified = ebay.requests_for("VerifyAddItem");
    ASSERT_EQ(verified.size(), 1u) << titles_shown().join(", ").toStdString();
    EXPECT_EQ(verified[0].body_value("//Duration"), "10");
    EXPECT_EQ(stored(rowid, "Length").toString(), "10");
}

// A listing without a category is named before anything is sent: by
// Validate/Post Listing and by Bulk Listing Item, which stores no request.
TEST_F(ListingRequests, NoCategoryIsNamedBeforeValidatePostOrTaggingSendsOrStoresAnything)
{
    add_auction();
    const qint64 rowid = current_rowid();
    fill_listing(QString());
    preview();
    book.prompter.shown.clear();
    listing_button(1).trigger();
    EXPECT_TRUE(ebay.requests_for("VerifyAddItem").empty());
    EXPECT_TRUE(ebay.requests_for("AddItem").empty());
    EXPECT_TRUE(titles_shown().join(", ").contains(QStringLiteral("Invalid Listing Data"))) << titles_shown().join(", ").toStdString();

    preview();
    listing_button(2).trigger();
    EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0);
    EXPECT_TRUE(stored(rowid, "Bulk_data").toString().isEmpty());
}

}

// ---- the duration a listing holds and sends ----

namespace {

const QString other_title = QStringLiteral("Pair of Georgian silver candlesticks, hallmarked London 1792, 26 cm, with box");

}

// Each new row holds the duration both pages show it with.
TEST_F(ListingRequests, AddAuctionTwiceGivesEachNewRowTheDurationBothPagesShow)
{
    add_auction();
    const qint64 first = current_rowid();
    add_auction();
    const qint64 second = current_rowid();
    ASSERT_NE(first, second);
    EXPECT_EQ(window().view_bar().Auction_status_lst->currentText(), "Unsubmitted Auctions");

    for (qint64 rowid : {first, second}) {
        SCOPED_TRACE(rowid);
        EXPECT_EQ(stored(rowid, "pending").toInt(), 1);
        EXPECT_EQ(stored(rowid, "quantity").toLongLong(), 1);
        EXPECT_EQ(stored(rowid, "username").toString(), account);
        EXPECT_EQ(stored(rowid, "site").toString(), "eBay");
        EXPECT_EQ(stored(rowid, "Length").toString(), "7");
        select_row(rowid);
        EXPECT_EQ(shown_duration(mainwindow::auction_details_page), "7");
        EXPECT_EQ(shown_duration(mainwindow::lister_page), "7");
    }
}

// Auction Details and the Lister show one duration for every row: one the
// list offers, none at all (a draft made before new rows held one), or days
// an imported listing ran that the list does not offer.
TEST_F(ListingRequests, BothPagesShowTheSameDurationForEveryRow)
{
    struct Row {
        QVariant length;
        const char* shown;
    };
    const Row rows[] = {{QVariant(), "7"}, {QStringLiteral("5"), "5"}, {QStringLiteral("GTC"), "GTC"}, {QStringLiteral("4"), "4"}};
    std::vector<qint64> rowids;
    for (const Row& r : rows)
        rowids.push_back(insert_listing(title, r.length));
    show_status(QStringLiteral("Unsubmitted Auctions"));
    for (std::size_t i = 0; i < rowids.size(); ++i) {
        SCOPED_TRACE(rows[i].shown);
        select_row(rowids[i]);
        EXPECT_EQ(shown_duration(mainwindow::auction_details_page), rows[i].shown);
        EXPECT_EQ(shown_duration(mainwindow::lister_page), rows[i].shown);
    }
}

// A new listing, made with Add Auction and typed in, is verified, added and
// bulk listed for the duration its row holds, and the row still holds it.
TEST_F(ListingRequests, ANewListingIsSentForTheDurationItsRowHolds)
{
    add_auction();
    const qint64 posted = current_rowid();
    fill_listing(QStringLiteral("37908"));
    preview();
    for (const auto& sent : validate_and_post())
        EXPECT_EQ(sent.body_value("//Item/ListingDuration"), "Days_7") << sent.call_name;
    EXPECT_EQ(stored(posted, "pending").toInt(), 0);
    EXPECT_EQ(stored(posted, "Length").toString(), "7");

    add_auction();
    const qint64 bulk = current_rowid();
    fill_listing(QStringLiteral("37908"));
    preview();
    listing_button(2).trigger();
    const QString request = stored(bulk, "Bulk_data").toString();
    EXPECT_TRUE(request.contains(QStringLiteral("<Duration>7</Duration>"))) << request.toStdString();
    EXPECT_EQ(stored(bulk, "Length").toString(), "7");

    const std::size_t verified_before = ebay.requests_for("VerifyAddItem").size();
    submit_bulk();
    const auto verified = sent_since("VerifyAddItem", verified_before);
    ASSERT_TRUE(verified) << titles_shown().join(", ").toStdString();
    EXPECT_EQ(verified->body_value("//Duration"), "7");
    EXPECT_EQ(stored(bulk, "Length").toString(), "7");
}

// Drafts made before new rows held a duration show seven days; each road
// lists them for seven and leaves the row holding it. A draft holding days
// the list does not offer is named, not listed for days eBay chooses.
TEST_F(ListingRequests, ADraftWithoutADurationIsListedForTheSevenDaysItShowsAndThenHoldsThem)
{
    const qint64 posted = insert_listing(title, QVariant());
    const qint64 bulk = insert_listing(other_title, QVariant());
    const qint64 odd = insert_listing(title, QStringLiteral("4"));
    show_status(QStringLiteral("Unsubmitted Auctions"));

    select_row(posted);
    fill_listing(QStringLiteral("37908"));
    preview();
    for (const auto& sent : validate_and_post())
        EXPECT_EQ(sent.body_value("//Item/ListingDuration"), "Days_7") << sent.call_name;
    EXPECT_EQ(stored(posted, "Length").toString(), "7");

    show_status(QStringLiteral("Unsubmitted Auctions"));
    select_row(bulk);
    fill_listing(QStringLiteral("37908"));
    preview();
    listing_button(2).trigger();
    EXPECT_TRUE(stored(bulk, "Bulk_data").toString().contains(QStringLiteral("<Duration>7</Duration>")));
    EXPECT_EQ(stored(bulk, "Length").toString(), "7");

    show_status(QStringLiteral("Unsubmitted Auctions"));
    select_row(odd);
    fill_listing(QStringLiteral("37908"));
    preview();
    book.prompter.shown.clear();
    const std::size_t verified_before = ebay.requests_for("VerifyAddItem").size();
    listing_button(1).trigger();
    EXPECT_FALSE(sent_since("VerifyAddItem", verified_before)) << "sent without a duration the book holds";
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Invalid Listing Data");
    EXPECT_TRUE(book.prompter.shown[0].text.contains(QStringLiteral("Duration (days)"))) << book.prompter.shown[0].text.toStdString();
    EXPECT_EQ(stored(odd, "Length").toString(), "4");
}

// A relist lists for the duration the row shows, a changed one included;
// days the list does not offer leave the item's own.
TEST_F(ListingRequests, RelistSendsTheDurationTheRowShows)
{
    struct Listed {
        const char* item;
        QVariant length;
        const char* chosen; // typed on Auction Details first; nullptr: none
        const char* sent;   // nullptr: no ListingDuration
    };
    const Listed listed[] = {
        {"150000000042", QStringLiteral("30"), nullptr, "Days_30"},
        {"150000000043", QVariant(), nullptr, "Days_7"},
        {"150000000044", QStringLiteral("7"), "10", "Days_10"},
        {"150000000045", QStringLiteral("4"), nullptr, nullptr},
    };
    std::vector<fake_ebay::ItemSpec> on_ebay;
    std::vector<qint64> rowids;
    for (const Listed& l : listed) {
        fake_ebay::ItemSpec spec;
        spec.item_id = l.item;
        on_ebay.push_back(spec);
        rowids.push_back(insert_listing(title, l.length, QLatin1String(l.item)));
    }
    ebay.add_items(on_ebay);
    show_status(QStringLiteral("All Auctions"));
    for (std::size_t i = 0; i < rowids.size(); ++i) {
        SCOPED_TRACE(listed[i].item);
        select_row(rowids[i]);
        if (listed[i].chosen) {
            show_page(mainwindow::auction_details_page);
            choose_duration("duration_lst_0", QLatin1String(listed[i].chosen));
        }
        const std::size_t before = ebay.requests_for("RelistItem").size();
        click_list_bar(tasks_group, relist_item);
        const auto relisted = sent_since("RelistItem", before);
        ASSERT_TRUE(relisted) << titles_shown().join(", ").toStdString();
        EXPECT_EQ(relisted->body_value("//Item/ItemID"), listed[i].item);
        if (listed[i].sent)
            EXPECT_EQ(relisted->body_value("//Item/ListingDuration"), listed[i].sent);
        else
            EXPECT_EQ(relisted->body.find("ListingDuration"), std::string::npos) << relisted->body;
    }
}

// A duration the list does not offer, typed into either page, is refused as
// a mistyped amount is: one box naming the caption, the text kept, nothing
// stored, and nothing sent until it is corrected.
TEST_F(ListingRequests, ADurationTheListDoesNotOfferIsRefusedByNameAndNothingIsSent)
{
    add_auction();
    const qint64 rowid = current_rowid();
    fill_listing(QStringLiteral("37908"));
    for (const char* typed : {"abc", "4", "7.5"}) {
        SCOPED_TRACE(typed);
        preview();
        show_page(mainwindow::lister_page);
        book.prompter.shown.clear();
        choose_duration("duration_lst_1", QLatin1String(typed));
        ASSERT_EQ(book.prompter.shown.size(), 1u) << titles_shown().join(", ").toStdString();
        EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
        EXPECT_EQ(book.prompter.shown[0].title, "Invalid Listing Data");
        EXPECT_EQ(book.prompter.shown[0].text, "\"Duration (days)\" must be one of the list's entries.");
        EXPECT_EQ(w<QComboBox>("duration_lst_1").currentText(), QLatin1String(typed));

        // The user's next step comes in a later turn of the event loop.
        QCoreApplication::processEvents();
        listing_button(1).trigger();
        EXPECT_TRUE(ebay.requests_for("VerifyAddItem").empty());
        ASSERT_EQ(book.prompter.shown.size(), 2u);
        EXPECT_EQ(book.prompter.shown[1].title, "Invalid Listing Data");
        // The listing buttons are on the browser page: the box is named by the same caption.
        EXPECT_EQ(book.prompter.shown[1].text, "\"Duration (days)\" must be one of the list's entries.");

        // Another page is a move: it stops at the list, and the row keeps its duration.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown_duration(mainwindow::auction_details_page), "7");
        ASSERT_EQ(book.prompter.shown.size(), 3u);
        EXPECT_EQ(book.prompter.shown[2].text, "\"Duration (days)\" must be one of the list's entries.");
        EXPECT_EQ(window().current_page(), mainwindow::lister_page);
        EXPECT_EQ(stored(rowid, "Length").toString(), "7");
        EXPECT_EQ(shown_duration(mainwindow::lister_page), QLatin1String(typed));

        choose_duration("duration_lst_1", QStringLiteral("10"));
        EXPECT_EQ(shown_duration(mainwindow::auction_details_page), "10");
        EXPECT_EQ(stored(rowid, "Length").toString(), "10");
        show_page(mainwindow::lister_page);
        choose_duration("duration_lst_1", QStringLiteral("7"));
    }

    show_page(mainwindow::auction_details_page);
    book.prompter.shown.clear();
    choose_duration("duration_lst_0", QStringLiteral("abc"));
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Invalid Entry");
    EXPECT_EQ(book.prompter.shown[0].text, "\"Duration\" must be one of the list's entries.");
    EXPECT_EQ(w<QComboBox>("duration_lst_0").currentText(), "abc");
    EXPECT_EQ(shown_duration(mainwindow::lister_page), "7");
    EXPECT_EQ(stored(rowid, "Length").toString(), "7");
    show_page(mainwindow::auction_details_page);
    choose_duration("duration_lst_0", QStringLiteral("30"));
    EXPECT_EQ(shown_duration(mainwindow::lister_page), "30");
    EXPECT_EQ(stored(rowid, "Length").toString(), "30");

    preview();
    for (const auto& sent : validate_and_post())
        EXPECT_EQ(sent.body_value("//Item/ListingDuration"), "Days_30") << sent.call_name;
    EXPECT_EQ(stored(rowid, "Length").toString(), "30");
}

// ---- what a listing sends is its row as the book holds it ----

namespace {

// The seller row's fields against the legacy request eBay got, field by
// field; an empty field is an element not sent.
void expect_row_sent(const db::Record& row, const fake_ebay::RecordedRequest& sent)
{
    const auto money = [&row](const char* field) {
        const QVariant v = row.value(QLatin1String(field));
        return v.isNull() ? std::string() : core::Money::from_db(v).to_exact_plain().toStdString();
    };
    const auto text = [&row](const char* field) { return row.value(QLatin1String(field)).toString().toStdString(); };
    const std::string second = text("category_no2") == "0" ? std::string() : text("category_no2");
    const std::string buy_it_now = money("buyitnow") == "0.00" ? std::string() : money("buyitnow");
    // The legacy request carries the title escaped inside its section.
    const std::string title = row.value(QStringLiteral("Title")).toString().toHtmlEscaped().toStdString();
    const std::pair<std::string, std::string> fields[] = {
        {"Title", title},
        {"Category", text("category_no")},
        {"Category2", second},
        {"Description", text("Description1")},
        {"SubtitleText", text("subtitle")},
        {"Quantity", text("quantity")},
        {"MinimumBid", money("Minbid")},
        {"ReservePrice", money("Reserve")},
        {"BuyItNowPrice", buy_it_now},
        {"Duration", text("Length")},
    };
    for (const auto& [element, value] : fields)
        EXPECT_EQ(sent.body_value(("/request/" + element).c_str()), value) << element;
}

}

// Tagged at 20.00 for 7 days, then changed on Auction Details to 25.00 and
// 10 days, and a second category typed in the bulk grid: the bulk run lists
// the row as it then stands, and the row holds what eBay got.
TEST_F(ListingRequests, ATaggedRowIsSentAsTheBookHoldsItWhenTheRunStarts)
{
    add_auction();
    const qint64 rowid = current_rowid();
    fill_listing(QStringLiteral("37908"));
    key_in("Minbid_txt_2", QStringLiteral("20.00"));
    choose_duration("duration_lst_1", QStringLiteral("7"));
    preview();
    listing_button(2).trigger();
    ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << titles_shown().join(", ").toStdString();
    ASSERT_TRUE(stored(rowid, "Bulk_data").toString().contains(QStringLiteral("<MinimumBid>20.00</MinimumBid>")));

    show_page(mainwindow::auction_details_page);
    key_in("Minbid_txt_0", QStringLiteral("25.00"));
    choose_duration("duration_lst_0", QStringLiteral("10"));
    show_page(mainwindow::list_page);
    EXPECT_EQ(stored(rowid, "Length").toString(), "10");

    // The bulk view's second category, typed into its cell.
    click_list_bar(bulklist_group, 1);
    auto& grid = *window().findChild<views::AuctionGrid*>(QStringLiteral("seller_grid"));
    ASSERT_EQ(grid.model()->rowCount(), 1);
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 2));
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* cell = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(cell) << "the Cat2# cell takes no typing";
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("20081"));
    QTest::keyClick(cell, Qt::Key_Return);

    // "Are these the auctions ...?" Yes; "show fees?" No: listed at once.
    book.prompter.answers = {core::PromptAnswer::Yes, core::PromptAnswer::No};
    click_list_bar(bulklist_group, submit_bulk_item);
    const auto added = ebay.requests_for("AddItem");
    ASSERT_EQ(added.size(), 1u) << titles_shown().join(", ").toStdString();
    EXPECT_EQ(added[0].body_value("/request/MinimumBid"), "25.00");
    EXPECT_EQ(added[0].body_value("/request/Duration"), "10");
    EXPECT_EQ(added[0].body_value("/request/Category2"), "20081");
    EXPECT_EQ(added[0].body_value("/request/Location"), "Hudson, New York");

    const db::Record row = book.db().rows(QStringLiteral("SELECT * FROM seller WHERE rowid = ?"), {rowid}).front();
    expect_row_sent(row, added[0]);
    EXPECT_EQ(row.value(QStringLiteral("Bulk_list")).toInt(), 0);
    EXPECT_EQ(row.value(QStringLiteral("pending")).toInt(), 0);
    EXPECT_FALSE(row.value(QStringLiteral("item")).toString().isEmpty());
    // The stored request is the one made from the row.
    const QString request = row.value(QStringLiteral("Bulk_data")).toString();
    EXPECT_TRUE(request.contains(QStringLiteral("<MinimumBid>25.00</MinimumBid>"))) << request.toStdString();
    EXPECT_TRUE(request.contains(QStringLiteral("<Duration>10</Duration>"))) << request.toStdString();
}

// A listed row relists with the starting bid just typed (and the row's
// reserve, Buy It Now price, quantity and duration), and the status shows
// the fee with its currency as Validate/Post Listing does.
TEST_F(ListingRequests, RelistSendsTheRowsPricesAndQuantityWithTheBidJustTyped)
{
    ctx().locale = QLocale::c();
    const qint64 rowid = insert_listing(title, QStringLiteral("5"), QStringLiteral("150000000077"));
    book.db().execute(QStringLiteral("UPDATE seller SET Reserve = 1500000, buyitnow = 2950000, quantity = 2 WHERE rowid = ?"), {rowid});
    fake_ebay::ItemSpec spec;
    spec.item_id = "150000000077";
    ebay.add_items({spec});
    show_status(QStringLiteral("All Auctions"));
    select_row(rowid);

    show_page(mainwindow::lister_page);
    auto& bid = w<QLineEdit>("Minbid_txt_2");
    bid.setFocus();
    bid.selectAll();
    QTest::keyClicks(&bid, QStringLiteral("125.00"));
    click_list_bar(tasks_group, relist_item);

    const auto relisted = ebay.requests_for("RelistItem");
    ASSERT_EQ(relisted.size(), 1u) << titles_shown().join(", ").toStdString();
    const fake_ebay::RecordedRequest& sent = relisted[0];
    EXPECT_EQ(sent.body_value("//Item/ItemID"), "150000000077");
    EXPECT_EQ(sent.body_value("//Item/ListingDuration"), "Days_5");
    EXPECT_EQ(sent.body_value("//Item/StartPrice"), "125.00");
    EXPECT_NE(sent.body.find("<StartPrice currencyID=\"USD\">"), std::string::npos) << sent.body;
    EXPECT_EQ(sent.body_value("//Item/ReservePrice"), "150.00");
    EXPECT_EQ(sent.body_value("//Item/BuyItNowPrice"), "295.00");
    EXPECT_EQ(sent.body_value("//Item/Quantity"), "2");
    EXPECT_EQ(empty_elements_in(sent.body), "") << sent.body;
    EXPECT_EQ(stored(rowid, "Minbid").toLongLong(), 1250000);
    const QString status = ctx().status_bar.status();
    EXPECT_TRUE(status.startsWith(QStringLiteral("New auction number is "))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral(" with listing fee of USD "))) << status.toStdString();
}

// An auction imported unsold holds 0 as its quantity (the quantity sold):
// it relists with the bid just typed and eBay keeps the item's own quantity,
// where it was refused, naming a "Quantity" the seller has no box to fix.
TEST_F(ListingRequests, AnAuctionImportedUnsoldRelistsWithTheBidJustTyped)
{
    ctx().locale = QLocale::c();
    fake_ebay::ItemSpec unsold;
    unsold.item_id = "150000000091";
    unsold.title = title.toStdString();
    unsold.start_price = unsold.current_price = "19.00";
    unsold.quantity = 1;
    unsold.quantity_sold = 0;
    ebay.add_items({unsold});
    click_list_bar(tasks_group, import_wizard_item);
    const QVariant imported =
        book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = ?"), {QStringLiteral("150000000091")});
    ASSERT_TRUE(imported.isValid()) << titles_shown().join(", ").toStdString();
    const qint64 rowid = imported.toLongLong();
    ASSERT_EQ(stored(rowid, "quantity").toLongLong(), 0);
    show_status(QStringLiteral("All Auctions"));
    select_row(rowid);

    show_page(mainwindow::auction_details_page);
    auto& bid = w<QLineEdit>("Minbid_txt_0");
    bid.setFocus();
    bid.selectAll();
    QTest::keyClicks(&bid, QStringLiteral("14.50"));
    book.prompter.shown.clear();
    click_list_bar(tasks_group, relist_item);

    EXPECT_TRUE(book.prompter.shown.empty()) << titles_shown().join(", ").toStdString();
    const auto relisted = ebay.requests_for("RelistItem");
    ASSERT_EQ(relisted.size(), 1u);
    EXPECT_EQ(relisted[0].body_value("//Item/ItemID"), "150000000091");
    EXPECT_EQ(relisted[0].body_value("//Item/StartPrice"), "14.50");
    EXPECT_EQ(relisted[0].body.find("<Quantity>"), std::string::npos) << relisted[0].body;
    EXPECT_EQ(empty_elements_in(relisted[0].body), "") << relisted[0].body;
    EXPECT_EQ(stored(rowid, "Minbid").toLongLong(), 145000);
    EXPECT_TRUE(ctx().status_bar.status().startsWith(QStringLiteral("New auction number is "))) << ctx().status_bar.status().toStdString();
}

// A listing tagged for the bulk run and then posted with Validate/Post
// Listing leaves the collection: the bulk run that follows lists nothing
// again, and the row keeps the item eBay listed.
TEST_F(ListingRequests, ATaggedListingPostedAtOnceIsNotListedAgainByTheBulkRun)
{
    add_auction();
    const qint64 rowid = current_rowid();
    fill_listing(QStringLiteral("37908"));
    preview();
    listing_button(2).trigger();
    ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << titles_shown().join(", ").toStdString();
    preview();
    validate_and_post();
    const QString listed = stored(rowid, "item").toString();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0);

    const std::size_t sent_before = ebay.requests().size();
    submit_bulk();
    QStringList listing_calls;
    const auto sent = ebay.requests();
    for (std::size_t i = sent_before; i < sent.size(); ++i)
        listing_calls << QString::fromStdString(sent[i].call_name);
    EXPECT_TRUE(listing_calls.isEmpty()) << listing_calls.join(", ").toStdString();
    EXPECT_EQ(stored(rowid, "item").toString(), listed);
}

// Once the only unsubmitted listing is posted the view has no row: both
// listing buttons are off, a preview leaves them off, and a post refused
// with the "no current record" box sends nothing.
TEST_F(ListingRequests, NoListingIsPostedWithoutARowToRecordIt)
{
    add_auction();
    fill_listing(QStringLiteral("37908"));
    preview();
    validate_and_post();
    ASSERT_FALSE(window().auction_views().seller().has_current());
    EXPECT_FALSE(listing_button(1).isEnabled());
    EXPECT_FALSE(listing_button(2).isEnabled());

    const int rows = book.db().scalar(QStringLiteral("SELECT count(*) FROM seller")).toInt();
    show_page(mainwindow::lister_page);
    key_in("title_txt_2", other_title);
    QTest::mouseClick(&w<QPushButton>("ctbutton_1"), Qt::LeftButton);
    EXPECT_FALSE(listing_button(1).isEnabled());
    book.prompter.shown.clear();
    listing_button(1).trigger();
    composed.listing_commands.submission().ctToolBar3_ButtonClick(1);
    EXPECT_EQ(ebay.requests_for("VerifyAddItem").size(), 1u);
    EXPECT_EQ(ebay.requests_for("AddItem").size(), 1u);
    ASSERT_EQ(book.prompter.shown.size(), 1u) << titles_shown().join(", ").toStdString();
    EXPECT_EQ(book.prompter.shown[0].text, "No current record.");
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM seller")).toInt(), rows);
}

// A Buy It Now of 0 and a second category of 0 (as Duplicate writes it for
// none) are sent on no road: Validate/Post Listing, the bulk tag and its run.
TEST_F(ListingRequests, ABuyItNowAndASecondCategoryOfZeroAreSentOnNoRoad)
{
    const qint64 posted = insert_listing(title, QStringLiteral("7"));
    const qint64 bulk = insert_listing(other_title, QStringLiteral("7"));
    book.db().execute(QStringLiteral("UPDATE seller SET buyitnow = 0, category_no2 = '0', category_no = '37908', "
                                     "Description1 = 'Hallmarked.' WHERE rowid IN (?, ?)"),
                      {posted, bulk});
    show_status(QStringLiteral("Unsubmitted Auctions"));
    select_row(posted);
    fill_listing(QStringLiteral("37908"));
    preview();
    for (const auto& sent : validate_and_post()) {
        EXPECT_EQ(sent.body.find("BuyItNowPrice"), std::string::npos) << sent.body;
        EXPECT_EQ(sent.body.find("SecondaryCategory"), std::string::npos) << sent.body;
    }

    show_status(QStringLiteral("Unsubmitted Auctions"));
    select_row(bulk);
    fill_listing(QStringLiteral("37908"));
    preview();
    listing_button(2).trigger();
    const QString request = stored(bulk, "Bulk_data").toString();
    ASSERT_FALSE(request.isEmpty()) << titles_shown().join(", ").toStdString();
    EXPECT_FALSE(request.contains(QStringLiteral("BuyItNowPrice"))) << request.toStdString();
    EXPECT_FALSE(request.contains(QStringLiteral("Category2"))) << request.toStdString();
    const std::size_t before = ebay.requests_for("VerifyAddItem").size();
    submit_bulk();
    const auto verified = sent_since("VerifyAddItem", before);
    ASSERT_TRUE(verified) << titles_shown().join(", ").toStdString();
    EXPECT_EQ(verified->body.find("BuyItNowPrice"), std::string::npos) << verified->body;
    EXPECT_EQ(verified->body.find("Category2"), std::string::npos) << verified->body;
}

// No to the fee question sends nothing more and leaves the Browser page as it
// was: the previewed listing shown, both listing buttons on for a second try.
// Each step ends as a user's does, with the window's after-command re-read.
TEST_F(ListingRequests, NoToTheFeeQuestionLeavesThePreviewAndTheListingButtons)
{
    add_auction();
    QApplication::processEvents();
    fill_listing(QStringLiteral("37908"));
    preview();
    QApplication::processEvents();
    ASSERT_EQ(window().current_page(), mainwindow::browser_page);
    const QString shown = window().browser()->browser().location();
    ASSERT_TRUE(shown.endsWith(QStringLiteral("/sellitem.htm"))) << shown.toStdString();

    book.prompter.answers = {core::PromptAnswer::No};
    listing_button(1).trigger();
    QApplication::processEvents();
    EXPECT_EQ(titles_shown(), QStringList{QStringLiteral("Additem Fee Charge")});
    EXPECT_EQ(ebay.requests_for("VerifyAddItem").size(), 1u);
    EXPECT_TRUE(ebay.requests_for("AddItem").empty());
    EXPECT_EQ(window().current_page(), mainwindow::browser_page);
    EXPECT_EQ(window().browser()->browser().location().toStdString(), shown.toStdString());
    EXPECT_TRUE(listing_button(1).isEnabled());
    EXPECT_TRUE(listing_button(2).isEnabled());

    // The second try goes on to the listing.
    book.prompter.answers = {core::PromptAnswer::Yes};
    listing_button(1).trigger();
    EXPECT_EQ(ebay.requests_for("AddItem").size(), 1u) << titles_shown().join(", ").toStdString();
}
