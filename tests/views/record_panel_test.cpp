/*
 * Checks that RecordPanel fills the seller, buyer, contact and time-left controls from two data
 * controls, and that it writes user edits back to the book either at once or on the next save.
 * Each fixture builds a temporary book with a fixed clock and US locale, inserts rows for alice,
 * and places the three pages in one window. The panel finds its controls in that window by object
 * name, through set_window, so the tests look controls up the same way. They drive it through
 * simulated clicks and keys and its public commands. They compare control text and the stored
 * columns. The second fixture lets the panel follow AuctionViews instead of bare data controls.
 */
#include "views/record_panel.h"

#include "letters/widgets/mail_page.h"
#include "platform/db/data_control.h"
#include "support/temp_book.h"
#include "views/record_dates.h"
#include "views/auction_views.h"
#include "views/grid_columns.h"
#include "views/record_pages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::views;

namespace {

// The fixed "now" for every fixture clock: each "today" stamp expected below (5/24/07, 2007-05-24)
// and each time-left figure is counted from it.
const QDateTime now(QDate(2007, 5, 24), QTime(10, 0));

// Fixture with one seller row and one Bidder row for alice, both shown by a panel built over two
// data controls on the same book.
class RecordPanelTest : public ::testing::Test {
protected:
    // The order matters: the locale and clock are set and the rows inserted before the data
    // controls refresh, and the controls exist and the window is shown before the panel is built
    // and loads the rows.
    void SetUp() override
    {
        auto& ctx = book.context();
        ctx.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // Time-left text, colours and the date stamps all read this clock, not the system time.
        book.clock.set(now);
        auto& db = book.db();
        // Price 12345000 is shown as £1,234.50, so stored amounts are ten-thousandths of a unit
        // (12345000 / 10000 = 1234.5). Total charges 50000 becomes 5.00. The end is 13 h 05 min
        // after now, which gives the "13:05" shown.
        db.execute(QStringLiteral(
                       "INSERT INTO seller (item, username, Title, start, \"End\", Price, total_charges, Completed, Status_date, siteid, "
                       "auction_type, email, name, fee_insertion, fee_gallery, fee_bold, fee_final_value, fee_credit_insertion) "
                       "VALUES ('110', 'alice', 'Lamp', '2007-05-17 08:15:42', ?, 12345000, 50000, 1, '2007-01-02', 3, '9', "
                       "'b@x.org', 'Bob', 3500, 3500, 10000, 21000, -3500)"),
                   {stored_text(now.addSecs((13 * 60 + 5) * 60))});
        // This row ended 2007-05-23 04:00, 30 hours before now, and its amounts are shown in
        // dollars: ship_cost 1500 is $0.15 and maxbid 30000 is $3.00.
        db.execute(QStringLiteral("INSERT INTO Bidder (item, username, Title, start, \"End\", Price, ship_cost, maxbid, siteid, auction_type) "
                                  "VALUES ('990', 'alice', 'Clock', '2007-05-20 07:00:00', '2007-05-23 04:00:00', 20000, 1500, 30000, 0, '7')"));
        // Both data controls are filtered to alice's rows. Each must refresh before it shows any
        // row.
        for (auto* dc : {&seller, &Bidder}) {
            dc->set_record_source(dc == &seller ? QStringLiteral("seller") : QStringLiteral("Bidder"),
                                  {QStringLiteral("username = ?"), {QStringLiteral("alice")}});
            dc->refresh();
        }
        // The pages are children of the window, so findChild and the panel's lookups by name both
        // reach their controls.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(time_left);
        layout->addWidget(details);
        layout->addWidget(contact);
        // The size gives each check box a real height, so click() lands half-way down its
        // indicator.
        window.resize(1200, 1600);
        window.show();
        // The panel holds references to the data controls and pages. They are fixture members that
        // outlive it.
        panel = std::make_unique<RecordPanel>(ctx, seller, Bidder, *details, *contact, *time_left);
        // set_window binds the panel to the named controls in the window. add_mail_page calls it
        // again after adding a page.
        panel->set_window(&window);
        panel->load_rows();
    }

    // Switches the selected listing type ("Seller" or "Bidder") and reloads, so the panel's
    // commands act on that book's row.
    void view(const char* layout)
    {
        book.context().selection.auction_type = QString::fromLatin1(layout);
        panel->load_rows();
    }
    // Finds a child by object name. A missing name is recorded as a failure that names it, and the
    // test goes on.
    template <class W = QWidget>
    W* w(const char* name)
    {
        W* found = window.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Labels are tried first because some named controls are QLabels. Anything else is read as a
    // QLineEdit.
    QString text(const char* name)
    {
        if (auto* l = window.findChild<QLabel*>(QString::fromLatin1(name)))
            return l->text();
        return w<QLineEdit>(name)->text();
    }
    // A click on a check box's indicator, where the user clicks.
    void click(const char* name, Qt::MouseButton button = Qt::LeftButton)
    {
        // x = 6 is inside a check box's indicator, at half its height, where a real user would
        // click.
        QWidget* box = w(name);
        QTest::mouseClick(box, button, {}, QPoint(6, box->height() / 2));
    }
    // The data control shows no row.
    void empty(db::DataControl& dc)
    {
        // Filters the control to a user with no rows, so its view is empty. Tests then call
        // reposition(0) so the panel sees the empty view.
        dc.set_record_source(dc.table(), {QStringLiteral("username = ?"), {QStringLiteral("nobody")}});
        dc.refresh();
    }
    // The program's mail page beside the record pages, hooked up as a page
    // added after the panel was.
    letters::MailPage* add_mail_page()
    {
        // The mail page joins the window's layout after the panel was hooked up. The repeated
        // set_window lets the panel bind its new controls.
        auto* mail = new letters::MailPage(&window);
        window.layout()->addWidget(mail);
        panel->set_window(&window);
        return mail;
    }
    QVariant stored(const char* table, const char* field)
    {
        // Reads the column straight from the database, bypassing the data control. It shows only
        // what has already been written, not what waits for a save.
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM %2 WHERE username = 'alice'").arg(QLatin1String(field), QLatin1String(table)));
    }

    test::TempBook book;
    // Both data controls share the book's database. The second one keeps the table's own
    // capitalised name.
    db::DataControl seller{book.db()};
    db::DataControl Bidder{book.db()};
    QWidget window;
    // Owned by the window through their parent, so they are never deleted by hand.
    TimeLeftBox* time_left = new TimeLeftBox(&window);
    AuctionDetailsPage* details = new AuctionDetailsPage(&window);
    ContactDetailsPage* contact = new ContactDetailsPage(&window);
    // Declared last, so it is destroyed first, before the window, pages and data controls it
    // refers to.
    std::unique_ptr<RecordPanel> panel;
};

}

// Field by field, the controls of both books show the rows loaded in SetUp. Outside advanced edit
// they are locked, and an empty view clears them.
TEST_F(RecordPanelTest, ControlsShowTheCurrentRowsOfBothBooks)
{
    EXPECT_EQ(text("itemno_txt_0"), QStringLiteral("110"));
    EXPECT_EQ(text("title_txt_0"), QStringLiteral("Lamp"));
    // The seller row is a UK listing: its amounts are pounds; the buyer's are dollars.
    EXPECT_EQ(text("ctRealInput1_0"), QStringLiteral("£1,234.50"));
    // The same price appears in a second control.
    EXPECT_EQ(text("MhRealInput3_0"), QStringLiteral("£1,234.50"));
    EXPECT_EQ(text("start_pnl_0"), QStringLiteral("5/17/07 08:15:42"));
    EXPECT_EQ(text("status_date_txt_0"), QStringLiteral("1/2/07"));
    // The status date is shown on more than one page. Index _4 carries the same value as _0.
    EXPECT_EQ(text("status_date_txt_4"), QStringLiteral("1/2/07"));
    EXPECT_TRUE(w<QCheckBox>("auction_ended_chk_0")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("contact_chk_0")->isChecked());
    EXPECT_EQ(text("itemno_txt_1"), QStringLiteral("990"));
    // Index _1 controls belong to the buyer row, in dollars.
    EXPECT_EQ(text("shipping_price_txt_1"), QStringLiteral("$0.15"));
    EXPECT_EQ(text("MhRealInput3_2"), QStringLiteral("$3.00"));
    // Locked outside the advanced edit mode.
    EXPECT_TRUE(w<QLineEdit>("itemno_txt_0")->isReadOnly());
    EXPECT_FALSE(w("ctRealInput1_0")->isEnabled());
    // An empty view shows empty controls.
    empty(seller);
    // After the view empties, reposition(0) reloads the controls, which then show nothing, even
    // unticked boxes.
    panel->reposition(0);
    EXPECT_EQ(text("itemno_txt_0"), QString());
    EXPECT_FALSE(w<QCheckBox>("auction_ended_chk_0")->isChecked());
}

// Time left is hours and minutes while the listing runs (green, "Ends in H:M") and whole days once
// it has ended (red, "Ended"). The timer rewrites only the text.
TEST_F(RecordPanelTest, TimeLeftBandsAndTimer)
{
    EXPECT_EQ(text("calculate_time_left_lbl"), QStringLiteral("13:05"));
    EXPECT_EQ(text("Label1_33"), QStringLiteral("Ends in H:M"));
    EXPECT_EQ(w("calculate_time_left_lbl")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    // The end panel takes the same green as the time-left label.
    EXPECT_EQ(w("end_pnl_1")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    // The editors show the seller row: end time, end date, start date.
    EXPECT_EQ(w<QTimeEdit>("ctDEdit1_0")->time(), now.addSecs((13 * 60 + 5) * 60).time());
    EXPECT_EQ(w<QDateEdit>("ctDEdit1_2")->date(), QDate(2007, 5, 17));

    // The buyer row ended 30 hours ago: red, "Ended", "1 days"; the editors show its dates.
    view("Bidder");
    // 30 hours past the end is counted as whole days: 30 / 24 = 1, shown as "1 days".
    EXPECT_EQ(text("calculate_time_left_lbl"), QStringLiteral("1 days"));
    EXPECT_EQ(text("Label1_33"), QStringLiteral("Ended"));
    EXPECT_EQ(w("ctDEdit1_1")->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(w<QDateEdit>("ctDEdit1_1")->date(), QDate(2007, 5, 23));
    EXPECT_EQ(w<QDateEdit>("ctDEdit1_2")->date(), QDate(2007, 5, 20));

    // The timer only rewrites the text: the clock moves, colour and caption stay.
    view("Seller");
    // 14 h after now the seller row is 55 min past its 13 h 05 min end, under a day, so the timer
    // writes "0 days". The caption and green from the last load stay.
    book.clock.set(now.addSecs(14 * 3600));
    panel->auction_end_time_2();
    EXPECT_EQ(text("calculate_time_left_lbl"), QStringLiteral("0 days"));
    EXPECT_EQ(text("Label1_33"), QStringLiteral("Ends in H:M"));
    EXPECT_EQ(w("calculate_time_left_lbl")->palette().color(QPalette::WindowText), QColor(0, 128, 0));

    // An empty view: no time left at all.
    empty(seller);
    panel->reposition(0);
    panel->auction_end_time_2();
    EXPECT_EQ(text("calculate_time_left_lbl"), QString());
    // Even with no row the timer keeps running, every 10 seconds.
    EXPECT_EQ(panel->timer().interval(), 10000);
    EXPECT_TRUE(panel->timer().isActive());
}

// The five fee boxes show the seller row's fees, and the caption shows its site and listing type.
// Both follow the row and survive an empty view.
TEST_F(RecordPanelTest, FeeTotalsAndCaption)
{
    panel->calculate_fee_display();
    // Worked total: 0.35 + 1.35 + 2.10 − 0.35 = 3.45. The fourth box (the credit of -3500) is
    // shown in parentheses and subtracted in the fifth.
    QStringList fees;
    for (int i = 0; i < 5; ++i)
        fees << window.findChild<QLineEdit*>(QStringLiteral("fee_txt_%1").arg(i))->text();
    // In the UK listing's pounds.
    EXPECT_EQ(fees, (QStringList{"£0.35", "£1.35", "£2.10", "(£0.35)", "£3.45"}));
    panel->show_auction_type();
    EXPECT_EQ(text("Label1_94"), QStringLiteral("United Kindom - Fixed Price (BIN)"));
    view("Bidder");
    panel->show_auction_type();
    EXPECT_EQ(text("Label1_94"), QStringLiteral("USA - Stores Fixed Price Auction"));

    // Another seller row shows its own fees at once; of a site the book does
    // not know, in the regional form.
    view("Seller");
    // A site id the book has no entry for falls back to the locale's currency and a caption
    // without a site name.
    book.db().execute(QStringLiteral("UPDATE seller SET fee_bold = NULL, siteid = 999"));
    seller.refresh();
    panel->reposition(0);
    // Without the bold fee the total loses 1.00: 0.35 + 0.35 + 2.10 − 0.35 = 2.45.
    EXPECT_EQ(text("fee_txt_4"), QStringLiteral("$2.45"));
    EXPECT_EQ(text("Label1_94"), QStringLiteral("Fixed Price (BIN)"));

    // A row without fees shows zeros.
    book.db().execute(QStringLiteral("UPDATE seller SET fee_insertion = NULL, fee_gallery = NULL, fee_final_value = NULL, "
                                     "fee_credit_insertion = NULL"));
    seller.refresh();
    panel->reposition(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("fee_txt_%1").arg(i))->text(), QStringLiteral("$0.00")) << i;
    // One fee alone gives the total: 24500 / 10000 = 2.45.
    book.db().execute(QStringLiteral("UPDATE seller SET fee_insertion = 24500"));
    seller.refresh();
    panel->reposition(0);
    EXPECT_EQ(text("fee_txt_4"), QStringLiteral("$2.45"));

    // An empty seller view leaves the fee boxes as they were.
    empty(seller);
    // With no row, reposition leaves the fee boxes as they were instead of clearing them.
    panel->reposition(0);
    EXPECT_EQ(text("fee_txt_4"), QStringLiteral("$2.45"));
}

// In the buyer view a click on the goods box writes the tick and today's date at once, and shows
// the date.
TEST_F(RecordPanelTest, GoodsBoxClickInBuyerViewWritesTickAndToday)
{
    view("Bidder");
    click("trans_comp_chk_1");
    EXPECT_EQ(stored("Bidder", "Trans_comp").toInt(), 1);
    EXPECT_EQ(stored("Bidder", "Status_date").toString(), QStringLiteral("2007-05-24"));
    EXPECT_EQ(text("status_date_txt_1"), QStringLiteral("5/24/07"));

    // A right-button release writes the box's state again, unchanged.
    book.db().execute(QStringLiteral("UPDATE Bidder SET Trans_comp = 0"));
    click("trans_comp_chk_1", Qt::RightButton);
    EXPECT_TRUE(w<QCheckBox>("trans_comp_chk_1")->isChecked());
    EXPECT_EQ(stored("Bidder", "Trans_comp").toInt(), 1);
}

// In the seller view the tick is written at once. Today's date is only shown, and reaches the
// table on the next save.
TEST_F(RecordPanelTest, GoodsBoxClickInSellerViewWritesTheTickAndTheDateWaits)
{
    click("trans_comp_chk_0");
    EXPECT_EQ(stored("seller", "Trans_comp").toInt(), 1);
    // The stored date is still the inserted one until seller.save().
    EXPECT_EQ(stored("seller", "Status_date").toString(), QStringLiteral("2007-01-02"));
    EXPECT_EQ(text("status_date_txt_0"), QStringLiteral("5/24/07"));
    seller.save();
    EXPECT_EQ(stored("seller", "Status_date").toString(), QStringLiteral("2007-05-24"));
}

// Space is the keyboard's click: the tick is written at once, as a click's is.
TEST_F(RecordPanelTest, KeyboardToggleIsWrittenAsAClickIs)
{
    // The space key toggles the box, which the panel handles like a mouse release.
    QTest::keyClick(w("payment_chk_0"), Qt::Key_Space);
    EXPECT_TRUE(w<QCheckBox>("payment_chk_0")->isChecked());
    EXPECT_EQ(stored("seller", "Payment").toInt(), 1);
}

// Reserve-met stamps the date without saving it. A click on the status date box stamps and saves
// the row, the pending reserve tick included.
TEST_F(RecordPanelTest, StatusDateClickStampsAndSavesReserveMetOnlyStamps)
{
    click("reserve_met_chk_0");
    EXPECT_EQ(text("status_date_txt_0"), QStringLiteral("5/24/07"));
    EXPECT_EQ(stored("seller", "Status_date").toString(), QStringLiteral("2007-01-02"));
    QTest::mouseClick(w("status_date_txt_4"), Qt::LeftButton);
    EXPECT_EQ(text("status_date_txt_4"), QStringLiteral("5/24/07"));
    EXPECT_EQ(stored("seller", "Status_date").toString(), QStringLiteral("2007-05-24"));
    EXPECT_EQ(stored("seller", "Reserve_met").toInt(), 1);
}

// A typed date is stored; text that is no day is refused by name, once per
// mistyping, and kept in the box for correction while the row keeps its date.
TEST_F(RecordPanelTest, TypedDateIsStoredAndTextThatIsNoDayIsRefusedByName)
{
    // Return commits the typed text. Only a readable m/d/yy date changes the row. Anything else
    // raises one "Invalid Entry" prompt and stays in the box.
    auto* box = w<QLineEdit>("status_date_txt_0");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("6/30/07"));
    QTest::keyClick(box, Qt::Key_Return);
    seller.save();
    EXPECT_EQ(stored("seller", "Status_date").toString(), QStringLiteral("2007-06-30"));
    // "soon" is no date at all. "2/30/07" has the right form but no such day. Both must be refused
    // the same way.
    for (const QString& typed : {QStringLiteral("soon"), QStringLiteral("2/30/07")}) {
        SCOPED_TRACE(typed.toStdString());
        book.prompter.shown.clear();
        box->selectAll();
        QTest::keyClicks(box, typed);
        // The second Return repeats the refused text, and the count check below shows that it
        // raises no second prompt.
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Return);
        seller.save();
        // The refusal's box comes once the event that left the box has ended.
        QApplication::processEvents();
        EXPECT_EQ(box->text(), typed);
        // One prompt per mistyping, however many times the same text is committed.
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Invalid Entry"));
        EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("\"Status Date\" must be a date in the form m/d/yy."));
        // A refused entry never reaches the row, even after a save.
        EXPECT_EQ(stored("seller", "Status_date").toString(), QStringLiteral("2007-06-30"));
    }
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("7/1/07"));
    QTest::keyClick(box, Qt::Key_Return);
    seller.save();
    EXPECT_EQ(stored("seller", "Status_date").toString(), QStringLiteral("2007-07-01"));
}

// Each keystroke in the name box writes the row, with no save call needed.
TEST_F(RecordPanelTest, NameKeystrokesSaveTheRow)
{
    auto* name = w<QLineEdit>("hi_bidder_name_txt_0");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Al"));
    EXPECT_EQ(stored("seller", "name").toString(), QStringLiteral("Al"));
}

TEST_F(RecordPanelTest, TaxableReleaseWritesTheSellerRow)
{
    // check1_3 is the taxable box. Its release writes the seller row at once.
    click("check1_3");
    EXPECT_EQ(stored("seller", "taxable").toInt(), 1);
}

// Advanced edit swaps the date panels for editors, unlocks the number and price, and reports on
// the status bar. One date commit saves it and leaves the mode.
TEST_F(RecordPanelTest, AdvancedEditChangesDatesAndKeepsTheirTimesOfDay)
{
    auto* status = &book.status_bar;
    panel->edit_advanced();
    EXPECT_EQ(status->status(), QStringLiteral("Allow editing of Aution Number, Price, Start and End Dates"));
    EXPECT_TRUE(w("ctDEdit1_1")->isVisibleTo(&window));
    EXPECT_FALSE(w("end_pnl_0")->isVisibleTo(&window));
    EXPECT_TRUE(w("ctRealInput1_0")->isEnabled());
    EXPECT_FALSE(w<QLineEdit>("itemno_txt_0")->isReadOnly());

    const QTime end_time = now.addSecs((13 * 60 + 5) * 60).time();
    // Only the date part changes. The start keeps 08:15:42 and the end keeps its time of day, as
    // the stored values below show.
    w<QDateEdit>("ctDEdit1_2")->setDate(QDate(2007, 5, 20));
    auto* end_date = w<QDateEdit>("ctDEdit1_1");
    end_date->setDate(QDate(2007, 6, 2));
    end_date->setFocus();
    // Return in the end-date editor commits both edited dates in one write.
    QTest::keyClick(end_date, Qt::Key_Return);

    EXPECT_EQ(stored("seller", "End").toString(), stored_text(QDateTime(QDate(2007, 6, 2), end_time)));
    EXPECT_EQ(stored("seller", "start").toString(), QStringLiteral("2007-05-20 08:15:42"));
    EXPECT_EQ(text("end_pnl_0"), QStringLiteral("6/2/07 ") + end_time.toString(QStringLiteral("HH:mm:ss")));
    // The mode ends at the first date change.
    EXPECT_FALSE(w("ctDEdit1_1")->isVisibleTo(&window));
    EXPECT_TRUE(w("end_pnl_0")->isVisibleTo(&window));
    EXPECT_FALSE(w("ctRealInput1_0")->isEnabled());
    EXPECT_TRUE(w<QLineEdit>("itemno_txt_0")->isReadOnly());
    // Leaving the mode puts this hint on the status bar.
    EXPECT_EQ(status->status(), QStringLiteral("To Allow editing press Advanced Edit Button Again"));
}

TEST_F(RecordPanelTest, AdvancedEditInBuyerViewWritesTheBuyerRow)
{
    // In the buyer view the mode unlocks and writes the Bidder row's controls and leaves the
    // seller row alone.
    view("Bidder");
    panel->edit_advanced();
    EXPECT_TRUE(w("ctRealInput1_1")->isEnabled());
    EXPECT_FALSE(w("ctRealInput1_0")->isEnabled());
    auto* start_date = w<QDateEdit>("ctDEdit1_2");
    start_date->setDate(QDate(2007, 5, 19));
    start_date->setFocus();
    QTest::keyClick(start_date, Qt::Key_Return);
    // Only the start date changes: 2007-05-20 becomes 2007-05-19, and 07:00:00 is kept.
    EXPECT_EQ(stored("Bidder", "start").toString(), QStringLiteral("2007-05-19 07:00:00"));
    EXPECT_EQ(stored("Bidder", "End").toString(), QStringLiteral("2007-05-23 04:00:00"));
    EXPECT_EQ(stored("seller", "start").toString(), QStringLiteral("2007-05-17 08:15:42"));
}

TEST_F(RecordPanelTest, EditFinishedWithoutAdvancedLeavesTheNormalState)
{
    // edit_finished without advanced edit still sets the locked state and the status hint.
    panel->edit_finished();
    EXPECT_FALSE(w("ctDEdit1_0")->isVisibleTo(&window));
    EXPECT_TRUE(w("start_pnl_0")->isVisibleTo(&window));
    EXPECT_FALSE(w("ctRealInput1_0")->isEnabled());
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("To Allow editing press Advanced Edit Button Again"));
}

TEST_F(RecordPanelTest, SellerRowWithoutStartEmptiesTheTimeLeftUntilTheTimer)
{
    // A row without a start shows no time left on load. The timer later fills it from the end
    // alone: 119 min is "1:59".
    book.db().execute(QStringLiteral("UPDATE seller SET start = NULL, \"End\" = ?"), {stored_text(now.addSecs(119 * 60))});
    seller.refresh();
    panel->reposition(0);
    EXPECT_EQ(text("calculate_time_left_lbl"), QString());
    // The colours and caption of the row before stay; the end editors show this row.
    EXPECT_EQ(w("calculate_time_left_lbl")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(w<QTimeEdit>("ctDEdit1_0")->time(), now.addSecs(119 * 60).time());
    panel->auction_end_time_2();
    EXPECT_EQ(text("calculate_time_left_lbl"), QStringLiteral("1:59"));
}

TEST_F(RecordPanelTest, DatePickedFromTheCalendarIsSavedAtOnce)
{
    panel->edit_advanced();
    auto* end_date = w<QDateEdit>("ctDEdit1_1");
    // Picking a day in the calendar commits at once, without Return, keeping the end time of day,
    // and ends advanced edit.
    emit end_date->calendarWidget()->clicked(QDate(2007, 6, 3));
    EXPECT_EQ(stored("seller", "End").toString(), stored_text(QDateTime(QDate(2007, 6, 3), now.addSecs((13 * 60 + 5) * 60).time())));
    EXPECT_FALSE(end_date->isVisibleTo(&window));
}

TEST_F(RecordPanelTest, EmptyViewCommandsDoNothing)
{
    // With no row, advanced edit, date stamps, the popup and box clicks change nothing and prompt
    // nothing.
    empty(seller);
    panel->reposition(0);
    const QString status = book.status_bar.status();
    panel->edit_advanced();
    EXPECT_FALSE(w("ctDEdit1_1")->isVisibleTo(&window));
    EXPECT_FALSE(w("ctRealInput1_0")->isEnabled());
    EXPECT_EQ(book.status_bar.status(), status);
    QTest::mouseClick(w("status_date_txt_0"), Qt::LeftButton);
    EXPECT_EQ(text("status_date_txt_0"), QString());
    QTest::mouseClick(w("shipping_price_txt_0"), Qt::RightButton);
    // The price popup is not shown without a row.
    EXPECT_FALSE(panel->rightmouse_menu()->isVisible());
    click("trans_comp_chk_0");
    EXPECT_EQ(stored("seller", "Trans_comp").toInt(), 0);
    EXPECT_TRUE(book.prompter.shown.empty());
}

TEST_F(RecordPanelTest, MailPageDateBoxesAndCheckBoxesAreHookedThroughTheWindow)
{
    // The mail page's date box and its first check box, named check1_0, are hooked up through
    // set_window like the panel's own pages.
    auto* mail = add_mail_page();
    auto* date2 = w<QLineEdit>("status_date_txt_2");
    QCheckBox* cc = mail->check(0);
    ASSERT_EQ(cc->objectName(), QStringLiteral("check1_0"));
    ASSERT_EQ(cc->text(), QStringLiteral("Send CC to myself"));
    // The mail page's date box shows the same status date.
    EXPECT_EQ(date2->text(), QStringLiteral("1/2/07"));

    QTest::mouseClick(date2, Qt::LeftButton);
    // A click on the mail page's date box stamps today and saves at once.
    EXPECT_EQ(date2->text(), QStringLiteral("5/24/07"));
    EXPECT_EQ(stored("seller", "Status_date").toString(), QStringLiteral("2007-05-24"));

    // A release over "Send CC to myself" writes the taxable box's state.
    w<QCheckBox>("check1_3")->setChecked(true);
    // A right release on "Send CC to myself" writes the taxable box's (check1_3) state into the
    // row.
    QTest::mouseClick(cc, Qt::RightButton);
    EXPECT_EQ(stored("seller", "taxable").toInt(), 1);
}

TEST_F(RecordPanelTest, MailPageStatusBoxesAreCopiesOfTheDetailsPageBoxes)
{
    // The mail page carries copies, named with "1", of the details page's status boxes. A click on
    // either one writes the row and updates the other.
    add_mail_page();
    auto* date2 = w<QLineEdit>("status_date_txt_2");
    // A second hook-up (another page added later) binds nothing twice.
    panel->set_window(&window);
    EXPECT_TRUE(w<QCheckBox>("auction_ended_chk1_0")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("payment_chk1_0")->isChecked());

    // A release on the mail page writes the row and shows on the details page.
    click("payment_chk1_0");
    // A click on the mail page copy wrote the row and ticked the details page box too.
    EXPECT_EQ(stored("seller", "Payment").toInt(), 1);
    EXPECT_TRUE(w<QCheckBox>("payment_chk_0")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("payment_chk1_0")->isChecked());

    // And the other way round.
    click("contact_chk_0");
    // A click on the details page box wrote the row and ticked the mail page copy.
    EXPECT_EQ(stored("seller", "Contact").toInt(), 1);
    EXPECT_TRUE(w<QCheckBox>("contact_chk1_0")->isChecked());

    // Goods on the mail page stamps today into both pages' date boxes.
    click("trans_comp_chk1_0");
    // Goods from the mail page stamps today into both pages' date boxes.
    EXPECT_EQ(stored("seller", "Trans_comp").toInt(), 1);
    EXPECT_TRUE(w<QCheckBox>("trans_comp_chk_0")->isChecked());
    EXPECT_EQ(text("status_date_txt_0"), QStringLiteral("5/24/07"));
    EXPECT_EQ(date2->text(), QStringLiteral("5/24/07"));

    // A date stamped on the mail page shows on the details page too.
    seller.save();
    // After a save the date is reset in the table and reloaded, so the next stamp is seen as a
    // change.
    book.db().execute(QStringLiteral("UPDATE seller SET Status_date = '2007-01-02'"));
    seller.refresh();
    panel->load_rows();
    EXPECT_EQ(date2->text(), QStringLiteral("1/2/07"));
    // A stamp on the mail page reaches both details page date boxes and raises no prompt.
    QTest::mouseClick(date2, Qt::LeftButton);
    EXPECT_EQ(text("status_date_txt_0"), QStringLiteral("5/24/07"));
    EXPECT_EQ(text("status_date_txt_4"), QStringLiteral("5/24/07"));
    EXPECT_TRUE(book.prompter.shown.empty());
}

TEST_F(RecordPanelTest, DateEditorsFollowTheRegionalDateOrder)
{
    // The date editors take their day/month order from the context locale, read again on each
    // load_rows.
    book.context().locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    panel->load_rows();
    // The seller row ends at 23:05 on 24 May 2007.
    EXPECT_EQ(w<QDateEdit>("ctDEdit1_1")->text(), QStringLiteral("24/05/2007"));
    EXPECT_EQ(w<QDateEdit>("ctDEdit1_2")->text(), QStringLiteral("17/05/2007"));
    book.context().locale = QLocale(QLocale::English, QLocale::UnitedStates);
    panel->load_rows();
    EXPECT_EQ(w<QDateEdit>("ctDEdit1_2")->text(), QStringLiteral("05/17/2007"));
}

TEST_F(RecordPanelTest, NavigatorsAndRepositionFollowThePageShown)
{
    // Page hooks: read the current page, set it, and refresh the tab. The picture refresh is
    // counted separately.
    int page = 3;
    int pictures = 0, tab_refreshes = 0;
    panel->set_refresh_picture([&] { ++pictures; });
    panel->set_window_hooks({[&] { return page; }, [&](int p) { page = p; }, [&] { ++tab_refreshes; }});
    // On page 3 the two navigator actions call the picture refresh once between them.
    panel->seller_navigator_action();
    panel->bidder_navigator_action();
    EXPECT_EQ(pictures, 1);

    // On the details page the seller navigator shows the row's fees and listing type.
    page = 1;
    // The caption and total are cleared first, so seeing them again proves the navigator refilled
    // them on page 1.
    w<QLabel>("Label1_94")->clear();
    w<QLineEdit>("fee_txt_4")->clear();
    panel->seller_navigator_action();
    EXPECT_EQ(text("Label1_94"), QStringLiteral("United Kindom - Fixed Price (BIN)"));
    EXPECT_EQ(text("fee_txt_4"), QStringLiteral("£3.45"));
    // Page 1 leaves the picture count unchanged.
    EXPECT_EQ(pictures, 1);

    // A reposition on the browser page refreshes that page.
    panel->reposition(0);
    // Page 4 is the browser page. A reposition refreshes the tab only there.
    EXPECT_EQ(tab_refreshes, 0);
    page = 4;
    panel->reposition(0);
    EXPECT_EQ(tab_refreshes, 1);
}

TEST_F(RecordPanelTest, RightClickPopupsShowPricePlusCharges)
{
    // The popup's first action carries the sum. The panel fills it only on a right click.
    auto* item = panel->rightmouse_menu()->actions().value(0);
    QTest::mouseClick(w("shipping_price_txt_0"), Qt::LeftButton);
    // A left click leaves the action text empty.
    EXPECT_EQ(item->text(), QString());
    QTest::mouseClick(w("shipping_price_txt_0"), Qt::RightButton);
    // The boxes show the UK listing's pounds, read back as such.
    EXPECT_EQ(item->text(), QStringLiteral("Sale Price + Total Charges inc. Tax = £1,239.50"));
    panel->rightmouse_menu()->hide();
    panel->edit_advanced();
    QTest::mouseClick(w("ctRealInput1_0"), Qt::RightButton);
    // In advanced edit a right click on the price gives the same sum under the shipping wording.
    EXPECT_EQ(item->text(), QStringLiteral("Sale Price + Shipping = £1,239.50"));
    panel->rightmouse_menu()->hide();
    // An empty charges box counts as nothing.
    w<QLineEdit>("shipping_price_txt_0")->clear();
    // With the charges box empty the sum is the price alone, £1,234.50.
    QTest::mouseClick(w("shipping_price_txt_0"), Qt::RightButton);
    EXPECT_EQ(item->text(), QStringLiteral("Sale Price + Total Charges inc. Tax = £1,234.50"));
    panel->rightmouse_menu()->hide();
}

TEST_F(RecordPanelTest, PriceEditInAdvancedModeSavesTheAmount)
{
    panel->edit_advanced();
    // The price box accepts a typed amount in advanced edit and stores it scaled: 99.95 × 10000 =
    // 999500.
    auto* price = w<QLineEdit>("ctRealInput1_0");
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("99.95"));
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_EQ(stored("seller", "Price").toLongLong(), 999500);
    // Text that is no amount is named and kept for correction, never stored.
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("abc"));
    QTest::keyClick(price, Qt::Key_Return);
    // The refusal prompt comes after the event that committed the text has ended.
    QApplication::processEvents();
    EXPECT_EQ(price->text(), QStringLiteral("abc"));
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("\"Price\" must be a number."));
    EXPECT_EQ(stored("seller", "Price").toLongLong(), 999500);
}

TEST_F(RecordPanelTest, PagesCarryTheirNamedControls)
{
    // Controls the pages must carry by name, whether or not the panel uses them.
    for (const char* name : {"Label1_12", "Label1_19", "Label1_26", "Label1_27", "Label1_95", "SSFrame1_6", "duration_lst_0",
                             "location_txt_0", "seller_id_txt", "seller_email_txt", "SSPanel5_0", "SSPanel8_1", "comments_txt_1",
                             "status_log_txt_0", "ship_track_txt_1", "payment_method_txt_0", "feedback_chk_1", "status_date_txt_5"})
        EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(w<QWidget>("ctRealInput1_0")->toolTip(), QStringLiteral("Right Mouse to Show Price + Shipping"));
    EXPECT_EQ(w<QWidget>("SSFrame1_6")->toolTip(), QStringLiteral("Use Import Fees Button to update"));
    auto* toolbar = w<QToolBar>("ctToolBar2");
    // The toolbar has six actions. The fourth prints an envelope.
    ASSERT_EQ(toolbar->actions().size(), 6);
    EXPECT_EQ(toolbar->actions()[3]->text(), QStringLiteral("Print Envelope"));
}

namespace {

// Index of the grid column bound to a field, by linear search over the table's column list, or -1
// if none is.
int column_of(ViewTable grid, const char* field)
{
    const auto columns = grid_columns(grid);
    for (size_t i = 0; i < columns.size(); ++i)
        if (QLatin1String(columns[i].field) == QLatin1String(field))
            return int(i);
    return -1;
}

// Two of alice's auctions on eBay, in the views a panel follows.
class RecordPanelWithViews : public ::testing::Test {
protected:
    // Two eBay rows for alice: item '1' ends 2007-06-02 10:00 and item '2' ends 2007-05-24 11:30,
    // so their time left is easy to count.
    RecordPanelWithViews()
    {
        ctx.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        book.clock.set(now);
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, Title, start, \"End\") VALUES "
                                         "('1', 'alice', 'eBay', 'Newest', '2007-05-26 10:00:00', '2007-06-02 10:00:00'), "
                                         "('2', 'alice', 'eBay', 'Older', '2007-05-17 11:30:00', '2007-05-24 11:30:00')"));
        // The views show only the selected user's rows.
        ctx.selection.userid = QStringLiteral("alice");
    }

    test::TempBook book;
    // Bound after book is built, since members are initialised in declaration order and views is
    // built from it.
    core::AppContext& ctx = book.context();
    AuctionViews views{ctx};
    QWidget window;
    TimeLeftBox* time_left = new TimeLeftBox(&window);
    AuctionDetailsPage* details = new AuctionDetailsPage(&window);
    ContactDetailsPage* contact = new ContactDetailsPage(&window);
};

}

TEST_F(RecordPanelWithViews, FollowsTheViewsCurrentRowAndSavesThroughThem)
{
    // The navigator's buttons are found by its object name plus a suffix such as "_first" or
    // "_next".
    auto* navigator = new RecordNavigator(QStringLiteral("db_seller_action_control"), &window);
    RecordPanel panel(ctx, views.seller(), views.Bidder(), *details, *contact, *time_left);
    panel.set_window(&window);
    // follow makes the panel track the views' current row instead of being repositioned by hand.
    panel.follow(views);
    auto line = [&](const char* name) { return window.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    auto label = [&](const char* name) { return window.findChild<QLabel*>(QString::fromLatin1(name))->text(); };

    views.load_default_view();
    EXPECT_EQ(line("itemno_txt_0")->text(), QStringLiteral("1"));
    // From now to 2007-06-02 10:00 is 9 days, 9 × 24 = 216 hours, shown as "216:00".
    EXPECT_EQ(label("calculate_time_left_lbl"), QStringLiteral("216:00"));

    views.move_to_row(ViewTable::seller, 1);
    EXPECT_EQ(line("title_txt_0")->text(), QStringLiteral("Older"));
    // Item '2' ends 90 min after now: "1:30".
    EXPECT_EQ(label("calculate_time_left_lbl"), QStringLiteral("1:30"));

    // The navigator moves the view's row, saving what was typed first; the last row holds.
    auto button = [&](const char* suffix) { return window.findChild<QWidget*>(navigator->objectName() + QLatin1String(suffix)); };
    // The value typed into the row is saved when the navigator moves away from it.
    views.seller().set_value(QStringLiteral("Comments"), QStringLiteral("typed"));
    QTest::mouseClick(button("_first"), Qt::LeftButton);
    EXPECT_EQ(line("title_txt_0")->text(), QStringLiteral("Newest"));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Comments FROM seller WHERE item = '2'")).toString(), QStringLiteral("typed"));
    QTest::mouseClick(button("_last"), Qt::LeftButton);
    QTest::mouseClick(button("_next"), Qt::LeftButton);
    // "_next" on the last row keeps index 1.
    EXPECT_EQ(views.seller().current_index(), 1);
    EXPECT_EQ(line("title_txt_0")->text(), QStringLiteral("Older"));

    // A grid edit of the current row shows in the panel.
    ASSERT_TRUE(views.edit_cell(ViewTable::seller, 1, column_of(ViewTable::seller, "Title"), QStringLiteral("Renamed")));
    // A grid edit of the current row's title reaches the panel's title box.
    EXPECT_EQ(line("title_txt_0")->text(), QStringLiteral("Renamed"));

    // Typing in the middle of the name saves at every key, and the cursor stays put.
    window.show();
    auto* name = line("hi_bidder_name_txt_0");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Bb"));
    // Typing "o" at position 1 saves "Bob" on that key, and the cursor stays after the insert, at
    // 2.
    name->setCursorPosition(1);
    QTest::keyClicks(name, QStringLiteral("o"));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT name FROM seller WHERE item = '2'")).toString(), QStringLiteral("Bob"));
    EXPECT_EQ(name->cursorPosition(), 2);
}

// On the browser page another current auction shows its own page; the book
// read again after a command, with the same auction current, leaves the page.
TEST_F(RecordPanelWithViews, OnTheBrowserPageOnlyAnotherAuctionRefreshesThePage)
{
    RecordPanel panel(ctx, views.seller(), views.Bidder(), *details, *contact, *time_left);
    // Page 0 while loading keeps the first load from counting as a browser-page refresh.
    int page = 0, tab_refreshes = 0;
    panel.set_window_hooks({[&] { return page; }, [&](int p) { page = p; }, [&] { ++tab_refreshes; }});
    panel.follow(views);
    views.load_default_view();
    // Events are processed before each count, so any queued refresh has run.
    QCoreApplication::processEvents();
    page = 4;

    // A command changes the current row's data and the views read the book again. With the same
    // auction current, the tab is not refreshed.
    book.db().execute(QStringLiteral("UPDATE seller SET Comments = 'written by a command' WHERE item = '1'"));
    views.command_ended();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab_refreshes, 0);

    // Moving to the other auction while on page 4 refreshes the tab once.
    views.move_to_row(ViewTable::seller, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(tab_refreshes, 1);
}
