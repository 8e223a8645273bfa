/*
 * Tests the sale and purchase charges dialogs as a user meets them: a main window is composed over
 * a temporary book, keys are typed into the dialogs' boxes and buttons are clicked, and the seller
 * row is then read back from the database. The fixture's start seeds tax setup and two seller
 * rows, builds the window, picks an account and shows the auction details page, so it must run
 * before any dialog is opened. The two parameterised suites rerun start with another locale and
 * site, checking how the row's currency is shown and which typed signs or codes are accepted.
 */
#include "composed_window.h"

#include "mainwindow/pages.h"
#include "reports/charges/widgets/charges_wiring.h"
#include "reports/charges/widgets/frmcharges.h"
#include "reports/charges/widgets/frmpurchasecharges.h"
#include "support/book_lock.h"
#include "views/auction_views.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace gavelry;
using namespace gavelry::charges;
using core::Money;

namespace {

// Parses a plain decimal such as "98765.43" into Money's integer units, so expectations compare
// against what the book stores; parse_plain's result is dereferenced without a check, so each
// literal passed here must be one it accepts.
qint64 units(const char* text) { return Money::parse_plain(QString::fromLatin1(text))->units(); }

// The window main composes over a book with the account tidewater and one
// other, each with a sale; the dialogs open from the seller page's boxes.
class ChargesDialogTest : public ::testing::Test {
protected:
    // US English and site 0, which the cases below pair with dollars; the parameterised fixtures
    // override SetUp to call start with their own locale and site.
    void SetUp() override { start(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The user's `locale`; `siteid` the site of tidewater's sale.
    void start(const QLocale& locale, int siteid = 0)
    {
        test::start_book(book, QStringLiteral("tidewater"), locale);
        // The UPDATE touches every setup row present after start_book, giving tidewater 7.25% on
        // price and shipping and no tax on insurance.
        book.db().execute("UPDATE setup SET taxrate = 7.25, taxprice = 1, taxshipping = 1, taxinsurance = 0");
        // Harbour gets its own setup row at 3% with insurance taxed, so a rate shown for harbour's
        // row can be told apart from tidewater's.
        book.db().execute("INSERT INTO setup (Userid, taxrate, taxprice, taxshipping, taxinsurance) VALUES ('harbour', 3, 1, 1, 1)");
        book.db().execute("DELETE FROM seller");
        // Row 1001 is tidewater's taxable sale and the only row field() reads; row 2002 is
        // harbour's untaxed sale with null shipping and insurance. Amounts are bound as Money
        // units.
        book.db().execute("INSERT INTO seller (item, username, site, siteid, Price, ship_cost, insure_cost, taxable, \"End\") VALUES "
                          "('1001', 'tidewater', 'eBay', ?, ?, ?, ?, 1, '2026-11-20 10:00:00'),"
                          "('2002', 'harbour', 'eBay', 0, ?, NULL, NULL, 0, '2026-11-20 10:00:00')",
                          {siteid, units("98765.43"), units("18.42"), units("2.50"), units("10")});
        // Requeried so the context's setup set reflects the rows just written before the window is
        // composed from it.
        ctx().rs_setup.requery();
        // The window sits in an optional so it is built only after the book is seeded, which lets
        // each parameterised SetUp choose the locale first.
        composed.emplace(ctx());
        composed->open();
        show_account("tidewater");
        composed->window.set_current_page(mainwindow::auction_details_page);
        // The dialogs below are shown for the test to answer, not left waiting.
        composed->no_dialogs.stop();
    }

    core::AppContext& ctx() { return book.context(); }
    views::AuctionViews& views() { return composed->window.auction_views(); }
    ChargesWiring& wiring() { return composed->charges; }

    // The account picked in the view bar, every auction of it listed.
    void show_account(const char* account)
    {
        test::pick_account(composed->window, QLatin1String(account));
        views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }

    // Reads one column of row 1001; the name is quoted because columns such as "End" need it, and
    // a NULL column comes back as a null QVariant, which the isNull checks rely on.
    QVariant field(const char* name)
    {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE item = '1001'").arg(QLatin1String(name)));
    }

    // Key by key; a sign off the keyboard's ASCII ("€", "£") as its text.
    static void type(QLineEdit* box, const QString& text)
    {
        // Select-all and Delete empty the box first, so the typed text replaces what the dialog
        // showed instead of being appended to it.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        for (const QChar c : text) {
            // ASCII goes through keyClick by character; anything else is sent with Key_unknown and
            // the character as the event's text, so the box still inserts it.
            if (c.unicode() < 0x80)
                QTest::keyClick(box, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Finds the box by its object name charges_N; a null result means the dialog has no box with
    // that number.
    static QLineEdit* box(QDialog* d, int n) { return d->findChild<QLineEdit*>(QStringLiteral("charges_%1").arg(n)); }

    // As a click on the seller page's box opens it, shown without waiting.
    frmcharges* open_sale()
    {
        // Goes through the same handler as a click on the seller page, then fetches the dialog the
        // wiring holds.
        wiring().shipping_price_txt_Click(0, false);
        return wiring().sale_dialog();
    }

    frmpurchasecharges* open_purchase()
    {
        wiring().Cost_txt_Click(0, false);
        return wiring().purchase_dialog();
    }

    test::TempBook book;
    std::optional<test::ComposedWindow> composed;
};

TEST_F(ChargesDialogTest, SaleChargesOkStoresTaxesAndTotalsAndKeepsThePrice)
{
    frmcharges* d = open_sale();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Taxes and Charges");
    // 98765.43 × 7.25% = 7160.493675, shown rounded to cents in the US form; the price's tax box
    // is read-only while shipping's is editable.
    EXPECT_EQ(box(d, 3)->text(), "$7,160.49");
    EXPECT_TRUE(box(d, 3)->isReadOnly());
    EXPECT_FALSE(box(d, 1)->isReadOnly());
    EXPECT_FALSE(d->update_button()->isEnabled());

    QTest::mouseClick(d->ok_button(), Qt::LeftButton);

    EXPECT_FALSE(d->isVisible());
    // Taxes are stored to four decimals: 7160.493675 is kept as 7160.4937.
    EXPECT_EQ(field("price_tax").toLongLong(), units("7160.4937"));
    // 18.42 × 7.25% = 1.33545, stored as 1.3354.
    EXPECT_EQ(field("ship_tax").toLongLong(), units("1.3354"));
    // Zero because tidewater's setup has taxinsurance = 0, although the row carries 2.50
    // insurance.
    EXPECT_EQ(field("insure_tax").toLongLong(), 0);
    EXPECT_EQ(field("total_tax").toLongLong(), units("7161.8291"));
    // 7161.8291 tax + 18.42 shipping + 2.50 insurance = 7182.7491; the price itself is not part of
    // the charges.
    EXPECT_EQ(field("total_charges").toLongLong(), units("7182.7491"));
    EXPECT_EQ(field("Price").toLongLong(), units("98765.43"));
    // A close through OK sets the context's clock flag.
    EXPECT_TRUE(ctx().clock_offset_taken);
}

TEST_F(ChargesDialogTest, SaleChargesUpdateStoresAndCancelKeepsIt)
{
    // Counts row_saved so the test can check that the window reloads the written row exactly once
    // after Update.
    QSignalSpy shown_again(&views(), &views::AuctionViews::row_saved);
    frmcharges* d = open_sale();
    type(box(d, 1), QStringLiteral("20.00"));
    EXPECT_TRUE(d->update_button()->isEnabled());

    QTest::mouseClick(d->update_button(), Qt::LeftButton);
    // Update saves and disables itself again, leaving the dialog open.
    EXPECT_FALSE(d->update_button()->isEnabled());
    EXPECT_TRUE(d->isVisible());
    // 20.00 × 7.25% = 1.45, shown in the tax box after Update.
    EXPECT_EQ(box(d, 4)->text(), "$1.45");
    QTest::mouseClick(d->cancel_button(), Qt::LeftButton);

    // Values written by Update stay after Cancel; Cancel only drops edits made since.
    EXPECT_EQ(field("ship_cost").toLongLong(), units("20.00"));
    EXPECT_EQ(field("ship_tax").toLongLong(), units("1.45"));
    // 7160.4937 price tax + 1.45 shipping tax = 7161.9437.
    EXPECT_EQ(field("total_tax").toLongLong(), units("7161.9437"));
    // 7161.9437 + 20.00 + 2.50 = 7184.4437, which the window shows rounded to cents.
    EXPECT_EQ(field("total_charges").toLongLong(), units("7184.4437"));
    // The window shows the written row, so no bound box writes an older value back.
    EXPECT_EQ(shown_again.count(), 1);
    EXPECT_EQ(Money::from_db(views().seller().value(QStringLiteral("total_charges"))).to_currency_string(ctx().locale), "$7,184.44");
}

TEST_F(ChargesDialogTest, CancelWithoutUpdateStoresNothingAndTheCloseBoxKeepsTheClockFlag)
{
    frmcharges* d = open_sale();
    type(box(d, 1), QStringLiteral("99"));
    // reject() stands in for the close box: the dialog goes away but the clock flag is not set.
    d->reject();
    EXPECT_FALSE(ctx().clock_offset_taken);
    // The result is not kept: the test relies on the wiring reopening the same dialog that d still
    // points to.
    open_sale();
    QTest::mouseClick(d->cancel_button(), Qt::LeftButton);
    // The 99 typed before the close box never reached the row.
    EXPECT_EQ(field("ship_cost").toLongLong(), units("18.42"));
    EXPECT_TRUE(field("total_tax").isNull());
    EXPECT_TRUE(ctx().clock_offset_taken);
}

TEST_F(ChargesDialogTest, PurchaseCostsWithTheirOwnRateAndApplyBoxes)
{
    frmpurchasecharges* d = open_purchase();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Purchase and Sale Costs");
    // The rate box opens with the setup's 7.25.
    EXPECT_EQ(d->rate_box()->text(), "7.25");

    type(box(d, 0), QStringLiteral("98765.43"));
    type(box(d, 1), QStringLiteral("12.34"));
    type(box(d, 2), QStringLiteral("4.00"));
    type(box(d, 3), QStringLiteral("3.10"));
    // Boxes 0 and 1 are checked by mouse, box 3 by the space key with focus, so both ways of
    // toggling are exercised.
    QTest::mouseClick(d->apply_box(0), Qt::LeftButton);
    QTest::mouseClick(d->apply_box(1), Qt::LeftButton);
    d->apply_box(3)->setFocus();
    QTest::keyClick(d->apply_box(3), Qt::Key_Space);
    // A checked apply box is written to the row at once, before OK.
    EXPECT_EQ(field("apply_actualothertax").toInt(), 1);
    // The typed 5.5 replaces 7.25 for the purchase taxes computed on OK.
    type(d->rate_box(), QStringLiteral("5.5"));
    QTest::mouseClick(d->ok_button(), Qt::LeftButton);

    EXPECT_EQ(field("cost").toLongLong(), units("98765.43"));
    // 98765.43 × 5.5% = 5432.09865, stored as 5432.0986.
    EXPECT_EQ(field("actual_price_tax").toLongLong(), units("5432.0986"));
    // 12.34 × 5.5% = 0.6787.
    EXPECT_EQ(field("actual_ship_tax").toLongLong(), units("0.6787"));
    // Zero because apply box 2 was left unchecked, although 4.00 was typed for it.
    EXPECT_EQ(field("actual_insure_tax").toLongLong(), 0);
    // 3.10 × 5.5% = 0.1705.
    EXPECT_EQ(field("actual_other_tax").toLongLong(), units("0.1705"));
    EXPECT_EQ(field("actual_total_tax").toLongLong(), units("5432.9478"));
    // 98765.43 + 12.34 + 4.00 + 3.10 = 98784.87, plus the 5432.9478 tax = 104217.8178.
    EXPECT_EQ(field("total_purchase").toLongLong(), units("104217.8178"));

    open_purchase();
    // Reopening shows the stored apply flags: box 3 checked, box 2 not.
    EXPECT_TRUE(d->apply_box(3)->isChecked());
    EXPECT_FALSE(d->apply_box(2)->isChecked());
    QTest::mouseClick(d->cancel_button(), Qt::LeftButton);

    show_account("harbour");
    open_purchase();
    // On harbour's row the rate box still shows the 5.5 typed earlier, not harbour's setup rate of
    // 3.
    EXPECT_EQ(d->rate_box()->text(), "5.5");
    // Harbour's null shipping is shown as $0.00, while its null cost leaves the cost box empty.
    EXPECT_EQ(box(d, 1)->text(), "$0.00");
    EXPECT_TRUE(box(d, 0)->text().isEmpty());
}

// Charges saved while another program holds the book: what was not done,
// then why, as a sentence; the dialog stays with what was typed, the book as
// it was. Both roads: the sale's Update and a purchase's apply box.
TEST_F(ChargesDialogTest, ChargesOnABookInUseSayWhyInASentence)
{
    // Two lines: what was not done, then the reason.
    const QString told = QStringLiteral("The charges could not be saved.\nThe book is in use by another program.");
    {
        frmcharges* d = open_sale();
        type(box(d, 1), QStringLiteral("20.00"));
        // The lock is held only inside this block, so it is released before the row is read after
        // the closing brace.
        test::HeldBookLock other_program(book.path());
        QTest::mouseClick(d->update_button(), Qt::LeftButton);
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].text, told);
        EXPECT_TRUE(d->isVisible());
        // The refused Update leaves the typed text in place for another try.
        EXPECT_EQ(box(d, 1)->text(), QStringLiteral("20.00"));
        QTest::mouseClick(d->cancel_button(), Qt::LeftButton);
    }
    // The refused Update wrote nothing, so Cancel leaves the seeded 18.42.
    EXPECT_EQ(field("ship_cost").toLongLong(), units("18.42"));
    book.prompter.shown.clear();
    {
        frmpurchasecharges* d = open_purchase();
        test::HeldBookLock other_program(book.path());
        // An apply box writes on click; under the lock the write is refused and the box returns to
        // unchecked.
        QTest::mouseClick(d->apply_box(3), Qt::LeftButton);
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].text, told);
        EXPECT_FALSE(d->apply_box(3)->isChecked());
        QTest::mouseClick(d->cancel_button(), Qt::LeftButton);
    }
    EXPECT_EQ(field("apply_actualothertax").toInt(), 0);
}

TEST_F(ChargesDialogTest, TextThatIsNotAnAmountIsRefusedAndNothingIsWritten)
{
    frmpurchasecharges* d = open_purchase();
    // "12,5x" is not a number in the US form, so OK prompts instead of closing.
    type(box(d, 0), QStringLiteral("12,5x"));
    QTest::mouseClick(d->ok_button(), Qt::LeftButton);

    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    // The prompt names the box by its caption.
    EXPECT_EQ(book.prompter.shown[0].text, "\"Cost Price\" must be a number.");
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(field("cost").isNull());
    EXPECT_TRUE(field("total_purchase").isNull());
}

// Shipping and insurance are costs the buyer pays: below 0 they are
// refused by name (Update and OK then run no save), and nothing is written.
TEST_F(ChargesDialogTest, ANegativeShippingOrInsuranceIsRefusedByName)
{
    frmcharges* d = open_sale();
    // The same checks run for the Shipping box (1) and the Insurance box (2).
    for (const auto& [n, caption] : {std::pair{1, "Shipping"}, std::pair{2, "Insurance"}}) {
        SCOPED_TRACE(caption);
        book.prompter.shown.clear();
        type(box(d, n), QStringLiteral("-2"));
        // Both Update and OK are clicked; each may prompt, so the loop below checks the text of
        // every prompt rather than their count.
        QTest::mouseClick(d->update_button(), Qt::LeftButton);
        QTest::mouseClick(d->ok_button(), Qt::LeftButton);
        ASSERT_FALSE(book.prompter.shown.empty());
        for (const auto& told : book.prompter.shown)
            EXPECT_EQ(told.text, QStringLiteral("\"%1\" must be an amount of 0 or more.").arg(QLatin1String(caption)));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(field("ship_cost").toLongLong(), units("18.42"));
        EXPECT_EQ(field("insure_cost").toLongLong(), units("2.50"));
        // Null because neither button reached a save.
        EXPECT_TRUE(field("total_charges").isNull());
        // Restores the seeded value so the next pass and the final OK see only the box under test.
        type(box(d, n), n == 1 ? QStringLiteral("18.42") : QStringLiteral("2.50"));
    }
    book.prompter.shown.clear();
    // With every box valid again, OK closes the dialog without a prompt.
    QTest::mouseClick(d->ok_button(), Qt::LeftButton);
    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_FALSE(d->isVisible());
}

// A typed cost is what the window shows and the book keeps: more than two
// decimals, or below 0, is refused by name, and OK writes nothing.
TEST_F(ChargesDialogTest, ACostWithThreeDecimalsOrBelowNoughtIsRefusedByName)
{
    struct Case {
        int box;
        const char* typed;
        const char* said;
    };
    // Each case is a box, the text typed into it and the prompt it must raise.
    const Case cases[] = {{0, "12.505", "\"Cost Price\" must be an amount with at most two decimals."},
                          {1, "-4.10", "\"Actual Shipping\" must be an amount of 0 or more."},
                          {3, "0.0725", "\"Other (PayPal etc.)\" must be an amount with at most two decimals."}};
    frmpurchasecharges* d = open_purchase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        book.prompter.shown.clear();
        type(box(d, c.box), QLatin1String(c.typed));
        QTest::mouseClick(d->ok_button(), Qt::LeftButton);
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].text, QLatin1String(c.said));
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(field("cost").isNull());
        EXPECT_TRUE(field("total_purchase").isNull());
        // Each case ends with 4.10 in its box, so after the loop boxes 0, 1 and 3 all hold 4.10
        // and the final OK stores a cost of 4.10.
        type(box(d, c.box), QStringLiteral("4.10"));
    }
    book.prompter.shown.clear();
    QTest::mouseClick(d->ok_button(), Qt::LeftButton);
    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_EQ(field("cost").toLongLong(), units("4.10"));
}

TEST_F(ChargesDialogTest, OnlyTheSellerPagesBoxesWithARowOpenADialog)
{
    // Called with 1 instead of 0, neither handler opens a dialog.
    wiring().shipping_price_txt_Click(1, false);
    wiring().Cost_txt_Click(1, false);
    EXPECT_FALSE(wiring().sale_dialog());
    EXPECT_FALSE(wiring().purchase_dialog());

    // An account without sales.
    book.db().execute("DELETE FROM seller WHERE username = 'harbour'");
    show_account("harbour");
    wiring().shipping_price_txt_Click(0, false);
    EXPECT_FALSE(wiring().sale_dialog());
}

}

// Every amount of both dialogs in the row's currency, in the user's number
// form, as the record page shows it; an amount typed with the row's sign is
// taken and stored exactly.
struct RowCurrencyCase {
    // Used as the test name by the instantiation below.
    const char* name;
    QLocale::Language language;
    QLocale::Country country;
    // In the cases below, site 0 goes with dollars, 77 with euros and 3 with pounds.
    int siteid;
    const char* sign;
    const char* price_shown;   // the row's price, 98765.43 (a blank stands for the no-break space shown)
    const char* typed;         // 1234.56 as the user types it
};

// A form as the boxes show it: the blank between sign and figure unbroken.
QString as_shown(const char* form)
{
    // Turns each plain space in a case's text into U+00A0, the no-break space the boxes put
    // between sign and figure.
    return QString::fromUtf8(form).replace(u' ', QChar(0x00A0));
}

class ChargesInRowCurrency : public ChargesDialogTest, public ::testing::WithParamInterface<RowCurrencyCase> {
protected:
    void SetUp() override { start(QLocale(GetParam().language, GetParam().country), GetParam().siteid); }

    // Each shown amount carries the row's sign and no other.
    void expect_row_sign(const std::vector<AmountBox>& boxes)
    {
        // Empty boxes are skipped; every other box must contain the row's sign and none of the
        // other two signs among $, € and £.
        const QString sign = QString::fromUtf8(GetParam().sign);
        for (const AmountBox& b : boxes) {
            const QString text = b.edit()->text();
            SCOPED_TRACE(b.edit()->objectName().toStdString() + " " + text.toStdString());
            if (text.isEmpty())
                continue;
            EXPECT_TRUE(text.contains(sign));
            for (const char* other : {"$", "€", "£"}) {
                if (QString::fromUtf8(other) != sign) {
                    EXPECT_FALSE(text.contains(QString::fromUtf8(other)));
                }
            }
        }
    }
};

TEST_P(ChargesInRowCurrency, ShowsAndReadsTheRowsCurrency)
{
    const RowCurrencyCase& c = GetParam();
    {
        frmcharges* d = open_sale();
        ASSERT_TRUE(d);
        // The price is shown in the row's currency but in the user's number form.
        EXPECT_EQ(box(d, 0)->text(), as_shown(c.price_shown));
        expect_row_sign(d->boxes());
        type(box(d, 1), QString::fromUtf8(c.typed));
        QTest::mouseClick(d->ok_button(), Qt::LeftButton);
        EXPECT_TRUE(book.prompter.shown.empty());
        EXPECT_FALSE(d->isVisible());
        // The amount typed with the row's sign and the user's grouping is stored as 1234.56
        // exactly.
        EXPECT_EQ(field("ship_cost").toLongLong(), units("1234.56"));
        open_sale();
        // Reopened, the box shows the stored amount in the same form it was typed.
        EXPECT_EQ(box(d, 1)->text(), as_shown(c.typed));
        expect_row_sign(d->boxes());
        QTest::mouseClick(d->cancel_button(), Qt::LeftButton);
    }
    {
        frmpurchasecharges* d = open_purchase();
        ASSERT_TRUE(d);
        type(box(d, 0), QString::fromUtf8(c.typed));
        type(box(d, 1), QString::fromUtf8(c.typed));
        // Update on the purchase dialog writes both boxes without closing it, so the shown form
        // can be checked before OK.
        QTest::mouseClick(d->update_button(), Qt::LeftButton);
        EXPECT_TRUE(book.prompter.shown.empty());
        EXPECT_EQ(field("cost").toLongLong(), units("1234.56"));
        EXPECT_EQ(field("actual_ship_cost").toLongLong(), units("1234.56"));
        EXPECT_EQ(box(d, 0)->text(), as_shown(c.typed));
        expect_row_sign(d->boxes());
        QTest::mouseClick(d->ok_button(), Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    }
}

// German places the sign after the figure and Dutch before it, each with a space, which as_shown
// turns into the no-break space.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChargesInRowCurrency,
    ::testing::Values(
        RowCurrencyCase{"UsUsRow", QLocale::English, QLocale::UnitedStates, 0, "$", "$98,765.43", "$1,234.56"},
        RowCurrencyCase{"UsGermanRow", QLocale::English, QLocale::UnitedStates, 77, "€", "€98,765.43", "€1,234.56"},
        RowCurrencyCase{"UsUkRow", QLocale::English, QLocale::UnitedStates, 3, "£", "£98,765.43", "£1,234.56"},
        RowCurrencyCase{"GermanUsRow", QLocale::German, QLocale::Germany, 0, "$", "98.765,43 $", "1.234,56 $"},
        RowCurrencyCase{"GermanGermanRow", QLocale::German, QLocale::Germany, 77, "€", "98.765,43 €", "1.234,56 €"},
        RowCurrencyCase{"GermanUkRow", QLocale::German, QLocale::Germany, 3, "£", "98.765,43 £", "1.234,56 £"},
        RowCurrencyCase{"DutchUsRow", QLocale::Dutch, QLocale::Netherlands, 0, "$", "$ 98.765,43", "$ 1.234,56"},
        RowCurrencyCase{"DutchGermanRow", QLocale::Dutch, QLocale::Netherlands, 77, "€", "€ 98.765,43", "€ 1.234,56"},
        RowCurrencyCase{"DutchUkRow", QLocale::Dutch, QLocale::Netherlands, 3, "£", "£ 98.765,43", "£ 1.234,56"}),
    [](const auto& info) { return std::string(info.param.name); });

// A sign or code typed into either dialog is read only as the row's own
// currency's: the amount is stored; another currency's sign or code, the
// regional one included, is refused with the usual box and the row keeps
// what it had. A bare number is the row's currency.
struct TypedCurrencyCase {
    const char* name;
    QLocale::Language language;
    QLocale::Country country;
    int siteid;
    // Pairs of typed text and the plain decimal units() parses for the expected stored value.
    std::vector<std::pair<const char*, const char*>> taken;    // typed, stored as a plain decimal
    // Texts that must raise the "must be a number" prompt and leave the row as it was.
    std::vector<const char*> refused;
};

class ChargesReadTheRowsCurrencyOnly : public ChargesDialogTest, public ::testing::WithParamInterface<TypedCurrencyCase> {
protected:
    void SetUp() override { start(QLocale(GetParam().language, GetParam().country), GetParam().siteid); }

    // `typed` in `box` key by key, then a click on `button`.
    void enter(QLineEdit* box, const char* typed, QPushButton* button)
    {
        // Prompts are cleared first so expect_refused counts only the prompt raised by this entry.
        book.prompter.shown.clear();
        type(box, QString::fromUtf8(typed));
        QTest::mouseClick(button, Qt::LeftButton);
        // The event under way ends before the user's next move.
        QApplication::processEvents();
    }

    void expect_refused(QDialog* d, const char* caption)
    {
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
        // The prompt carries the dialog's own title.
        EXPECT_EQ(book.prompter.shown[0].title, d->windowTitle());
        EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("\"%1\" must be a number.").arg(QLatin1String(caption)));
        EXPECT_TRUE(d->isVisible());
    }
};

TEST_P(ChargesReadTheRowsCurrencyOnly, AnotherCurrencysSignOrCodeIsRefused)
{
    const TypedCurrencyCase& c = GetParam();
    // Each refused text is tried in a freshly opened sale dialog (through OK) and purchase dialog
    // (through Update), both then cancelled.
    for (const char* typed : c.refused) {
        SCOPED_TRACE(typed);
        frmcharges* sale = open_sale();
        ASSERT_TRUE(sale);
        enter(box(sale, 1), typed, sale->ok_button());
        expect_refused(sale, "Shipping");
        EXPECT_EQ(field("ship_cost").toLongLong(), units("18.42"));
        EXPECT_TRUE(field("total_charges").isNull());
        QTest::mouseClick(sale->cancel_button(), Qt::LeftButton);

        frmpurchasecharges* purchase = open_purchase();
        ASSERT_TRUE(purchase);
        enter(box(purchase, 0), typed, purchase->update_button());
        expect_refused(purchase, "Cost Price");
        EXPECT_TRUE(field("cost").isNull());
        EXPECT_TRUE(field("total_purchase").isNull());
        QTest::mouseClick(purchase->cancel_button(), Qt::LeftButton);
    }
    // Each accepted text overwrites the previous one, so the stored value is checked on every
    // pass; the sale dialog closes on OK, and the purchase dialog is saved by Update and then
    // closed with OK.
    for (const auto& [typed, stored] : c.taken) {
        SCOPED_TRACE(typed);
        frmcharges* sale = open_sale();
        ASSERT_TRUE(sale);
        enter(box(sale, 1), typed, sale->ok_button());
        EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().text.toStdString();
        EXPECT_FALSE(sale->isVisible());
        EXPECT_EQ(field("ship_cost").toLongLong(), units(stored));

        frmpurchasecharges* purchase = open_purchase();
        ASSERT_TRUE(purchase);
        enter(box(purchase, 0), typed, purchase->update_button());
        EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().text.toStdString();
        EXPECT_EQ(field("cost").toLongLong(), units(stored));
        QTest::mouseClick(purchase->ok_button(), Qt::LeftButton);
        EXPECT_FALSE(purchase->isVisible());
    }
}

// A sign or code is taken only when it names the row's currency, wherever it is placed; the user's
// regional sign, such as $ in the US form on a euro row, is refused like any other.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChargesReadTheRowsCurrencyOnly,
    ::testing::Values(
        TypedCurrencyCase{"UsEuroRow", QLocale::English, QLocale::UnitedStates, 77,
                          {{"€6.00", "6.00"}, {"EUR 6.10", "6.10"}, {"6.20EUR", "6.20"}, {"1,234.56 €", "1234.56"}, {"6.30", "6.30"}},
                          {"$6.00", "USD 6.00", "GBP 6.00", "£6.00", "6.00 USD"}},
        TypedCurrencyCase{"UsDollarRow", QLocale::English, QLocale::UnitedStates, 0,
                          {{"$6.00", "6.00"}, {"USD 6.10", "6.10"}, {"6.20 USD", "6.20"}, {"6.30", "6.30"}},
                          {"€6.00", "EUR 6.00", "6.00 EUR", "GBP 6.00"}},
        TypedCurrencyCase{"GermanEuroRow", QLocale::German, QLocale::Germany, 77,
                          {{"6,00 €", "6.00"}, {"6,10 EUR", "6.10"}, {"EUR 6,20", "6.20"}, {"1.234,56€", "1234.56"}, {"6,30", "6.30"}},
                          {"6,00 $", "USD 6,00", "6,00 GBP", "£ 6,00"}},
        TypedCurrencyCase{"GermanDollarRow", QLocale::German, QLocale::Germany, 0,
                          {{"6,00 $", "6.00"}, {"USD 6,10", "6.10"}, {"6,20USD", "6.20"}, {"6,30", "6.30"}},
                          {"6,00 €", "6,00 EUR", "EUR 6,00", "€6,00", "6,00 GBP"}}),
    [](const auto& info) { return std::string(info.param.name); });
