/*
 * Tests how account statement entries become fee sums on seller rows. A fee type code is looked up
 * in a table that gives a column and whether the entry is a credit. The writer then picks the
 * first row of the entry's item in view order, adds the amount to that column, puts the entry
 * number at the front of the row's fee_ref_no list and stamps lastupdated. An entry number already
 * in a list is refused, so applying the same entry again adds nothing. Each fixture works on its
 * own temporary book, and rows are inserted straight into the seller table before the writer runs.
 */
#include "sellerimport/qstring_printer.h"
#include "buyerimport/account_fee_writer.h"
#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::buyerimport;

namespace {

// Types 1 and 141 share one column, and so do 17 and 201, so a column can have more than one code.
TEST(FeeTypes, EachCodeFindsItsFieldAndAmount)
{
    // Each row gives a type code, the column it must map to, and whether that column holds a
    // credit.
    const struct {
        double type;
        const char* field;
        bool credit;
    } cases[] = {
        {1, "fee_insertion", false},        {141, "fee_insertion", false},   {49, "fee_gallery", false},
        {154, "fee_featured_plus", false},  {125, "fee_10day", false},       {120, "fee_picture", false},
        {56, "fee_reserve", false},         {57, "fee_reserve_credit", true}, {2, "fee_bold", false},
        {198, "fee_highlight", false},      {156, "fee_bin", false},         {160, "fee_scheduled", false},
        {192, "fee_Listing_Designer", false}, {143, "fee_final_value", false}, {46, "fee_Gift_Services", false},
        {17, "fee_credit_insertion", true}, {201, "fee_credit_insertion", true}, {10, "fee_nosale_credit", true},
    };
    // ASSERT_NE stops the test at the first unmapped code, so the field reads after it never touch
    // a null pointer.
    for (const auto& c : cases) {
        const FeeField* f = fee_field_for(c.type);
        ASSERT_NE(f, nullptr) << c.type;
        EXPECT_STREQ(f->field, c.field) << c.type;
        EXPECT_EQ(f->credit, c.credit) << c.type;
    }
    // The type is a double, so a fraction such as 1.5 is looked up too and finds nothing, just as
    // 0, a negative code and codes absent from the table do.
    for (const double outside : {0.0, 999.0, 1.5, -1.0, 6.0})
        EXPECT_EQ(fee_field_for(outside), nullptr) << outside;
}

// Every test gets a fresh temporary book and one writer for a fixed username and a fixed update
// time.
class WriterTest : public ::testing::Test {
protected:
    // Inserts a seller row on site 'eBay' and returns its rowid; refs seeds fee_ref_no, and the
    // default empty QVariant leaves it Null.
    qint64 row(const QString& item, const QString& user, const QVariant& id, const QVariant& completed, const char* end,
               const QVariant& refs = {})
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, Id, Completed, \"End\", fee_ref_no) "
                                         "VALUES (?, ?, 'eBay', ?, ?, ?, ?)"),
                          {item, user, id, completed, QString::fromLatin1(end), refs});
        return book.db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    // The column name is pasted into the SQL text, and only the rowid is bound.
    QVariant field(qint64 rowid, const char* name)
    {
        return book.db().scalar(QStringLiteral("SELECT %1 FROM seller WHERE rowid = ?").arg(QLatin1String(name)), {rowid});
    }
    // The credit is given as positive cents and stored negated, so entry(.., 0, 10) carries a
    // credit of -10 cents.
    static AccountEntry entry(const char* number, const char* item, double type, qint64 debit_cents, qint64 credit_cents = 0)
    {
        return {QString::fromLatin1(number), QString::fromLatin1(item), type, core::Money::from_cents(debit_cents),
                core::Money::from_cents(-credit_cents)};
    }

    test::TempBook book;
    // The second argument limits the writer to rows of that username; the third is written as
    // lastupdated on each row it changes.
    AccountFeeWriter writer{book.db(), QStringLiteral("harbourlane"), QStringLiteral("2026-12-12 12:00:00")};
};

// The list is read the same way when the writer asks whether an entry is in:
// only a whole blank-separated number counts.
TEST_F(WriterTest, OnlyAWholeNumberInTheListCounts)
{
    // Each case pairs a stored list and an entry number with whether the list already holds that
    // number.
    const struct {
        QVariant list;
        const char* number;
        bool holds;
    } cases[] = {
        {QStringLiteral("77 75 71 "), "75", true},    {QStringLiteral("77 75 71 "), "71", true},
        {QStringLiteral("75"), "75", true},           {QStringLiteral("171 7 "), "71", false},
        {QStringLiteral("171 7 "), "17", false},      {QStringLiteral(" "), "71", false},
        {QVariant(), "71", false},                    {QStringLiteral("77 75 71 "), "75 71", false},
        {QStringLiteral("7_ 7% "), "7", false},       {QStringLiteral("77  75"), "75", true},
    };
    // Each case gets its own item number, 101 upward, so no case sees another case's row.
    int item = 100;
    for (const auto& c : cases) {
        const QString number = QString::fromLatin1(c.number);
        SCOPED_TRACE(c.list.toString().toStdString() + " / " + c.number);
        // The parser is checked on its own first, then through apply on a real row with the same
        // list.
        EXPECT_EQ(fee_ref_holds(c.list.toString(), number), c.holds);
        const QString item_no = QString::number(++item);
        const qint64 r = row(item_no, "harbourlane", "x", 1, "2026-12-01 10:00:00", c.list);
        // apply returns true only when it writes, so a number already in the list gives false and
        // leaves fee_insertion Null.
        EXPECT_EQ(writer.apply({number, item_no, 1, core::Money::from_cents(35), {}}), !c.holds);
        EXPECT_EQ(field(r, "fee_insertion").isNull(), c.holds);
    }
}

// Both rows are completed and belong to the writer's account, so only their End decides, and the
// later one wins.
TEST_F(WriterTest, TheLatestRowOfTheItemTakesTheEntryAndItsAmount)
{
    const qint64 older = row("5", "harbourlane", "bob", 1, "2026-11-01 10:00:00");
    const qint64 latest = row("5", "harbourlane", "carol", 1, "2026-11-20 10:00:00", "12 ");
    EXPECT_TRUE(writer.apply(entry("40", "5", 1, 35)));
    EXPECT_TRUE(writer.apply(entry("41", "5", 1, 20)));
    // The two insertion fees add up on one row: 35 + 20 = 55 cents.
    EXPECT_EQ(field(latest, "fee_insertion").toLongLong(), core::Money::from_cents(55).units());
    // New numbers go in front with a trailing blank: "12 " becomes "40 12 ", then "41 40 12 ".
    EXPECT_EQ(field(latest, "fee_ref_no").toString(), QStringLiteral("41 40 12 "));
    EXPECT_EQ(field(latest, "lastupdated").toString(), QStringLiteral("2026-12-12 12:00:00"));
    EXPECT_TRUE(field(older, "fee_ref_no").isNull());
}

// The view's order decides the row on both roads, a page's rows read at once
// or an item's rows read alone: the latest End first, a tie to the earlier
// row, a row without an End after every dated one.
TEST_F(WriterTest, TheFirstRowInViewOrderTakesTheEntryOnEitherRoad)
{
    // Both passes share one book, so each pass uses its own item numbers (21/22, then 31/32) and
    // the first pass's rows cannot take the second pass's entries.
    for (const bool page_read_at_once : {false, true}) {
        SCOPED_TRACE(page_read_at_once ? "a page's rows read at once" : "an item's rows read alone");
        const QString tied = page_read_at_once ? QStringLiteral("31") : QStringLiteral("21");
        const QString undated = page_read_at_once ? QStringLiteral("32") : QStringLiteral("22");
        // This row for the undated item has no End, and it is inserted before the dated row so
        // that insertion order cannot be what picks the dated one.
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, Id, Completed) VALUES (?, 'harbourlane', 'eBay', 'x', 1)"),
                          {undated});
        const qint64 no_end = book.db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        const qint64 older = row(tied, "harbourlane", "x", 1, "2026-11-01 10:00:00");
        const qint64 first_of_tie = row(tied, "harbourlane", "x", 1, "2026-11-20 10:00:00");
        const qint64 second_of_tie = row(tied, "harbourlane", "x", 1, "2026-11-20 10:00:00");
        const qint64 dated = row(undated, "harbourlane", "x", 1, "2026-10-01 10:00:00");

        // A new writer for each pass, so the prefetch of one pass leaves nothing cached for the
        // other.
        AccountFeeWriter road(book.db(), QStringLiteral("harbourlane"), QStringLiteral("2026-12-12 12:00:00"));
        const std::vector<AccountEntry> page{entry("70", tied.toLatin1().constData(), 1, 35),
                                             entry("71", undated.toLatin1().constData(), 1, 35)};
        // prefetch reads the rows of every item on the page before any apply; without it each
        // apply reads its own item's rows.
        if (page_read_at_once)
            road.prefetch(page);
        for (const AccountEntry& e : page)
            EXPECT_TRUE(road.apply(e));
        // Of the three rows of the tied item, the one inserted first among the two with the latest
        // End takes entry 70.
        EXPECT_EQ(field(first_of_tie, "fee_ref_no").toString(), QStringLiteral("70 "));
        for (const qint64 other : {older, second_of_tie, no_end})
            EXPECT_TRUE(field(other, "fee_ref_no").isNull()) << other;
        // The dated row wins over the row with no End even though its End is older than any other
        // row here.
        EXPECT_EQ(field(dated, "fee_ref_no").toString(), QStringLiteral("71 "));
    }
}

// A row with Completed = 0 is not eligible, even though its End is later than the sale's.
TEST_F(WriterTest, ARunningStoreSummaryIsSkippedAndAnEndedOneTakesTheFee)
{
    const qint64 summary = row("6", "harbourlane", "3 Store Sales", 0, "2026-12-30 10:00:00");
    const qint64 sale = row("6", "harbourlane", "dave", 1, "2026-12-01 10:00:00");
    // Type 5 writes fee_final_value, a code not listed in the table test above.
    EXPECT_TRUE(writer.apply(entry("50", "6", 5, 240)));
    EXPECT_EQ(field(sale, "fee_final_value").toLongLong(), core::Money::from_cents(240).units());
    EXPECT_TRUE(field(summary, "fee_ref_no").isNull());

    // The listing ends: the summary row comes first now, but entry 50 is in already.
    book.db().execute(QStringLiteral("UPDATE seller SET Completed = 1 WHERE rowid = ?"), {summary});
    // The summary row now comes first and does not list 50, yet the entry is refused because the
    // sale row of the same item already holds it.
    EXPECT_FALSE(writer.apply(entry("50", "6", 5, 240)));
    // A new entry goes to the summary row, and the sale's 240 cents stay as they were.
    EXPECT_TRUE(writer.apply(entry("51", "6", 5, 100)));
    EXPECT_EQ(field(summary, "fee_final_value").toLongLong(), core::Money::from_cents(100).units());
    EXPECT_EQ(field(sale, "fee_final_value").toLongLong(), core::Money::from_cents(240).units());
}

// Each case fails for a different reason, and the closing checks make sure none of them wrote
// anywhere.
TEST_F(WriterTest, EntriesWithNothingToTakeThemArePassedOver)
{
    const qint64 summary = row("7", "harbourlane", "0 Store Sales", 0, "2026-12-30 10:00:00");
    const qint64 others = row("8", "alice", "x", 1, "2026-12-01 10:00:00");
    const struct {
        const char* name;
        AccountEntry entry;
    } cases[] = {
        {"only a running summary row", entry("60", "7", 1, 35)},
        {"another account's item", entry("61", "8", 1, 35)},
        {"no row at all", entry("62", "999", 1, 35)},
        {"item 0", entry("63", "0", 1, 35)},
        {"no item number", entry("64", "", 1, 35)},
        {"no entry number", entry("", "7", 1, 35)},
        {"type outside the table", entry("65", "8", 999, 35)},
    };
    // apply returns false for every case here and writes nothing.
    for (const auto& c : cases)
        EXPECT_FALSE(writer.apply(c.entry)) << c.name;
    EXPECT_TRUE(field(summary, "fee_ref_no").isNull());
    EXPECT_TRUE(field(others, "fee_ref_no").isNull());
    // No seller row in the book may end up with an insertion fee.
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT COUNT(*) FROM seller WHERE fee_insertion IS NOT NULL")).toInt(), 0);
}

// The row already holds -5 cents of no-sale credit before any entry is applied.
TEST_F(WriterTest, CreditsAreAddedNegativeAndOntoExistingSums)
{
    const qint64 r = row("9", "harbourlane", "x", 1, "2026-12-01 10:00:00");
    book.db().execute(QStringLiteral("UPDATE seller SET fee_nosale_credit = ? WHERE rowid = ?"),
                      {core::Money::from_cents(-5).units(), r});
    // Type 9 writes fee_nosale_credit; debit 0 and credit 10 cents give an amount of -10 cents.
    EXPECT_TRUE(writer.apply(entry("70", "9", 9, 0, 10)));
    EXPECT_TRUE(writer.apply(entry("71", "9", 57, 0, 20)));
    // The amount is added to what the column held: -5 + -10 = -15 cents.
    EXPECT_EQ(field(r, "fee_nosale_credit").toLongLong(), core::Money::from_cents(-15).units());
    EXPECT_EQ(field(r, "fee_reserve_credit").toLongLong(), core::Money::from_cents(-20).units());
    // Columns that no entry maps to stay Null; they are not set to zero.
    EXPECT_TRUE(field(r, "fee_credit_insertion").isNull());
}

}
