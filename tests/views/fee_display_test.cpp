/*
 * Checks how a seller row's fee columns become the amounts of the fee boxes. calculate_fee_totals
 * sums the fields of fee_fields() into four groups and a total, in_box_order lists them as the
 * boxes show them, and price_popup_caption adds two shown amounts in the user's locale. Each row
 * comes from seller_row, which writes it into a temporary book and reads it back, so the totals
 * are taken from the record as the database returns it.
 */
#include "views/fee_display.h"

#include "platform/db/data_control.h"
#include "support/temp_book.h"

#include <gtest/gtest.h>

#include <limits>

using namespace gavelry;
using namespace gavelry::views;
using core::Money;

namespace {

// Inserts one row for username 'fees' and runs sets as the SET list of an UPDATE when it is not
// empty. It then loads the row through a DataControl filtered on that username and returns its
// current record. sets is pasted into the SQL as it stands.
db::Record seller_row(test::TempBook& book, const QString& sets)
{
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username) VALUES ('1', 'fees')"));
    if (!sets.isEmpty())
        book.db().execute(QStringLiteral("UPDATE seller SET ") + sets + QStringLiteral(" WHERE username = 'fees'"));
    db::DataControl dc(book.db());
    dc.set_record_source(QStringLiteral("seller"), {QStringLiteral("username = ?"), {QStringLiteral("fees")}});
    dc.refresh();
    return dc.current();
}

}

TEST(FeeDisplay, ExampleRowGivesTheFiveExactAmounts)
{
    test::TempBook book;
    // Units are ten-thousandths: 0.35 is 3500.
    const FeeTotals t = calculate_fee_totals(seller_row(
        book, QStringLiteral("fee_insertion = 3500, fee_gallery = 3500, fee_bold = 10000, fee_final_value = 21000, fee_credit_insertion = -3500")));
    EXPECT_EQ(t.insertion, Money::from_cents(35));
    // Gallery 3500 plus bold 10000 make 13500 units, 135 cents.
    EXPECT_EQ(t.other, Money::from_cents(135));
    EXPECT_EQ(t.final_value, Money::from_cents(210));
    EXPECT_EQ(t.credits, Money::from_cents(-35));
    // The credit counts negative: 35 + 135 + 210 - 35 = 345 cents.
    EXPECT_EQ(t.total, Money::from_cents(345));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QStringList shown;
    for (const Money& m : t.in_box_order())
        shown << m.to_currency_string(us);
    // The negative credit is shown in brackets in the US form.
    EXPECT_EQ(shown, (QStringList{"$0.35", "$1.35", "$2.10", "($0.35)", "$3.45"}));
}

TEST(FeeDisplay, NullFeesAreZeros)
{
    test::TempBook book;
    const FeeTotals t = calculate_fee_totals(seller_row(book, {}));
    for (const Money& m : t.in_box_order())
        EXPECT_TRUE(m.is_zero());
}

TEST(FeeDisplay, FeesOfADamagedRowBeyondTheRangeAreHeldAtItsEnd)
{
    test::TempBook book;
    const FeeTotals t = calculate_fee_totals(
        seller_row(book, QStringLiteral("fee_gallery = 9223372036854775807, fee_bold = 9223372036854775807")));
    // Two qint64 maxima would overflow the sum, so the group and the total stop at the maximum.
    EXPECT_EQ(t.other.units(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(t.total.units(), std::numeric_limits<qint64>::max());
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Each shown amount is close to the largest qint64 in ten-thousandths, so their sum is held at
    // the maximum too.
    EXPECT_EQ(price_popup_caption(PricePopup::PricePlusShipping, QStringLiteral("922337203685477.00"),
                                  QStringLiteral("922337203685477.00"), us),
              QStringLiteral("Sale Price + Shipping = ") + Money::from_units(std::numeric_limits<qint64>::max()).to_currency_string(us));
}

TEST(FeeDisplay, EveryFieldLandsInItsGroupOnce)
{
    // Give each field its own power of two in cents, so every group's sum says
    // exactly which fields went into it.
    test::TempBook book;
    QStringList sets;
    qint64 bit = 1;
    // Indexed by the numeric value of FeeGroup, so the groups must run 0 to 3.
    qint64 expect[4] = {};
    for (const FeeField& f : fee_fields()) {
        // bit * 100 ten-thousandths are bit cents.
        sets << QStringLiteral("%1 = %2").arg(QLatin1String(f.name)).arg(bit * 100);
        expect[int(f.group)] += bit;
        bit <<= 1;
    }
    // With 19 fields bit ends at 2^19 = 524288, so the total must be 524287 cents, each field
    // counted once.
    ASSERT_EQ(fee_fields().size(), 19u);
    const FeeTotals t = calculate_fee_totals(seller_row(book, sets.join(QLatin1Char(','))));
    EXPECT_EQ(t.insertion, Money::from_cents(expect[int(FeeGroup::Insertion)]));
    EXPECT_EQ(t.other, Money::from_cents(expect[int(FeeGroup::Other)]));
    EXPECT_EQ(t.final_value, Money::from_cents(expect[int(FeeGroup::FinalValue)]));
    EXPECT_EQ(t.credits, Money::from_cents(expect[int(FeeGroup::Credits)]));
    EXPECT_EQ(t.total, Money::from_cents(bit - 1));
    // The groups the fields belong to, by name.
    auto group_of = [](const char* name) {
        for (const FeeField& f : fee_fields())
            if (QLatin1String(f.name) == QLatin1String(name))
                return f.group;
        ADD_FAILURE() << name;
        return FeeGroup::Other;
    };
    EXPECT_EQ(group_of("fee_final_value_fixed"), FeeGroup::FinalValue);
    EXPECT_EQ(group_of("fee_nosale_credit"), FeeGroup::Credits);
    EXPECT_EQ(group_of("fee_reserve_credit"), FeeGroup::Credits);
    EXPECT_EQ(group_of("fee_Listing_Designer"), FeeGroup::Other);
}

// The popups add what the boxes show in the user's form; an empty box is 0,
// and text that is no amount gives no sum at all rather than one without it.
TEST(FeeDisplay, ThePopupSumReadsTheShownFormsAndGivesNoneForTextThatIsNoAmount)
{
    const QLocale fr(QLocale::French, QLocale::France);
    const QString shown_price = Money::from_units(12345000).to_currency_string(fr);
    // 12345000 units are 1234.50; adding 4,50 € read in the French form gives 12390000.
    EXPECT_EQ(price_popup_caption(PricePopup::PricePlusCharges, shown_price, QStringLiteral("4,50 €"), fr),
              QStringLiteral("Sale Price + Total Charges inc. Tax = ") + Money::from_units(12390000).to_currency_string(fr));
    // An empty box counts as 0, so the caption repeats the price as shown.
    EXPECT_EQ(price_popup_caption(PricePopup::PricePlusShipping, shown_price, QString(), fr),
              QStringLiteral("Sale Price + Shipping = ") + shown_price);
    // Text that is no amount gives no caption, whichever box holds it.
    EXPECT_FALSE(price_popup_caption(PricePopup::PricePlusShipping, shown_price, QStringLiteral("12,3x"), fr));
    EXPECT_FALSE(price_popup_caption(PricePopup::PricePlusCharges, QStringLiteral("abc"), QStringLiteral("4,50 €"), fr));
}
