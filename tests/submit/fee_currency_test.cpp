/*
 * Checks that fee_question and new_auction_text show fee amounts in the locale's number form with
 * the given currency's sign, each case on its own.
 */
#include "submit/listing_submission.h"

#include <gtest/gtest.h>

using namespace gavelry;

// The fee question and the listed status show a listing's fees in its
// site's currency, in the user's number form, whatever the desktop's sign.
TEST(FeeCurrency, FeesShowInTheListingsCurrencyInTheUsersForm)
{
    const auto fee = [](const char* name, const char* amount) {
        return ebayapi::ListingFee{QString::fromLatin1(name), *core::Money::parse_plain(QString::fromLatin1(amount))};
    };
    // Each case pairs a locale, which picks the decimal comma or point and where the sign goes,
    // with a currency code; shown is the expected amount, with a non-breaking space wherever the
    // locale puts one.
    struct Case {
        QLocale locale;
        const char* currency;
        const char* shown;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "GBP", "0,30\u00a0\u00a3"},
        {QLocale(QLocale::French, QLocale::France), "GBP", "0,30\u00a0\u00a3"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "EUR", "\u20ac0.30"},
        {QLocale(QLocale::German, QLocale::Germany), "EUR", "0,30\u00a0\u20ac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.currency);
        // Both fees are 0.30 and the expected total is also 0.30, so the total shown is the
        // ListingFee entry rather than a sum.
        const QString question = submit::fee_question({fee("InsertionFee", "0.30"), fee("ListingFee", "0.30")}, c.locale,
                                                      QLatin1String(c.currency));
        EXPECT_TRUE(question.endsWith(QStringLiteral("Total Listing Fee = ") + QString::fromUtf8(c.shown))) << question.toStdString();
        const auto listed = submit::new_auction_text(QStringLiteral("110000000417"), {fee("ListingFee", "0.30")}, c.locale, true,
                                                     QLatin1String(c.currency));
        // A failure here returns from the whole test, so the remaining cases are skipped.
        ASSERT_TRUE(listed);
        EXPECT_TRUE(listed->contains(QString::fromUtf8(c.shown))) << listed->toStdString();
    }
}
