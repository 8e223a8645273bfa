#include "composed_window.h"

#include "mainwindow/pages.h"
#include "navigation/listbar_rules.h"
#include "platform/db/database.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");
constexpr QChar nbsp(0x00A0);

// One locale's book and window, composed as main composes them, with a seller
// and a Bidder row whose amounts are all 12.50.
struct LocaleWindow {
    // `before_open` changes the book's rows before the window first reads them.
    explicit LocaleWindow(const QLocale& locale, const std::function<void(db::Database&)>& before_open = {})
    {
        test::start_book(book, account, locale);
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        book.db().execute(QStringLiteral("DELETE FROM Bidder"));
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, Price, total_purchase, "
                                         "Minbid, Reserve, total_charges, \"End\") VALUES ('330012447101', 'Pewter tankard, "
                                         "Sheffield hallmark 1890s', ?, 'eBay', 1, 0, 125000, 125000, 125000, 125000, 125000, "
                                         "'2025-11-18 19:30:00')"),
                          {account});
        book.db().execute(QStringLiteral("INSERT INTO Bidder (item, Title, username, site, Completed, watching, Price, cost, Minbid, "
                                         "Reserve, ship_cost, \"End\") VALUES ('220044810001', 'Meccano outfit No. 6 in original red "
                                         "box', ?, 'eBay', 1, 0, 125000, 125000, 125000, 125000, 125000, '2025-11-12 20:00:00')"),
                          {account});
        if (before_open)
            before_open(book.db());
        composed.open();
        test::pick_account(composed.window, account);
        show(QStringLiteral("Seller"));
        composed.window.set_current_page(mainwindow::auction_details_page);
    }

    core::AppContext& ctx() { return book.context(); }
    void show(const QString& layout)
    {
        if (layout != ctx().selection.auction_type)
            composed.window.auction_views().Auction_type_lst_Click(layout);
        composed.window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }
    QLineEdit& box(const QString& name) { return composed.w<QLineEdit>(name); }

    // What the user does: select the box's text, type over it (the sign
    // too), press Enter.
    void type(const QString& name, const QString& text)
    {
        QLineEdit& b = box(name);
        EXPECT_TRUE(b.isEnabled()) << name.toStdString();
        b.selectAll();
        b.insert(text);
        ASSERT_TRUE(b.isModified()) << name.toStdString();
        QTest::keyClick(&b, Qt::Key_Return);
    }
    // The list bar's "Advanced Edit" (group 2, item 3), which opens the price to editing.
    void advanced_edit() { composed.window.navigation().listbar().ctListBar1_ItemClick(2, 3); }
    QVariant stored(const char* table, const char* field)
    {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM %2").arg(QLatin1String(field), QLatin1String(table)));
    }

    test::TempBook book;
    test::ComposedWindow composed{ctx()};
};

const char* const money_boxes[] = {"ctRealInput1", "Cost_txt", "Minbid_txt", "Reserve_txt", "shipping_price_txt"};

struct LocaleCase {
    const char* locale;
    QString amount; // 12.50 as the boxes show it
};

TEST(MoneyBoxes, PriceCostMinimumBidReserveAndShippingShowTheCurrencySign)
{
    const LocaleCase cases[] = {
        {"en_US", QStringLiteral("$12.50")},
        {"en_GB", QStringLiteral("£12.50")},
        {"nl_NL", QStringLiteral("€") + nbsp + QStringLiteral("12,50")},
        {"de_DE", QStringLiteral("12,50") + nbsp + QStringLiteral("€")},
    };
    for (const LocaleCase& c : cases) {
        LocaleWindow w{QLocale(QLatin1String(c.locale))};
        for (const char* name : money_boxes)
            EXPECT_EQ(w.box(QStringLiteral("%1_0").arg(QLatin1String(name))).text(), c.amount) << c.locale << " seller " << name;
        // The Lister's copies of the bid and the reserve: the US listing's dollars in the locale's form.
        for (const char* name : {"Minbid_txt_2", "Reserve_txt_2"})
            EXPECT_EQ(w.box(QLatin1String(name)).text(),
                      core::Money::from_units(125000).to_currency_string(QLocale(QLatin1String(c.locale)), QStringLiteral("$")))
                << c.locale << " " << name;
        // The fee boxes already spoke the same form.
        EXPECT_TRUE(w.box(QStringLiteral("fee_txt_0")).text().contains(QLocale(QLatin1String(c.locale)).currencySymbol())) << c.locale;
        w.show(QStringLiteral("Bidder"));
        for (const char* name : money_boxes)
            EXPECT_EQ(w.box(QStringLiteral("%1_1").arg(QLatin1String(name))).text(), c.amount) << c.locale << " buyer " << name;
    }
}

struct Typed {
    const char* box;
    const char* field;
    QString text;
    qint64 stored; // ten-thousandths
    QString shown_again;
};

// What the user types in a box that shows a sign reaches the row exactly,
// with the sign or without it, negative amounts in either form; the box shows
// the stored amount in the same form when the row is read again.
TEST(MoneyBoxes, AnAmountTypedWithOrWithoutTheSignIsStoredExactly)
{
    const std::pair<const char*, std::vector<Typed>> cases[] = {
        {"en_US",
         {{"ctRealInput1_0", "Price", QStringLiteral("$1,234.56"), 12345600, QStringLiteral("$1,234.56")},
          {"Cost_txt_0", "total_purchase", QStringLiteral("($3.25)"), -32500, QStringLiteral("($3.25)")},
          {"Minbid_txt_0", "Minbid", QStringLiteral("7.5"), 75000, QStringLiteral("$7.50")},
          {"Reserve_txt_0", "Reserve", QStringLiteral("0.99"), 9900, QStringLiteral("$0.99")},
          {"shipping_price_txt_0", "total_charges", QStringLiteral("$12.50"), 125000, QStringLiteral("$12.50")}}},
        {"nl_NL",
         {{"ctRealInput1_0", "Price", QStringLiteral("€") + nbsp + QStringLiteral("1.234,56"), 12345600,
           QStringLiteral("€") + nbsp + QStringLiteral("1.234,56")},
          {"Cost_txt_0", "total_purchase", QStringLiteral("(€") + nbsp + QStringLiteral("3,25)"), -32500,
           QStringLiteral("(€") + nbsp + QStringLiteral("3,25)")},
          {"Minbid_txt_0", "Minbid", QStringLiteral("7,5"), 75000, QStringLiteral("€") + nbsp + QStringLiteral("7,50")},
          {"Reserve_txt_0", "Reserve", QStringLiteral("€ 0,99"), 9900, QStringLiteral("€") + nbsp + QStringLiteral("0,99")},
          {"shipping_price_txt_0", "total_charges", QStringLiteral("€") + nbsp + QStringLiteral("12,50"), 125000,
           QStringLiteral("€") + nbsp + QStringLiteral("12,50")}}},
    };
    for (const auto& [locale, typed] : cases) {
        LocaleWindow w{QLocale(QLatin1String(locale))};
        w.advanced_edit();
        for (const Typed& t : typed)
            w.type(QLatin1String(t.box), t.text);
        w.ctx().views->save_data_changed();
        for (const Typed& t : typed)
            EXPECT_EQ(w.stored("seller", t.field).toLongLong(), t.stored) << locale << " " << t.box;
        // The row read again from the book.
        w.show(QStringLiteral("Seller"));
        for (const Typed& t : typed)
            EXPECT_EQ(w.box(QLatin1String(t.box)).text(), t.shown_again) << locale << " " << t.box;
    }
}

TEST(MoneyBoxes, ABoxLeftAloneKeepsTheStoredAmountToTheTenThousandth)
{
    LocaleWindow w{QLocale(QStringLiteral("en_US"))};
    w.book.db().execute(QStringLiteral("UPDATE seller SET Price = 123456, Reserve = 99999"));
    w.show(QStringLiteral("Seller"));
    EXPECT_EQ(w.box(QStringLiteral("ctRealInput1_0")).text(), QStringLiteral("$12.35"));
    // Another box edited and the row saved: the shown, rounded price is not written back.
    w.type(QStringLiteral("Minbid_txt_0"), QStringLiteral("$5.00"));
    w.ctx().views->save_data_changed();
    EXPECT_EQ(w.stored("seller", "Price").toLongLong(), 123456);
    EXPECT_EQ(w.stored("seller", "Reserve").toLongLong(), 99999);
    EXPECT_EQ(w.stored("seller", "Minbid").toLongLong(), 50000);
}

// Text that is no amount is named and kept for correction; the row keeps its amount.
TEST(MoneyBoxes, TextThatIsNoAmountLeavesTheRowAndStaysForCorrection)
{
    LocaleWindow w{QLocale(QStringLiteral("en_GB"))};
    w.type(QStringLiteral("Reserve_txt_0"), QStringLiteral("£twelve"));
    w.ctx().views->save_data_changed();
    // Its box once the event that saved the row has ended.
    QApplication::processEvents();
    EXPECT_EQ(w.stored("seller", "Reserve").toLongLong(), 125000);
    EXPECT_EQ(w.box(QStringLiteral("Reserve_txt_0")).text(), QStringLiteral("£twelve"));
    ASSERT_EQ(w.book.prompter.shown.size(), 1u);
    EXPECT_EQ(w.book.prompter.shown[0].text, QStringLiteral("\"Reserve\" must be a number."));
}

// What a user does to change one digit of what a box shows: the cursor to
// the end, `left` places back, Backspace, the new digit.
void change_digit(QLineEdit& box, int left, const QString& digit)
{
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End);
    for (int i = 0; i < left; ++i)
        QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, digit);
}

// Key by key, the euro sign too (a key of its own on European keyboards).
void key_clicks(QLineEdit& box, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(&box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key(c.unicode()), QString(c), Qt::NoModifier);
    }
}

// Ctrl+A, Backspace and the new text, as a user types over a box.
void type_over(QLineEdit& box, const QString& text)
{
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Backspace);
    key_clicks(box, text);
}

QStringList prompts(const test::TempBook& book)
{
    QStringList texts;
    for (const auto& p : book.prompter.shown)
        texts << p.text;
    return texts;
}

// French groups the digits of 1,234.50 with a narrow no-break space: a record
// box and a charge dialog box show it so, and what the user makes of it by
// changing a digit, or by typing it with plain blanks, is stored exactly.
TEST(MoneyBoxes, FrenchAmountsOfAThousandAndMoreAreReadInTheFormTheBoxesShow)
{
    const QLocale fr(QLocale::French, QLocale::France);
    LocaleWindow w{fr, [](db::Database& db) { db.execute(QStringLiteral("UPDATE seller SET Reserve = 12345000, ship_cost = 12345000")); }};
    const QString shown = QStringLiteral("1\u202F234,50\u00A0€");
    const QString changed = QStringLiteral("1\u202F234,56\u00A0€");

    QLineEdit& reserve = w.box(QStringLiteral("Reserve_txt_0"));
    ASSERT_EQ(reserve.text(), shown);
    change_digit(reserve, 2, QStringLiteral("6"));
    ASSERT_EQ(reserve.text(), changed);
    QTest::keyClick(&reserve, Qt::Key_Return);
    QLineEdit& minbid = w.box(QStringLiteral("Minbid_txt_0"));
    type_over(minbid, QStringLiteral("1 234,56 €"));
    QTest::keyClick(&minbid, Qt::Key_Return);
    w.ctx().views->save_data_changed();
    EXPECT_TRUE(w.book.prompter.shown.empty()) << prompts(w.book).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.stored("seller", "Reserve").toLongLong(), 12345600);
    EXPECT_EQ(w.stored("seller", "Minbid").toLongLong(), 12345600);
    EXPECT_EQ(reserve.text(), changed);
    EXPECT_EQ(minbid.text(), changed);

    // Taxes and Charges, opened from the charges box of Auction Details.
    w.composed.charges.shipping_price_txt_Click(0, false);
    charges::frmcharges* dialog = w.composed.charges.sale_dialog();
    ASSERT_TRUE(dialog);
    auto& shipping = *dialog->findChild<QLineEdit*>(QStringLiteral("charges_1"));
    ASSERT_EQ(shipping.text(), shown);
    change_digit(shipping, 2, QStringLiteral("6"));
    ASSERT_EQ(shipping.text(), changed);
    QTest::mouseClick(dialog->ok_button(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(w.book.prompter.shown.empty()) << prompts(w.book).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.stored("seller", "ship_cost").toLongLong(), 12345600);
}

// An amount typed in the number form shows in the currency form once its
// box is left, on Auction Details as in the Lister, before the row is saved.
TEST(MoneyBoxes, AnAmountLeftShowsInTheCurrencyForm)
{
    const QLocale fr(QLocale::French, QLocale::France);
    LocaleWindow w{fr};
    w.composed.window.show();
    QApplication::setActiveWindow(&w.composed.window);
    for (const auto& [page, name] : {std::pair{mainwindow::auction_details_page, "Reserve_txt_0"},
                                     std::pair{mainwindow::lister_page, "Reserve_txt_2"}}) {
        w.composed.window.set_current_page(page);
        QLineEdit& reserve = w.box(QLatin1String(name));
        type_over(reserve, QStringLiteral("2 345,6"));
        QTest::keyClick(&reserve, Qt::Key_Tab);
        EXPECT_FALSE(reserve.hasFocus()) << name;
        // The Lister shows the US listing's dollars, the record page the locale's euros.
        const bool lister = page == mainwindow::lister_page;
        EXPECT_EQ(reserve.text(), lister ? QStringLiteral("2\u202F345,60\u00A0$") : QStringLiteral("2\u202F345,60\u00A0€")) << name;
        EXPECT_TRUE(w.book.prompter.shown.empty()) << name << ": " << prompts(w.book).join(QLatin1Char('|')).toStdString();
    }
    w.ctx().views->save_data_changed();
    EXPECT_EQ(w.stored("seller", "Reserve").toLongLong(), 23456000);
}

// The Lister's Buy It Now is a money box as the Starting Bid beside it is.
TEST(MoneyBoxes, BuyItNowShowsAndReadsTheCurrencyFormAsTheStartingBidDoes)
{
    for (const char* name : {"en_US", "de_DE"}) {
        const QLocale locale{QLatin1String(name)};
        LocaleWindow w{locale, [](db::Database& db) { db.execute(QStringLiteral("UPDATE seller SET buyitnow = 450000")); }};
        w.composed.window.set_current_page(mainwindow::lister_page);
        QLineEdit& buy_it_now = w.box(QStringLiteral("buy_it_now_txt"));
        // A US listing's dollars, in the locale's form.
        const QString dollar = QStringLiteral("$");
        EXPECT_EQ(w.box(QStringLiteral("Minbid_txt_2")).text(), core::Money::from_units(125000).to_currency_string(locale, dollar)) << name;
        EXPECT_EQ(buy_it_now.text(), core::Money::from_units(450000).to_currency_string(locale, dollar)) << name;
        // The last digit, before the sign and its blank where the sign follows the amount.
        change_digit(buy_it_now, buy_it_now.text().endsWith(dollar) ? 2 : 0, QStringLiteral("7"));
        QTest::keyClick(&buy_it_now, Qt::Key_Return);
        w.ctx().views->save_data_changed();
        EXPECT_TRUE(w.book.prompter.shown.empty()) << name << ": " << prompts(w.book).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w.stored("seller", "buyitnow").toLongLong(), 450700) << name;
    }
}

// The Lister's preference boxes of a German seller listing on eBay Germany:
// amounts reload in the currency form, the tax rate in the number form;
// Preview keeps the row's values when they are left alone; a box the user
// clears stays empty, so what is typed next is all it holds.
TEST(MoneyBoxes, ListerPreferenceBoxesShowTheLocaleFormsAndAClearedBoxStaysEmpty)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    LocaleWindow w{de, [](db::Database& db) {
                       db.execute(QStringLiteral("UPDATE setup SET shipfee = 6.5, exshipfee = 1, insurancefee = 2, taxrate = 8.25, "
                                                 "usecheckout = 'y', countrylocation = 77, returnpolicy = ?"),
                                  {QStringLiteral("Returns accepted within 14 days; the buyer pays the return postage.")});
                   }};
    w.composed.window.set_current_page(mainwindow::lister_page);
    ASSERT_TRUE(w.composed.w<QRadioButton>(QStringLiteral("shipping_cost_opt_1")).isChecked());
    QLineEdit& shipping = w.box(QStringLiteral("Ipurhase_S_and_H_txt"));
    QLineEdit& additional = w.box(QStringLiteral("Ipurhase_Add_ship_txt"));
    QLineEdit& insurance = w.box(QStringLiteral("ship_insure_txt"));
    QLineEdit& tax = w.box(QStringLiteral("Ipurhase_sales_tax_txt"));
    EXPECT_EQ(shipping.text(), QStringLiteral("6,50") + nbsp + QStringLiteral("€"));
    EXPECT_EQ(additional.text(), QStringLiteral("1,00") + nbsp + QStringLiteral("€"));
    EXPECT_EQ(insurance.text(), QStringLiteral("2,00") + nbsp + QStringLiteral("€"));
    EXPECT_EQ(tax.text(), QStringLiteral("8,25"));

    auto& preview = w.composed.w<QPushButton>(QStringLiteral("ctbutton_1"));
    auto setup_field = [&w](const char* field) { return w.stored("setup", field); };
    QTest::mouseClick(&preview, Qt::LeftButton);
    EXPECT_TRUE(w.book.prompter.shown.empty()) << prompts(w.book).join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(setup_field("shipfee").toDouble(), 6.5);
    EXPECT_DOUBLE_EQ(setup_field("exshipfee").toDouble(), 1);
    EXPECT_DOUBLE_EQ(setup_field("taxrate").toDouble(), 8.25);

    w.composed.window.set_current_page(mainwindow::lister_page);
    type_over(tax, QString());
    EXPECT_EQ(tax.text(), QString());
    QTest::keyClicks(&tax, QStringLiteral("7,5"));
    EXPECT_EQ(tax.text(), QStringLiteral("7,5"));
    QTest::keyClick(&tax, Qt::Key_Tab);
    type_over(additional, QString());
    QTest::keyClick(&additional, Qt::Key_Tab);
    EXPECT_EQ(additional.text(), QString());
    type_over(shipping, QStringLiteral("12,75 €"));
    QTest::keyClick(&shipping, Qt::Key_Tab);
    QTest::mouseClick(&preview, Qt::LeftButton);
    EXPECT_TRUE(w.book.prompter.shown.empty()) << prompts(w.book).join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(setup_field("taxrate").toDouble(), 7.5);
    EXPECT_TRUE(setup_field("exshipfee").isNull());
    EXPECT_DOUBLE_EQ(setup_field("shipfee").toDouble(), 12.75);
    EXPECT_DOUBLE_EQ(setup_field("insurancefee").toDouble(), 2);
}

// A shipping amount typed into the Lister's preferences shows in the currency
// form once the user leaves the box, as the listing's own amounts do, and is
// still stored as typed. Each seller lists on the site of the country.
TEST(MoneyBoxes, ListerShippingAmountsShowTheCurrencyFormOnceLeft)
{
    struct Case {
        const char* locale;
        const char* box;
        const char* field;
        QString typed;
        QString shown;
        double stored;
    };
    const Case cases[] = {
        {"de_DE", "Ipurhase_Add_ship_txt", "exshipfee", QStringLiteral("2,5"), QStringLiteral("2,50") + nbsp + QStringLiteral("€"), 2.5},
        {"de_DE", "Ipurhase_S_and_H_txt", "shipfee", QStringLiteral("1.206,9"), QStringLiteral("1.206,90") + nbsp + QStringLiteral("€"),
         1206.9},
        {"en_US", "ship_insure_txt", "insurancefee", QStringLiteral("3.75"), QStringLiteral("$3.75"), 3.75},
    };
    for (const Case& c : cases) {
        const int site = QLocale(QLatin1String(c.locale)).territory() == QLocale::Germany ? 77 : 0;
        LocaleWindow w{QLocale(QLatin1String(c.locale)), [site](db::Database& db) {
                           db.execute(QStringLiteral("UPDATE setup SET usecheckout = 'y', countrylocation = ?"), {site});
                       }};
        w.composed.window.set_current_page(mainwindow::lister_page);
        QLineEdit& box = w.box(QLatin1String(c.box));
        type_over(box, c.typed);
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.text(), c.shown) << c.locale << " " << c.box;
        QTest::mouseClick(&w.composed.w<QPushButton>(QStringLiteral("ctbutton_1")), Qt::LeftButton);
        EXPECT_TRUE(w.book.prompter.shown.empty()) << prompts(w.book).join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(w.stored("setup", c.field).toDouble(), c.stored) << c.locale << " " << c.box;
    }
}

// Two auctions of one seller: the tankard at 12.50 and a carriage clock at
// 1,234.56, in dollars (eBay US), in euros (eBay Germany; the clock, which
// the program listed, known by the site it was listed on) or one of each.
// Each amount beside its row shows its row's currency in the user's form:
// the grid's price, the record page's price box, price panel and fees; the
// Total shows the rows' one currency or says there are several. The price
// as shown, a digit changed, is read back in the grid and on the record page.
TEST(MoneyBoxes, AmountsBesideTheirRowsShowTheRowsCurrency)
{
    struct Sites {
        const char* name;
        int tankard_site;
        QVariant clock_site, clock_listed_on;
    };
    const Sites dollars{"all USD", 0, 0, QVariant()}, euros{"all EUR", 77, QVariant(), 71}, mixed{"mixed", 0, QVariant(), 77};
    const auto de = [](const char* number, const char* sign) { return QLatin1String(number) + nbsp + QString::fromUtf8(sign); };
    struct Case {
        const char* locale;
        Sites sites;
        QString tankard, clock, fees, total;
        QString tankard_changed, clock_changed;
    };
    const Case cases[] = {
        {"en_US", dollars, "$12.50", "$1,234.56", "$0.00", "Total: $1,247.06", "$12.57", "$1,234.57"},
        {"en_US", euros, "€12.50", "€1,234.56", "€0.00", "Total: €1,247.06", "€12.57", "€1,234.57"},
        {"en_US", mixed, "$12.50", "€1,234.56", "$0.00", "Total: 1,247.06 (several currencies)", "$12.57", "€1,234.57"},
        {"de_DE", dollars, de("12,50", "$"), de("1.234,56", "$"), de("0,00", "$"), "Total: " + de("1.247,06", "$"), de("12,57", "$"),
         de("1.234,57", "$")},
        {"de_DE", euros, de("12,50", "€"), de("1.234,56", "€"), de("0,00", "€"), "Total: " + de("1.247,06", "€"), de("12,57", "€"),
         de("1.234,57", "€")},
        {"de_DE", mixed, de("12,50", "$"), de("1.234,56", "€"), de("0,00", "$"),
         "Total: 1.247,06 (several currencies)", de("12,57", "$"), de("1.234,57", "€")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ", " + c.sites.name);
        LocaleWindow w{QLocale(QLatin1String(c.locale)), [&c](db::Database& db) {
                           db.execute(QStringLiteral("UPDATE seller SET siteid = ?"), {c.sites.tankard_site});
                           db.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, siteid, Bulk_list_siteid, "
                                                     "Completed, pending, Price, \"End\") VALUES ('330012447102', 'Victorian brass "
                                                     "carriage clock, French movement, strikes on a bell, with key', ?, 'eBay', ?, ?, "
                                                     "1, 0, 12345600, '2025-11-17 19:30:00')"),
                                      {account, c.sites.clock_site, c.sites.clock_listed_on});
                       }};
        w.composed.window.show();
        QApplication::setActiveWindow(&w.composed.window);
        views::AuctionViews& views = w.composed.window.auction_views();
        EXPECT_EQ(w.book.status_bar.total(), c.total);

        auto& grid = *w.composed.window.findChild<views::AuctionGrid*>(QStringLiteral("seller_grid"));
        const auto column = [&grid](const char* caption) {
            int at = 0;
            while (at < grid.model()->columnCount() && grid.model()->headerData(at, Qt::Horizontal).toString() != QLatin1String(caption))
                ++at;
            return at;
        };
        const auto price_cell = [&](const char* item) {
            for (int row = 0; row < grid.model()->rowCount(); ++row)
                if (grid.model()->index(row, column("Item")).data().toString() == QLatin1String(item))
                    return grid.model()->index(row, column("Price"));
            ADD_FAILURE() << "no row " << item;
            return QModelIndex();
        };
        EXPECT_EQ(price_cell("330012447101").data().toString(), c.tankard);
        EXPECT_EQ(price_cell("330012447102").data().toString(), c.clock);

        // The record pages of each row.
        for (const auto& [item, price] : {std::pair{"330012447101", c.tankard}, std::pair{"330012447102", c.clock}}) {
            ASSERT_TRUE(views.move_to_row(core::ViewTable::seller, price_cell(item).row()));
            EXPECT_EQ(w.box(QStringLiteral("ctRealInput1_0")).text(), price) << item;
            EXPECT_EQ(w.composed.w<QLabel>(QStringLiteral("MhRealInput3_0")).text(), price) << item;
        }
        ASSERT_TRUE(views.move_to_row(core::ViewTable::seller, price_cell("330012447101").row()));
        EXPECT_EQ(w.box(QStringLiteral("fee_txt_4")).text(), c.fees);

        // The clock's price on its record page, its last digit changed.
        w.advanced_edit();
        ASSERT_TRUE(views.move_to_row(core::ViewTable::seller, price_cell("330012447102").row()));
        QLineEdit& price = w.box(QStringLiteral("ctRealInput1_0"));
        change_digit(price, price.text().back().isDigit() ? 0 : 2, QStringLiteral("7"));
        QTest::keyClick(&price, Qt::Key_Return);
        views.save_data_changed();
        EXPECT_TRUE(w.book.prompter.shown.empty()) << prompts(w.book).join(QLatin1Char('|')).toStdString();
        const auto stored_price = [&w](const char* item) {
            return w.book.db().scalar(QStringLiteral("SELECT Price FROM seller WHERE item = ?"), {QLatin1String(item)}).toLongLong();
        };
        EXPECT_EQ(stored_price("330012447102"), 12345700);
        EXPECT_EQ(price.text(), c.clock_changed);

        // The tankard's in the grid, as the user edits a cell.
        w.composed.window.set_current_page(mainwindow::list_page);
        const QModelIndex tankard = price_cell("330012447101");
        grid.scrollTo(tankard);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(tankard).center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(tankard).center());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), c.tankard);
        change_digit(*editor, editor->text().back().isDigit() ? 0 : 2, QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(w.book.prompter.shown.empty()) << prompts(w.book).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(stored_price("330012447101"), 125700);
        EXPECT_EQ(price_cell("330012447101").data().toString(), c.tankard_changed);
    }
}

}

namespace {

// On Auction Details a sign or code typed into an amount is read only as the
// row's own currency's, before or after, in the user's number form; another
// currency's sign or code, the regional one included, is refused with the
// usual box and the row keeps its amount. A bare number is the row's. The
// row's grid cell reads the same.
TEST(MoneyBoxes, ASignOrCodeTypedOnTheRecordPageIsReadOnlyAsTheRowsOwn)
{
    struct Case {
        const char* locale;
        int siteid;
        std::vector<std::pair<const char*, qint64>> taken;   // typed, stored in ten-thousandths
        std::vector<const char*> refused;
    };
    const Case cases[] = {
        {"en_US", 77, {{"EUR 6.00", 60000}, {"€1,234.56", 12345600}, {"7.25EUR", 72500}, {"8.75", 87500}},
         {"$6.00", "USD 6.00", "GBP 6.00", "£6.00"}},
        {"en_US", 0, {{"USD 6.00", 60000}, {"$1,234.56", 12345600}, {"7.25 USD", 72500}, {"8.75", 87500}},
         {"€6.00", "EUR 6.00", "6.00 GBP"}},
        {"de_DE", 77, {{"6,00 EUR", 60000}, {"1.234,56 €", 12345600}, {"EUR 7,25", 72500}, {"8,75", 87500}},
         {"6,00 $", "USD 6,00", "6,00 £"}},
        {"de_DE", 0, {{"6,00 USD", 60000}, {"1.234,56 $", 12345600}, {"USD 7,25", 72500}, {"8,75", 87500}},
         {"6,00 €", "EUR 6,00", "6,00EUR", "GBP 6,00"}},
    };
    const std::pair<const char*, const char*> boxes[] = {{"ctRealInput1_0", "Price"}, {"Reserve_txt_0", "Reserve"}};
    for (const Case& c : cases) {
        LocaleWindow w{QLocale(QLatin1String(c.locale)),
                       [&c](db::Database& db) { db.execute(QStringLiteral("UPDATE seller SET siteid = ?"), {c.siteid}); }};
        w.composed.window.show();
        QApplication::setActiveWindow(&w.composed.window);
        w.advanced_edit();
        const auto enter = [&w](QLineEdit& box, const QString& typed) {
            w.book.prompter.shown.clear();
            type_over(box, typed);
            QTest::keyClick(&box, Qt::Key_Return);
            w.ctx().views->save_data_changed();
            QApplication::processEvents();
        };
        for (const auto& [name, field] : boxes) {
            QLineEdit& box = w.box(QLatin1String(name));
            const QString shown = box.text();
            for (const char* typed : c.refused) {
                SCOPED_TRACE(std::string(c.locale) + " site " + std::to_string(c.siteid) + ", " + name + ": " + typed);
                enter(box, QString::fromUtf8(typed));
                EXPECT_EQ(w.stored("seller", field).toLongLong(), 125000);
                ASSERT_EQ(w.book.prompter.shown.size(), 1u) << prompts(w.book).join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(w.book.prompter.shown[0].title, QStringLiteral("Invalid Entry"));
                EXPECT_EQ(w.book.prompter.shown[0].text, QStringLiteral("\"%1\" must be a number.").arg(QLatin1String(field)));
                EXPECT_EQ(box.text(), QString::fromUtf8(typed)) << "kept for correction";
                // Put right as it stood.
                enter(box, shown);
                EXPECT_TRUE(w.book.prompter.shown.empty()) << prompts(w.book).join(QLatin1Char('|')).toStdString();
            }
            for (const auto& [typed, stored] : c.taken) {
                SCOPED_TRACE(std::string(c.locale) + " site " + std::to_string(c.siteid) + ", " + name + ": " + typed);
                enter(box, QString::fromUtf8(typed));
                EXPECT_TRUE(w.book.prompter.shown.empty()) << prompts(w.book).join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(w.stored("seller", field).toLongLong(), stored);
            }
        }

        // The same row's price typed into its grid cell.
        w.composed.window.set_current_page(mainwindow::list_page);
        auto& grid = *w.composed.window.findChild<views::AuctionGrid*>(QStringLiteral("seller_grid"));
        int price_column = 0;
        while (price_column < grid.model()->columnCount() &&
               grid.model()->headerData(price_column, Qt::Horizontal).toString() != QLatin1String("Price"))
            ++price_column;
        const QModelIndex cell = grid.model()->index(0, price_column);
        const auto enter_cell = [&](const char* typed) {
            w.book.prompter.shown.clear();
            grid.scrollTo(cell);
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!editor)
                return false;
            type_over(*editor, QString::fromUtf8(typed));
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            return true;
        };
        const qint64 price = w.stored("seller", "Price").toLongLong();
        for (const char* typed : c.refused) {
            SCOPED_TRACE(std::string(c.locale) + " site " + std::to_string(c.siteid) + ", the grid: " + typed);
            ASSERT_TRUE(enter_cell(typed));
            EXPECT_EQ(w.stored("seller", "Price").toLongLong(), price);
            ASSERT_EQ(w.book.prompter.shown.size(), 1u) << prompts(w.book).join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(w.book.prompter.shown[0].text, QStringLiteral("\"Price\" must be a number."));
            if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
        }
        SCOPED_TRACE(std::string(c.locale) + " site " + std::to_string(c.siteid) + ", the grid: " + c.taken.front().first);
        ASSERT_TRUE(enter_cell(c.taken.front().first));
        EXPECT_TRUE(w.book.prompter.shown.empty()) << prompts(w.book).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w.stored("seller", "Price").toLongLong(), c.taken.front().second);
    }
}

}
