#include "seller_window.h"

#include "browser/browser_page.h"
#include "core/account_secrets.h"
#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "mainwindow/view_bar.h"
#include "platform/db/data_control.h"
#include "platform/ui/message_box_prompter.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay_keys.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace gavelry;
using namespace gavelry::test::seller_list_bar;

namespace {

const QString seller = QStringLiteral("millbrook_antiques");
const std::string ebay_token = "AgAAAA**millbrook&antiques==";
const QString title = QStringLiteral("Edwardian mahogany writing slope with brass corners, original key, inkwells, c.1905");


constexpr int lister = mainwindow::lister_page;
constexpr int details = mainwindow::auction_details_page;
constexpr int setup = mainwindow::setup_page;

// The window main composes, shown at the size of a small laptop's screen,
// with a listing typed in the Lister as a seller types it.
class ListerBoxes : public test::SellerWindow {
protected:
    ListerBoxes() : SellerWindow(seller, ebay_token) {}

    // A click that takes the keyboard out of a box holding refused text is
    // that box's move: its box comes once the click has ended.
    void click(QWidget& w)
    {
        QTest::mouseClick(&w, Qt::LeftButton);
        QApplication::processEvents();
    }

    // Where a box's typed text is: the box, or a list's line.
    static QLineEdit& line_of(QWidget& box)
    {
        if (auto* list = qobject_cast<QComboBox*>(&box))
            return *list->lineEdit();
        return static_cast<QLineEdit&>(box);
    }
    // Types over what the box shows (nothing: empties it), then Enter or Tab.
    void key_in(QWidget& box, const QString& text, Qt::Key done = Qt::Key_Return)
    {
        QLineEdit& line = line_of(box);
        box.setFocus();
        line.selectAll();
        QTest::keyClick(&line, Qt::Key_Backspace);
        QTest::keyClicks(&line, text);
        QTest::keyClick(&line, done);
        // The user's next step comes in a later turn of the event loop.
        QApplication::processEvents();
    }
    void key_in(const char* name, const QString& text, Qt::Key done = Qt::Key_Return)
    {
        key_in(w<QWidget>(name), text, done);
    }
    void lister_tab(const char* name)
    {
        QTabWidget& tabs = composed.lister.page().SSTab2();
        tabs.setCurrentWidget(tabs.findChild<QWidget*>(QLatin1String(name)));
    }
    // Add Auction, and everything eBay needs typed in the Lister.
    qint64 fill_listing()
    {
        click_list_bar(add_auction_item);
        EXPECT_EQ(window().current_page(), details);
        const qint64 rowid = current_rowid();
        type_listing({title, QStringLiteral("37908"), QStringLiteral("99.00"), QStringLiteral("1"),
                      QStringLiteral("A mahogany writing slope of about 1905; the leather is sound, the key turns.")});
        click(w<QRadioButton>("gallery_opt_0"));
        lister_tab("shipping_tab");
        click(w<QRadioButton>("shipping_cost_opt_1"));
        key_in("Ipurhase_S_and_H_txt", QStringLiteral("12.50"));
        lister_tab("display_tab");
        return rowid;
    }
    // Preview Auction; true when it ran (the browser page shows the listing).
    bool preview()
    {
        show_page(lister);
        click(w<QPushButton>("ctbutton_1"));
        return window().current_page() == mainwindow::browser_page && listing_button(1).isEnabled();
    }
    QVariant account_location()
    {
        return book.db().scalar(QStringLiteral("SELECT Location FROM setup WHERE Userid = ?"), {seller});
    }
    // Show Bulk Auctions, then the unsubmitted listings with their Bulk List
    // cells, and Space on the current row's cell.
    void tick_bulk_list()
    {
        show_page(mainwindow::list_page);
        click_list_bar(show_bulk_item);
        show_status(QStringLiteral("Unsubmitted Auctions"));
        auto& grid = *window().findChild<views::AuctionGrid*>(QStringLiteral("seller_grid"));
        ASSERT_FALSE(grid.isColumnHidden(0));
        db::DataControl& seller_rows = window().auction_views().seller();
        ASSERT_TRUE(seller_rows.has_current());
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(int(seller_rows.current_index()), 0));
        QTest::keyClick(grid.viewport(), Qt::Key_Space);
        QApplication::processEvents();
    }

};

// ---- boxes that take a list's entry or a whole number ----

struct RefusalCase {
    const char* name;
    const char* box;
    int page;
    const char* tab; // the Lister's tab the box is on; nullptr: none
    const char* typed;
    const char* named;
    const char* title;
    const char* kept; // what the row holds, typed back
    const char* shown = nullptr; // what the box shows once left, when not as typed
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ListerBoxRefusals : public ListerBoxes, public ::testing::WithParamInterface<RefusalCase> {};

// A box left holding text it does not take is named once. Typed back to the
// value the row holds, or emptied, it is taken as the user leaves it: no box
// is shown, and the next command runs.
TEST_P(ListerBoxRefusals, ABoxCorrectedOrEmptiedIsTakenAtOnce)
{
    const RefusalCase& c = GetParam();
    fill_listing();
    for (const char* then : {"typed back", "emptied", "typed back with Enter"}) {
        SCOPED_TRACE(then);
        show_page(c.page);
        if (c.tab)
            lister_tab(c.tab);
        shown().clear();
        QWidget& box = w<QWidget>(c.box);
        key_in(box, QLatin1String(c.typed), Qt::Key_Tab);
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].title, QLatin1String(c.title));
        EXPECT_EQ(shown()[0].text, QLatin1String(c.named));
        shown().clear();

        const bool emptied = QLatin1String(then) == QLatin1String("emptied");
        key_in(box, emptied ? QString() : QLatin1String(c.kept),
               QLatin1String(then) == QLatin1String("typed back with Enter") ? Qt::Key_Return : Qt::Key_Tab);
        EXPECT_TRUE(shown().empty()) << shown_texts();
        EXPECT_EQ(line_of(box).text(), emptied ? QString() : QLatin1String(c.shown ? c.shown : c.kept));
        EXPECT_TRUE(preview()) << shown_texts();
        EXPECT_TRUE(shown().empty()) << shown_texts();
        if (emptied) {
            show_page(c.page);
            if (c.tab)
                lister_tab(c.tab);
            key_in(box, QLatin1String(c.kept), Qt::Key_Tab);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ListAndNumberBoxes, ListerBoxRefusals,
    ::testing::Values(
        RefusalCase{"ListerDuration", "duration_lst_1", lister, nullptr, "abc",
                    "\"Duration (days)\" must be one of the list's entries.", "Invalid Listing Data", "7"},
        RefusalCase{"AuctionDetailsDuration", "duration_lst_0", details, nullptr, "abc",
                    "\"Duration\" must be one of the list's entries.", "Invalid Entry", "7"},
        RefusalCase{"Quantity", "Quantity_txt_2", lister, nullptr, "2.5", "\"Quantity\" must be a whole number.",
                    "Invalid Listing Data", "1"},
        RefusalCase{"StartingBid", "Minbid_txt_2", lister, nullptr, "9x", "\"Starting Bid\" must be a number.",
                    "Invalid Listing Data", "$99.00"},
        RefusalCase{"Category", "category_no_txt_0", lister, nullptr, "abc", "\"Category #\" must be a whole number.",
                    "Invalid Listing Data", "37908"},
        RefusalCase{"SecondCategory", "category_no_txt_1", lister, nullptr, "12x", "\"2nd Category\" must be a whole number.",
                    "Invalid Listing Data", "0"},
        RefusalCase{"SalesTaxState", "Ipurhase_Sale_tax_loc_combo", lister, "shipping_tab", "New Yrok",
                    "\"Sales Tax State\" must be one of the list's entries.", "Listing Preferences", "No Sales Tax"},
        RefusalCase{"ShippingAndHandling", "Ipurhase_S_and_H_txt", lister, "shipping_tab", "12,5x",
                    "\"Shipping and Handling\" must be a number.", "Listing Preferences", "12.50", "$12.50"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });


// An emptied duration is no refusal: Preview runs, and the listing check
// names it when the row is tagged for bulk listing.
TEST_F(ListerBoxes, AnEmptiedDurationPreviewsAndTheListingCheckNamesIt)
{
    const qint64 rowid = fill_listing();
    show_page(lister);
    key_in("duration_lst_1", QStringLiteral("abc"), Qt::Key_Tab);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    shown().clear();
    key_in("duration_lst_1", QString(), Qt::Key_Tab);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    ASSERT_TRUE(preview()) << shown_texts();
    EXPECT_EQ(stored(rowid, "Length").toString(), "");

    tick_bulk_list();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, "Invalid Auction Duration");
    EXPECT_EQ(shown()[0].text, "Enter an auction duration of 1 days or more");
    EXPECT_EQ(window().current_page(), lister);
    EXPECT_EQ(w<QComboBox>("duration_lst_1").currentText(), "");
    EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0);
    EXPECT_TRUE(stored(rowid, "Bulk_data").toString().isEmpty());
}

// A whole number below 1 is a quantity the listing check names; one beyond
// what eBay's count holds is told the range as the box is left, and at the
// next command.
TEST_F(ListerBoxes, AQuantityBelowOneIsTheChecksAndOneTooLargeIsToldTheRange)
{
    const qint64 rowid = fill_listing();
    show_page(lister);
    shown().clear();
    key_in("Quantity_txt_2", QStringLiteral("99999999999"), Qt::Key_Tab);
    const QString too_large = QStringLiteral("\"Quantity\" is out of range: it must be a whole number from 0 to 2,147,483,647.");
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, too_large);
    shown().clear();
    EXPECT_FALSE(preview());
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, too_large);
    EXPECT_EQ(stored(rowid, "quantity").toLongLong(), 1);

    shown().clear();
    key_in("Quantity_txt_2", QStringLiteral("0"), Qt::Key_Tab);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    ASSERT_TRUE(preview()) << shown_texts();
    EXPECT_EQ(stored(rowid, "quantity").toLongLong(), 0);
    tick_bulk_list();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, "No Quantity Entered");
    EXPECT_EQ(shown()[0].text, "Enter a minimum quantity amount");
    EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0);
}

// Setup's hours beyond the range eBay's clock can be set off by are told
// that range, as the box is left and at Save, and nothing is stored.
TEST_F(ListerBoxes, SetupHoursBeyondTheClocksRangeAreToldTheRange)
{
    show_page(setup);
    key_in("setup_txt_3", QStringLiteral("Margaret O'Connor"), Qt::Key_Tab);
    w<QTabWidget>("SSTab4").setCurrentIndex(3);
    const QString told =
        QStringLiteral("\"Time in hours between eBay and this computer\" is out of range: it must be a whole number from "
                       "-878,400 to 878,400.");
    for (const char* hours : {"99999999999", "878401", "-99999999999999999999"}) {
        SCOPED_TRACE(hours);
        shown().clear();
        key_in("setup_txt_21", QLatin1String(hours), Qt::Key_Tab);
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].title, "Setup");
        EXPECT_EQ(shown()[0].text, told);
        shown().clear();
        click(w<QPushButton>("setup_btn_0"));
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].text, told);
        EXPECT_NE(book.db().scalar(QStringLiteral("SELECT Ebay_hour_difference FROM Misc")).toString(), QLatin1String(hours));
    }
    shown().clear();
    key_in("setup_txt_21", QStringLiteral("-5"), Qt::Key_Tab);
    click(w<QPushButton>("setup_btn_0"));
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Ebay_hour_difference FROM Misc")).toLongLong(), -5);
}

// A category typed as text is named, and Validate/Post sends nothing until
// it is a number.
TEST_F(ListerBoxes, ACategoryThatIsNoNumberIsNeverSent)
{
    const qint64 rowid = fill_listing();
    ASSERT_TRUE(preview()) << shown_texts();
    show_page(lister);
    shown().clear();
    key_in("category_no_txt_0", QStringLiteral("abc"), Qt::Key_Tab);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    shown().clear();
    // The browser page, where the listing buttons are, is a move away: it stops.
    show_page(mainwindow::browser_page);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, "\"Category #\" must be a whole number.");
    EXPECT_EQ(window().current_page(), lister);
    shown().clear();
    QApplication::processEvents();
    listing_button(1).trigger();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, "\"Category #\" must be a whole number.");
    EXPECT_TRUE(ebay.requests_for("VerifyAddItem").empty());
    EXPECT_EQ(stored(rowid, "category_no").toString(), "37908");
}

// ---- the focus the listing check gives ----

// After the check names the location, the location typed is the account's
// however the user leaves the box: Tab, or a click on another box. The check's
// message is the real modal box, closed with Return; no desktop activates the
// window again after it.
TEST_F(ListerBoxes, TheLocationTypedAfterTheCheckIsStoredAsTheBoxIsLeft)
{
    ui::MessageBoxPrompter boxes(&window());
    for (const bool by_click : {false, true}) {
        SCOPED_TRACE(by_click ? "click on Subtitle" : "Tab");
        fill_listing();
        show_page(lister);
        key_in("location_txt_1", QString(), Qt::Key_Tab);
        ASSERT_TRUE(account_location().isNull());
        shown().clear();
        composed.no_dialogs.stop();
        book.prompter.on_message = [&] {
            QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
            const auto box = shown().back();
            boxes.message(box.icon, box.title, box.text, box.buttons);
        };
        tick_bulk_list();
        book.prompter.on_message = nullptr;
        composed.no_dialogs.start();
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].text, "Enter an auction location");
        ASSERT_EQ(window().current_page(), lister);

        // The keys go where the window's keyboard is.
        QWidget* keyboard = window().focusWidget();
        ASSERT_EQ(keyboard, &w<QLineEdit>("location_txt_1"));
        QTest::keyClicks(keyboard, QStringLiteral("Springfield"));
        if (by_click)
            click(w<QLineEdit>("subtitle_txt"));
        else
            QTest::keyClick(keyboard, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(account_location().toString(), "Springfield");
        show_page(details);
        EXPECT_EQ(w<QLineEdit>("location_txt_0").text(), "Springfield");
        book.db().execute(QStringLiteral("UPDATE setup SET Location = 'Hudson, New York'"));
        ctx().rs_setup.requery();
    }
}

// The category box the check names is in view on a small laptop's screen,
// with the keyboard in it.
TEST_F(ListerBoxes, TheCategoryBoxTheCheckNamesIsScrolledIntoView)
{
    fill_listing();
    show_page(lister);
    key_in("category_no_txt_0", QString(), Qt::Key_Tab);
    shown().clear();
    tick_bulk_list();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].text, "Enter a category number");
    ASSERT_EQ(window().current_page(), lister);
    QApplication::processEvents();

    auto& box = w<QLineEdit>("category_no_txt_0");
    EXPECT_EQ(QApplication::focusWidget(), &box);
    auto* area = qobject_cast<QScrollArea*>(window().SSTab1().currentWidget());
    ASSERT_NE(area, nullptr);
    const QRect in_view = area->viewport()->rect();
    const QRect shown_at(box.mapTo(area->viewport(), QPoint(0, 0)), box.size());
    EXPECT_TRUE(in_view.contains(shown_at)) << "box at " << shown_at.y() << ", view " << in_view.height() << " high";
}

// ---- the copy under the editor ----

// Duplicate Auction No ID makes the copy current, in the view that shows it,
// so what is typed in the Lister next goes into the copy.
TEST_F(ListerBoxes, TheCopyWithoutItemNumberIsWhatTheListerEditsNext)
{
    struct Case {
        const char* view;
        const char* item; // nullptr: a draft
        const char* copy_in; // the view the copy is current in
    };
    for (const Case& c : {Case{"Auctions in Progress", "150000000077", "Unsubmitted Auctions"},
                          Case{"All Auctions", "150000000078", "All Auctions"},
                          Case{"Unsubmitted Auctions", nullptr, "Unsubmitted Auctions"}}) {
        SCOPED_TRACE(c.view);
        const qint64 rowid = fill_listing();
        show_page(mainwindow::list_page);
        if (c.item)
            book.db().execute(QStringLiteral("UPDATE seller SET item = ?, pending = 0 WHERE rowid = ?"),
                              {QLatin1String(c.item), rowid});
        show_status(QLatin1String(c.view));
        window().auction_views().command_chose_row(core::ViewTable::seller, rowid);
        ASSERT_EQ(current_rowid(), rowid);

        click_list_bar(duplicate_no_id_item);
        const qint64 copy = current_rowid();
        ASSERT_NE(copy, rowid);
        EXPECT_EQ(stored(copy, "pending").toInt(), 1);
        EXPECT_EQ(window().view_bar().Auction_status_lst->currentText(), QLatin1String(c.copy_in));
        show_page(lister);
        EXPECT_EQ(w<QLineEdit>("title_txt_2").text(), title);
        key_in("title_txt_2", QStringLiteral("Edwardian oak writing slope, brass corners"));
        show_page(mainwindow::list_page);
        EXPECT_EQ(stored(copy, "Title").toString(), "Edwardian oak writing slope, brass corners");
        EXPECT_EQ(stored(rowid, "Title").toString(), title);
    }
}

// An auction that ended shows "Ended" above its time left; its copy has no
// end yet, so it shows neither that caption nor a time left, on the page
// where the seller goes on editing it and back on the list.
TEST_F(ListerBoxes, TheCopyOfAnEndedAuctionIsNotCaptionedEnded)
{
    const qint64 rowid = fill_listing();
    book.db().execute(QStringLiteral("UPDATE seller SET item = '150000000079', pending = 0, Completed = 1, start = ?, \"End\" = ? "
                                     "WHERE rowid = ?"),
                      {book.clock.now().addDays(-10).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       book.clock.now().addDays(-3).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), rowid});
    show_page(mainwindow::list_page);
    show_status(QStringLiteral("All Auctions"));
    window().auction_views().command_chose_row(core::ViewTable::seller, rowid);
    ASSERT_EQ(w<QLabel>("Label1_33").text(), QStringLiteral("Ended"));
    ASSERT_EQ(w<QLabel>("calculate_time_left_lbl").text(), QStringLiteral("3 days"));

    click_list_bar(duplicate_no_id_item);
    const qint64 copy = current_rowid();
    ASSERT_NE(copy, rowid);
    ASSERT_TRUE(stored(copy, "End").isNull());
    for (const int page : {window().current_page(), int(mainwindow::list_page)}) {
        show_page(page);
        EXPECT_EQ(w<QLabel>("Label1_33").text(), QStringLiteral("Ends in H:M")) << page;
        EXPECT_EQ(w<QLabel>("calculate_time_left_lbl").text(), QString()) << page;
    }
}

// ---- the status boxes from the keyboard ----

// Space on a status box does what a click does: the row is written at once,
// the other auctions of the buyer are offered the same step, and the letter
// button moves on.
TEST_F(ListerBoxes, SpaceOnAStatusBoxDoesWhatAClickDoes)
{
    for (const bool by_key : {false, true}) {
        SCOPED_TRACE(by_key ? "Space" : "click");
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        std::vector<qint64> rows;
        for (const char* item : {"150000000101", "150000000102"}) {
            book.db().execute(QStringLiteral("INSERT INTO seller (username, site, item, Title, Price, Completed, Contact, "
                                             "email, Id, pending) VALUES (?, 'eBay', ?, ?, 1250000, 1, 1, "
                                             "'m.oconnor@example.ie', 'moconnor_ie', 0)"),
                              {seller, QLatin1String(item), title});
            rows.push_back(book.db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong());
        }
        show_status(QStringLiteral("All Auctions"));
        window().auction_views().command_chose_row(core::ViewTable::seller, rows[0]);
        show_page(details);
        shown().clear();
        book.prompter.answers = {core::PromptAnswer::Yes};

        auto& response = w<QCheckBox>("response_chk_0");
        if (by_key) {
            response.setFocus();
            QTest::keyClick(&response, Qt::Key_Space);
        } else {
            click(response);
        }
        QApplication::processEvents();
        EXPECT_TRUE(response.isChecked());
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].title, "Update Auction Status");
        for (const qint64 rowid : rows)
            EXPECT_EQ(stored(rowid, "Response").toInt(), 1) << rowid;
        EXPECT_TRUE(w<QWidget>("payment_received_chk").isVisible());
        EXPECT_FALSE(w<QWidget>("send_winning_bid_letter_chk").isVisible());
    }
}

}
