#include "composed_window.h"

#include "mainwindow/pages.h"
#include "navigation/listbar_rules.h"
#include "views/auction_views.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");
constexpr QChar nbsp(0x00A0);

// One locale's book and window, composed as main composes them, with a seller
// and a Bidder row whose amounts are all 12.50.
struct LocaleWindow {
    explicit LocaleWindow(const QLocale& locale)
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
        // The Lister's copies of the bid and the reserve too.
        for (const char* name : {"Minbid_txt_2", "Reserve_txt_2"})
            EXPECT_EQ(w.box(QLatin1String(name)).text(), c.amount) << c.locale << " " << name;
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
          {"Reserve_txt_0", "Reserve", QStringLiteral("-$0.99"), -9900, QStringLiteral("($0.99)")},
          {"shipping_price_txt_0", "total_charges", QStringLiteral("$12.50"), 125000, QStringLiteral("$12.50")}}},
        {"nl_NL",
         {{"ctRealInput1_0", "Price", QStringLiteral("€") + nbsp + QStringLiteral("1.234,56"), 12345600,
           QStringLiteral("€") + nbsp + QStringLiteral("1.234,56")},
          {"Cost_txt_0", "total_purchase", QStringLiteral("€ 3,25"), 32500, QStringLiteral("€") + nbsp + QStringLiteral("3,25")},
          {"Minbid_txt_0", "Minbid", QStringLiteral("7,5"), 75000, QStringLiteral("€") + nbsp + QStringLiteral("7,50")},
          {"Reserve_txt_0", "Reserve", QStringLiteral("(€") + nbsp + QStringLiteral("0,99)"), -9900,
           QStringLiteral("(€") + nbsp + QStringLiteral("0,99)")},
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
    EXPECT_EQ(w.stored("seller", "Reserve").toLongLong(), 125000);
    EXPECT_EQ(w.box(QStringLiteral("Reserve_txt_0")).text(), QStringLiteral("£twelve"));
    ASSERT_EQ(w.book.prompter.shown.size(), 1u);
    EXPECT_EQ(w.book.prompter.shown[0].text, QStringLiteral("\"Reserve\" must be a number."));
}

}
