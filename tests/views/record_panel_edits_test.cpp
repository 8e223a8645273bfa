/*
 * Types into and clicks the boxes of a RecordPanel built over AuctionDetailsPage,
 * ContactDetailsPage and TimeLeftBox widgets, then moves or saves the row and reads back what
 * reached the book. The fixture fills a temp book with two rows per table for alice and a second
 * setup row for carol. It shows the widgets in a window so keyboard and mouse events reach them,
 * and has the panel follow the AuctionViews. Amounts are stored times 10000 (4.50 becomes 45000),
 * and status dates typed in US short form are stored as ISO. Text that is no number, or a refused
 * negative, brings one Critical prompt while the typed text stays in its box.
 */
#include "views/record_panel.h"

#include "support/temp_book.h"
#include "views/auction_views.h"
#include "views/record_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::views;
using core::ViewTable;

namespace {

// What a user does to a box of the auction details or contact details page.
enum class Entry { line, memo, check };

struct EditCase {
    const char* name;
    const char* layout;
    // Object name of the box under test.
    const char* control;
    Entry entry;
    const char* typed;
    const char* field;
    // Compared as text, so a check box reads "1" and an amount reads its scaled value.
    const char* stored; // in the first row after the move
};

// gtest prints a case by its name in failures.
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

// Two auctions of one account in each book, the first (newest end) current;
// every field the boxes edit is empty in both rows.
class PanelEdits : public ::testing::Test {
protected:
    PanelEdits()
    {
        auto& ctx = book.context();
        // The US locale reads 3/4/26 month first, so it is stored as 2026-03-04.
        ctx.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        auto& db = book.db();
        db.execute(QStringLiteral("UPDATE setup SET Userid = 'alice', Location = 'Leeds'"));
        // alice's setup row says Leeds; carol gets her own row so the location test can tell the
        // two apart.
        db.execute(QStringLiteral("INSERT INTO setup (Userid, Location) VALUES ('carol', 'York')"));
        for (const char* table : {"seller", "Bidder"}) {
            // Item 1 ends later than item 2, and the tests expect it at row 0.
            db.execute(QStringLiteral("INSERT INTO %1 (item, username, site, \"End\") VALUES ('1', 'alice', 'eBay', '2026-12-20 10:00:00')")
                           .arg(QLatin1String(table)));
            db.execute(QStringLiteral("INSERT INTO %1 (item, username, site, \"End\") VALUES ('2', 'alice', 'eBay', '2026-12-10 10:00:00')")
                           .arg(QLatin1String(table)));
        }
        ctx.selection.userid = QStringLiteral("alice");
        // The pages are laid out and the window shown so its boxes can take keyboard focus.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(time_left);
        layout->addWidget(details);
        layout->addWidget(contact);
        window.resize(1200, 1600);
        window.show();
        // The panel is made after the window is shown and follows views, so it sees the row moves
        // the tests make.
        panel = std::make_unique<RecordPanel>(ctx, views.seller(), views.Bidder(), *details, *contact, *time_left);
        panel->set_window(&window);
        panel->follow(views);
        // The designed durations, which the window's load puts in the list.
        auto* duration = window.findChild<QComboBox*>(QStringLiteral("duration_lst_0"));
        duration->addItems({"1", "3", "5", "7", "10"});
    }

    void show(const char* layout)
    {
        // The layout is picked first, then All Auctions, so both rows of that table are listed.
        views.Auction_type_lst_Click(QString::fromLatin1(layout));
        views.Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }

    QVariant stored(const char* table, const char* item, const char* field)
    {
        // The field is quoted because names such as End are SQL keywords.
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM %2 WHERE item = ?").arg(QLatin1String(field), QLatin1String(table)),
                                {QString::fromLatin1(item)});
    }

    // Typed as a person types: the box's text replaced, key by key; nothing
    // typed empties it.
    void type(const char* name, const QString& text)
    {
        QWidget* box = window.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        // Ctrl+A selects the whole text so the typed keys replace it; an empty text needs Delete
        // to clear the selection.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // The name must be that of a line edit or a plain text edit; anything else is dereferenced as
    // null.
    QString shown(const char* name)
    {
        if (auto* line = window.findChild<QLineEdit*>(QString::fromLatin1(name)))
            return line->text();
        return window.findChild<QPlainTextEdit*>(QString::fromLatin1(name))->toPlainText();
    }

    // Order matters: views needs book, the pages need window, and panel, declared last, is
    // destroyed first, before the widgets it refers to.
    test::TempBook book;
    AuctionViews views{book.context()};
    QWidget window;
    TimeLeftBox* time_left = new TimeLeftBox(&window);
    AuctionDetailsPage* details = new AuctionDetailsPage(&window);
    ContactDetailsPage* contact = new ContactDetailsPage(&window);
    std::unique_ptr<RecordPanel> panel;
};

class EveryBox : public PanelEdits, public ::testing::WithParamInterface<EditCase> {};

// The edit goes into the row it was typed on, however the next row is
// picked, even while the box still has the keyboard; the next row shows its own value.
TEST_P(EveryBox, EditLandsOnItsOwnRowWhenTheNextRowIsPicked)
{
    const EditCase& c = GetParam();
    show(c.layout);
    const bool seller = QLatin1String(c.layout) == QLatin1String("Seller");
    const ViewTable table = seller ? ViewTable::seller : ViewTable::Bidder;
    const char* table_name = seller ? "seller" : "Bidder";
    // Row 0 must be item 1, so the stored checks below read the row that was edited.
    ASSERT_EQ(views.data_control(table).value("item").toString(), "1");

    if (c.entry == Entry::check)
        QTest::mouseClick(window.findChild<QCheckBox*>(QString::fromLatin1(c.control)), Qt::LeftButton, {}, QPoint(6, 6));
    else
        type(c.control, QString::fromLatin1(c.typed));
    // Moving to row 1 must commit the edit to item 1 before item 2 is shown.
    views.move_to_row(table, 1);

    EXPECT_EQ(stored(table_name, "1", c.field).toString(), QString::fromLatin1(c.stored));
    // Item 2 stays empty: Null, or 0 for a check box field.
    EXPECT_TRUE(stored(table_name, "2", c.field).isNull() || stored(table_name, "2", c.field).toInt() == 0);
    // After the move the boxes show item 2's empty values.
    if (c.entry == Entry::line || c.entry == Entry::memo)
        EXPECT_EQ(shown(c.control), QString());
    else
        EXPECT_FALSE(window.findChild<QCheckBox*>(QString::fromLatin1(c.control))->isChecked());
}

// Amounts are stored times 10000, and US m/d/yy status dates are stored as ISO; each layout has
// two status date boxes (_0 and _4, _1 and _5) that write the same Status_date field.
INSTANTIATE_TEST_SUITE_P(
    DetailsAndContactPages, EveryBox,
    ::testing::Values(
        EditCase{"SellerTitle", "Seller", "title_txt_0", Entry::line, "Lamp", "Title", "Lamp"},
        EditCase{"SellerDescription", "Seller", "Description1_txt_0", Entry::memo, "Brass", "Description1", "Brass"},
        EditCase{"SellerCharges", "Seller", "shipping_price_txt_0", Entry::line, "4.50", "total_charges", "45000"},
        EditCase{"SellerCost", "Seller", "Cost_txt_0", Entry::line, "7.25", "total_purchase", "72500"},
        EditCase{"SellerMinBid", "Seller", "Minbid_txt_0", Entry::line, "1.00", "Minbid", "10000"},
        EditCase{"SellerReserve", "Seller", "Reserve_txt_0", Entry::line, "9.99", "Reserve", "99900"},
        EditCase{"SellerEmail", "Seller", "email_pnl_0", Entry::line, "b@x.org", "email", "b@x.org"},
        EditCase{"SellerStatusDate", "Seller", "status_date_txt_0", Entry::line, "3/4/26", "Status_date", "2026-03-04"},
        EditCase{"SellerTaxable", "Seller", "check1_3", Entry::check, nullptr, "taxable", "1"},
        EditCase{"SellerContact", "Seller", "contact_chk_0", Entry::check, nullptr, "Contact", "1"},
        EditCase{"SellerName", "Seller", "hi_bidder_name_txt_0", Entry::line, "Bob", "name", "Bob"},
        EditCase{"SellerAddress", "Seller", "hi_bidder_address_txt_0", Entry::memo, "1 High St", "address", "1 High St"},
        EditCase{"SellerComments", "Seller", "comments_txt_0", Entry::memo, "fine", "Comments", "fine"},
        EditCase{"SellerTracking", "Seller", "ship_track_txt_0", Entry::line, "Z123", "tracking_no", "Z123"},
        EditCase{"SellerPayMethod", "Seller", "payment_method_txt_0", Entry::line, "cheque", "pay_method", "cheque"},
        EditCase{"SellerContactStatusDate", "Seller", "status_date_txt_4", Entry::line, "5/6/26", "Status_date", "2026-05-06"},
        EditCase{"SellerFeedback", "Seller", "feedback_chk_0", Entry::check, nullptr, "Feedback", "1"},
        EditCase{"BuyerTitle", "Bidder", "title_txt_1", Entry::line, "Clock", "Title", "Clock"},
        EditCase{"BuyerQuantity", "Bidder", "Quantity_txt_1", Entry::line, "3", "quantity", "3"},
        EditCase{"BuyerShipping", "Bidder", "shipping_price_txt_1", Entry::line, "2.00", "ship_cost", "20000"},
        EditCase{"BuyerSellerId", "Bidder", "seller_id_txt", Entry::line, "dave", "Seller_id", "dave"},
        EditCase{"BuyerSellerEmail", "Bidder", "seller_email_txt", Entry::line, "d@x.org", "Seller_email", "d@x.org"},
        EditCase{"BuyerStatusDate", "Bidder", "status_date_txt_1", Entry::line, "7/8/26", "Status_date", "2026-07-08"},
        EditCase{"BuyerName", "Bidder", "hi_bidder_name_txt_1", Entry::line, "Eve", "name", "Eve"},
        EditCase{"BuyerStatusLog", "Bidder", "status_log_txt_1", Entry::memo, "paid", "status_log", "paid"},
        EditCase{"BuyerContactStatusDate", "Bidder", "status_date_txt_5", Entry::line, "9/10/26", "Status_date", "2026-09-10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelEdits, LocationIsTheAccountsAndIsWrittenToItsSetupRow)
{
    show("Seller");
    // Location comes from alice's setup row, not from the auction row.
    EXPECT_EQ(shown("location_txt_0"), "Leeds");
    type("location_txt_0", QStringLiteral("Bristol"));
    views.move_to_row(ViewTable::seller, 1);
    // Only alice's setup row changes; carol's keeps York.
    EXPECT_EQ(book.db().scalar("SELECT Location FROM setup WHERE Userid = 'alice'").toString(), "Bristol");
    EXPECT_EQ(book.db().scalar("SELECT Location FROM setup WHERE Userid = 'carol'").toString(), "York");
    EXPECT_EQ(shown("location_txt_0"), "Bristol");

    // Another account shows its own location.
    book.context().selection.userid = QStringLiteral("carol");
    // Re-querying for the new user makes the panel show carol's setup location.
    views.auction_filter();
    EXPECT_EQ(shown("location_txt_0"), "York");
}

TEST_F(PanelEdits, AnAmountStillInItsBoxIsSavedBeforeAHeaderClickResorts)
{
    show("Seller");
    // Typed but not left, so the box still holds the text when the header is clicked.
    type("Cost_txt_0", QStringLiteral("3.10"));
    views.header_click(ViewTable::seller, 3); // Item, descending: row 2 comes first
    // 3.10 is saved as 31000 on item 1, and item 2 stays Null.
    EXPECT_EQ(stored("seller", "1", "total_purchase").toString(), "31000");
    EXPECT_TRUE(stored("seller", "2", "total_purchase").isNull());
    EXPECT_EQ(views.seller().value("item").toString(), "2");
    // Row 0 is now item 2, whose cost is empty.
    EXPECT_EQ(shown("Cost_txt_0"), QString());
}

TEST_F(PanelEdits, AnAmountLeftByTheUserIsWrittenOnce)
{
    show("Seller");
    type("Cost_txt_0", QStringLiteral("3.10"));
    auto* cost = window.findChild<QLineEdit*>(QStringLiteral("Cost_txt_0"));
    emit cost->editingFinished();
    int saves = 0;
    // Counting starts after editingFinished; the two moves together must save the row exactly
    // once.
    QObject::connect(&views, &AuctionViews::row_saved, &views, [&saves] { ++saves; });
    views.move_to_row(ViewTable::seller, 1);
    views.move_to_row(ViewTable::seller, 0);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(stored("seller", "1", "total_purchase").toString(), "31000");
    // Back on item 1, the amount is shown formatted as currency under the US locale.
    EXPECT_EQ(shown("Cost_txt_0"), "$3.10");
}


// A money or quantity box of either page left holding text that is no number
// is named once, keeps its text through a save of its row and gives the row
// nothing; corrected, it is stored.
TEST_F(PanelEdits, TextThatIsNoNumberIsNamedKeptAndNeverStored)
{
    struct Case {
        const char* layout;
        const char* control;
        const char* caption;
        const char* field;
        const char* typed;
        const char* corrected;
        // Expected value once the corrected text is saved.
        qint64 stored;
    };
    // Each typed text carries a stray letter, separator or unit; the corrected $1,010.00 shows a
    // currency sign and thousands separator are accepted (10100000), and a quantity is stored
    // unscaled.
    const Case cases[] = {
        {"Seller", "Reserve_txt_0", "Reserve", "Reserve", "12,5x", "12.50", 125000},
        {"Seller", "Minbid_txt_0", "Min Bid", "Minbid", "1O.00", "$1,010.00", 10100000},
        {"Seller", "shipping_price_txt_0", "Charges", "total_charges", "4,5,x", "4.50", 45000},
        {"Bidder", "shipping_price_txt_1", "Charges", "ship_cost", "4.50 GBP", "4.50", 45000},
        {"Bidder", "Cost_txt_1", "Cost", "cost", "7.2S", "7.25", 72500},
        {"Bidder", "Quantity_txt_1", "Quantity", "quantity", "3 pcs", "2", 2},
    };
    auto& shown_boxes = book.prompter.shown;
    for (const Case& c : cases) {
        const std::string name = std::string(c.layout) + " " + c.control;
        const bool seller = QLatin1String(c.layout) == QLatin1String("Seller");
        const char* table = seller ? "seller" : "Bidder";
        // Each case shows its layout afresh and clears earlier prompts, so only this case's
        // refusal is counted.
        show(c.layout);
        shown_boxes.clear();
        auto* box = window.findChild<QLineEdit*>(QString::fromLatin1(c.control));
        ASSERT_NE(box, nullptr) << name;
        // Focus first, so Return and the save act on a box that is being edited.
        box->setFocus();
        type(c.control, QString::fromLatin1(c.typed));
        // Return ends the edit and save_data_changed saves the row, which must leave the bad field
        // out.
        QTest::keyClick(box, Qt::Key_Return);
        views.save_data_changed();
        // The same row shown afresh keeps the text.
        panel->reposition(seller ? 0 : 1);
        // The refusal's box once the key's event has ended.
        QApplication::processEvents();

        // Only one box, although both Return and the save met the bad text.
        ASSERT_EQ(shown_boxes.size(), 1u) << name;
        EXPECT_EQ(shown_boxes[0].icon, core::PromptIcon::Critical) << name;
        // A quantity says what it needs.
        const char* needed = QLatin1String(c.caption) == QLatin1String("Quantity") ? "a whole number" : "a number";
        EXPECT_EQ(shown_boxes[0].text, QStringLiteral("\"%1\" must be %2.").arg(QLatin1String(c.caption), QLatin1String(needed))) << name;
        EXPECT_EQ(shown(c.control), QLatin1String(c.typed)) << name;
        EXPECT_TRUE(stored(table, "1", c.field).isNull()) << name;

        // The corrected text is stored and brings no second box.
        type(c.control, QString::fromLatin1(c.corrected));
        QTest::keyClick(box, Qt::Key_Return);
        views.save_data_changed();
        EXPECT_EQ(shown_boxes.size(), 1u) << name;
        EXPECT_EQ(stored(table, "1", c.field).toLongLong(), c.stored) << name;
    }
}
// A bid or a reserve below 0 is refused by name and never stored; a cost
// or charges below 0 is a credit, and is stored.
TEST_F(PanelEdits, ABidOrReserveBelowZeroIsRefusedACreditIsTaken)
{
    struct Case {
        const char* control;
        const char* caption; // nullptr: taken
        const char* field;
        const char* typed;
        qint64 stored;
    };
    // Negative cost and charges are stored scaled, for example -3.50 as -35000.
    const Case cases[] = {
        {"Minbid_txt_0", "Min Bid", "Minbid", "-5", 0},
        {"Reserve_txt_0", "Reserve", "Reserve", "-1", 0},
        {"Cost_txt_0", nullptr, "total_purchase", "-3.50", -35000},
        {"shipping_price_txt_0", nullptr, "total_charges", "-2.00", -20000},
    };
    auto& shown_boxes = book.prompter.shown;
    show("Seller");
    // All cases share one Seller show on item 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        shown_boxes.clear();
        auto* box = window.findChild<QLineEdit*>(QString::fromLatin1(c.control));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        type(c.control, QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        views.save_data_changed();
        QApplication::processEvents();
        if (c.caption) {
            // The refusal's box comes once the event loop turns; a loaded machine turns it late.
            static_cast<void>(QTest::qWaitFor([&] { return !shown_boxes.empty(); }, 5000));
            ASSERT_EQ(shown_boxes.size(), 1u);
            EXPECT_EQ(shown_boxes[0].text, QStringLiteral("\"%1\" must be an amount of 0 or more.").arg(QLatin1String(c.caption)));
            EXPECT_EQ(shown(c.control), QLatin1String(c.typed));
            EXPECT_TRUE(stored("seller", "1", c.field).isNull());
            // The refused text is emptied and saved so the next case starts with nothing bad
            // pending.
            type(c.control, QString());
            QTest::keyClick(box, Qt::Key_Return);
            views.save_data_changed();
        } else {
            EXPECT_TRUE(shown_boxes.empty());
            // A credit is stored at once and brings no box.
            EXPECT_EQ(stored("seller", "1", c.field).toLongLong(), c.stored);
        }
    }
}
}
