/*
 * Tests that the two charge clean-up commands of CostCleanup change the seller rows of the
 * selected account exactly as a set of plain SQL UPDATE statements would, and report their counts
 * in the status bar. The fixture empties the seller table and selects the account "tidewater"; add
 * inserts rows and field reads one value back. The comparison tests fill 1500 varied rows, copy
 * the book file, run the plain statements on the copy and compare row dumps from seller_fields.
 * The failure tests ready a failure first (a trigger that aborts, or a lock another program
 * holds), then check that the book is unchanged, one critical prompt explains why, and the status
 * bar keeps its text.
 */
#include "reports/charges/cost_cleanup.h"

#include "core/money.h"
#include "support/book_lock.h"
#include "support/temp_book.h"

#include <QFile>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using namespace gavelry;
using namespace gavelry::charges;

namespace {

// Parses plain decimal text into Money and returns its integer units; the optional is dereferenced
// unchecked, so the text must parse.
qint64 units(const char* text) { return core::Money::parse_plain(QString::fromLatin1(text))->units(); }

class CostCleanupTest : public ::testing::Test {
protected:
    // book is declared before cleanup, so it is built first and book.context() is ready here;
    // swapping the two members would hand the command an unbuilt context.
    CostCleanupTest() : cleanup(book.context())
    {
        // Starts from an empty table so every count the commands report comes from rows the test
        // adds.
        book.db().execute("DELETE FROM seller");
        book.context().selection.userid = QStringLiteral("tidewater");
    }

    // Column names go into the SQL text and values are bound, one "?" each: fields {ship_cost,
    // actual_ship_cost} give "INSERT INTO seller (item,username,ship_cost,actual_ship_cost) VALUES
    // (?,?,?,?)".
    void add(const char* item, const char* account, std::vector<std::pair<const char*, QVariant>> fields)
    {
        QStringList cols{"item", "username"};
        QVariantList vals{QLatin1String(item), QLatin1String(account)};
        for (const auto& [f, v] : fields) {
            cols << QLatin1String(f);
            vals << v;
        }
        book.db().execute(QStringLiteral("INSERT INTO seller (%1) VALUES (%2)")
                              .arg(cols.join(','), QStringList(cols.size(), QStringLiteral("?")).join(',')),
                          vals);
    }

    // The column name is spliced into the text and the item is bound; a NULL column comes back as
    // a null QVariant, which the tests tell apart from 0.
    QVariant field(const char* item, const char* name)
    {
        return book.db().scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = ?").arg(QLatin1String(name)), {QLatin1String(item)});
    }

    test::TempBook book;
    CostCleanup cleanup;
};

// 25000 rows with actual 0 and 15000 with it empty, all charged 5, give 40000 copies; "kept" has
// its own cost, "free" and "negative" charge nothing positive, and "o'ther" is another account, so
// none of them change.
TEST_F(CostCleanupTest, CopyChargedShippingFillsOnlyMissingActualCostsOfTheAccount)
{
    {
        // One transaction keeps the 40000 inserts to a single commit.
        db::Transaction tx(book.db());
        for (int i = 0; i < 40000; ++i)
            add(QByteArray::number(i).constData(), "tidewater",
                {{"ship_cost", units("5")}, {"actual_ship_cost", i < 25000 ? QVariant(0) : QVariant()}});
        add("kept", "tidewater", {{"ship_cost", units("5")}, {"actual_ship_cost", units("3")}});
        add("free", "tidewater", {{"ship_cost", 0}, {"actual_ship_cost", QVariant()}});
        add("negative", "tidewater", {{"ship_cost", units("-1")}, {"actual_ship_cost", 0}});
        add("o'ther", "o'ther", {{"ship_cost", units("5")}, {"actual_ship_cost", 0}});
        tx.commit();
    }

    cleanup.update_ship_cost_mnu_1_Click();

    EXPECT_EQ(book.status_bar.status(), "40000 Shipping Costs Updated ");
    EXPECT_EQ(field("39999", "actual_ship_cost").toLongLong(), units("5"));
    EXPECT_EQ(field("kept", "actual_ship_cost").toLongLong(), units("3"));
    EXPECT_TRUE(field("free", "actual_ship_cost").isNull());
    EXPECT_EQ(field("negative", "actual_ship_cost").toLongLong(), 0);
    EXPECT_EQ(field("o'ther", "actual_ship_cost").toLongLong(), 0);

    // Every missing cost was filled by the first run, so a second finds none.
    cleanup.update_ship_cost_mnu_1_Click();
    EXPECT_EQ(book.status_bar.status(), "0 Shipping Costs Updated ");
}

TEST_F(CostCleanupTest, AFailingRowLeavesEveryRowAsItWas)
{
    for (const char* item : {"a", "b", "c"})
        add(item, "tidewater", {{"ship_cost", units("5")}, {"actual_ship_cost", item == std::string("a") ? QVariant(0) : QVariant()}});
    // RAISE(ABORT) fails the statement when it reaches row c; rows a and b would be copied too, so
    // their untouched values show the whole change rolled back.
    book.db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON seller WHEN NEW.item = 'c' "
                      "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    book.status_bar.show_status("before");

    cleanup.update_ship_cost_mnu_1_Click();

    EXPECT_EQ(field("a", "actual_ship_cost").toLongLong(), 0);
    EXPECT_TRUE(field("b", "actual_ship_cost").isNull());
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(book.prompter.shown[0].text, "The costs could not be updated.\nA value breaks a rule of the book.");
    EXPECT_EQ(book.status_bar.status(), "before");
}

// Only n1 and n2 are complete "No Bids" rows of the account. Positive values cleared: cost in both
// (2), n2's actual shipping 1.75, n2's insurance 0.80, n1's other 1.00 and n1's charged shipping
// 2.50 (1 each); n2's negative other cost and n1's insure_cost stay.
TEST_F(CostCleanupTest, RemoveCostsOfCompletedNoBidAuctionsOnly)
{
    add("n1", "tidewater",
        {{"Id", "No Bids"}, {"Trans_comp", 1}, {"cost", units("8.00")}, {"actual_ship_cost", 0}, {"ship_cost", units("2.50")},
         {"actual_insure_cost", QVariant()}, {"actual_other_cost", units("1.00")}, {"insure_cost", units("0.75")}});
    add("n2", "tidewater",
        {{"Id", "No Bids"}, {"Trans_comp", 1}, {"cost", units("3.00")}, {"actual_ship_cost", units("1.75")}, {"ship_cost", 0},
         {"actual_insure_cost", units("0.80")}, {"actual_other_cost", units("-0.40")}, {"total_purchase", units("5")}});
    add("open", "tidewater", {{"Id", "No Bids"}, {"Trans_comp", 0}, {"cost", units("4.00")}});
    add("dutch", "tidewater", {{"Id", "0 Dutch Bids"}, {"Trans_comp", 1}, {"cost", units("4.00")}});
    add("other", "harbour", {{"Id", "No Bids"}, {"Trans_comp", 1}, {"cost", units("4.00")}});

    cleanup.update_ship_cost_mnu_Click();

    EXPECT_EQ(book.status_bar.status(), "2 Cost Prices Removed, 1 Actual Shipping Costs Removed, 1 Insurance Cost Removed, "
                                        "1 Other Cost Removed, 1 Charged Shipping Costs Removed.");
    EXPECT_EQ(field("n1", "cost").toLongLong(), 0);
    EXPECT_EQ(field("n1", "ship_cost").toLongLong(), 0);
    EXPECT_EQ(field("n1", "insure_cost").toLongLong(), units("0.75"));
    EXPECT_EQ(field("n2", "actual_other_cost").toLongLong(), units("-0.40"));
    // total_purchase is cleared although the status line does not count it.
    EXPECT_EQ(field("n2", "total_purchase").toLongLong(), 0);
    for (const char* kept : {"open", "dutch", "other"})
        EXPECT_EQ(field(kept, "cost").toLongLong(), units("4.00")) << kept;
}

// The fields either command reads or writes, and the charges beside them,
// row by row: the book as a test compares it.
QString seller_fields(db::Database& db)
{
    // quote() writes NULL, numbers and quoted text differently, so a 0 turned into NULL or the
    // reverse changes the dump; rows are joined by ";" in rowid order.
    return db
        .scalar(QStringLiteral(
            "SELECT group_concat(line, ';') FROM (SELECT rowid || ':' || quote(username) || quote(Trans_comp) || quote(Id) || ',' || "
            "quote(cost) || ',' || quote(actual_ship_cost) || ',' || quote(ship_cost) || ',' || quote(actual_insure_cost) || ',' || "
            "quote(actual_other_cost) || ',' || quote(actual_price_tax) || ',' || quote(actual_ship_tax) || ',' || "
            "quote(actual_insure_tax) || ',' || quote(actual_other_tax) || ',' || quote(actual_total_tax) || ',' || "
            "quote(total_purchase) || ',' || quote(insure_cost) || ',' || quote(price_tax) || ',' || quote(total_charges) AS line "
            "FROM seller ORDER BY rowid)"))
        .toString();
}

// Each way a row may meet the commands: two accounts (one with an
// apostrophe), complete or not, "No Bids" (in any case) or another buyer or
// no-sale text, and every cost empty, 0, negative or positive.
void fill_every_kind_of_row(db::Database& db)
{
    // Empty, zero, negative, positive and the smallest positive amount; two of three completion
    // values are 1.
    const QVariant amounts[] = {QVariant(), 0, units("-1.25"), units("2.50"), units("0.01")};
    const QVariant completes[] = {1, 0, 1};
    const QVariant ids[] = {QStringLiteral("No Bids"), QStringLiteral("0 Dutch Bids"), QStringLiteral("no bids"),
                            QStringLiteral("carol_m_1971"), QVariant()};
    const char* fields[] = {"cost",           "actual_ship_cost", "ship_cost",        "actual_insure_cost", "actual_other_cost",
                            "actual_price_tax", "actual_ship_tax", "actual_insure_tax", "actual_other_tax",  "actual_total_tax",
                            "total_purchase",   "insure_cost",      "price_tax",        "total_charges"};
    QStringList names{QStringLiteral("item"), QStringLiteral("username"), QStringLiteral("Trans_comp"), QStringLiteral("Id")};
    for (const char* f : fields)
        names << QLatin1String(f);
    db::Transaction tx(db);
    auto insert = db.prepare(QStringLiteral("INSERT INTO seller (%1) VALUES (%2)")
                                 .arg(names.join(','), QStringList(names.size(), QStringLiteral("?")).join(',')));
    // Item names are unique; every seventh row belongs to "o'ther", and the completion and Id
    // columns together repeat every 15 rows.
    for (int i = 0; i < 1500; ++i) {
        // For i = 20 and field 2: 20/15 = 1, 20*3/7 = 8, plus 2 makes 11, and 11 % 5 = 1 picks
        // amount 0.
        QVariantList values{QString::number(330012440000LL + i), i % 7 == 6 ? QStringLiteral("o'ther") : QStringLiteral("tidewater"),
                            completes[i % 3], ids[(i / 3) % 5]};
        // Each field steps through the amounts at its own pace.
        for (int f = 0; f < int(std::size(fields)); ++f)
            values << amounts[(i / 15 + i * (f + 1) / 7 + f) % 5];
        insert.execute(values);
    }
    tx.commit();
}

// A copy of the book, run through the statements as first written (one per
// field, each by itself), beside the command run on the book itself.
struct StatementsAsWritten {
    StatementsAsWritten(test::TempBook& book) : path(book.folder() + QStringLiteral("/as_written.mdb"))
    {
        // The TRUNCATE checkpoint writes the WAL into the main file, so a copy of that file alone
        // holds every committed row.
        book.db().execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QFile::copy(book.path(), path);
        // The command never touches this copy, so it holds only what the plain statements did.
        db.emplace(db::Database::open_existing(path));
    }
    // %1 becomes the quoted account name; execute's return is taken as the count of changed rows.
    qint64 run(const QString& sql) { return db->execute(sql.arg(QStringLiteral("'tidewater'"))); }

    QString path;
    std::optional<db::Database> db;
};

TEST_F(CostCleanupTest, CopyChangesTheRowsTheTwoStatementsChange)
{
    fill_every_kind_of_row(book.db());
    StatementsAsWritten reference(book);
    const QString sql = QStringLiteral("Update Seller set actual_ship_cost = ship_cost where username = %1 and ship_cost > 0 and actual_ship_cost ");
    // The two statements differ only in their ending, "= 0" or "is null", so n counts every row
    // either copies.
    const qint64 n = reference.run(sql + QStringLiteral("= 0")) + reference.run(sql + QStringLiteral("is null"));
    // Guards that the generated rows exercise the copy at all.
    ASSERT_GT(n, 0);

    cleanup.update_ship_cost_mnu_1_Click();

    EXPECT_EQ(book.status_bar.status(), QString::number(n) + QStringLiteral(" Shipping Costs Updated "));
    EXPECT_EQ(seller_fields(book.db()), seller_fields(*reference.db));
    EXPECT_TRUE(book.prompter.shown.empty());
}

TEST_F(CostCleanupTest, RemoveChangesTheRowsTheElevenStatementsChange)
{
    fill_every_kind_of_row(book.db());
    StatementsAsWritten reference(book);
    std::map<QString, qint64> counts;
    // .arg keeps %1 for run to fill with the account and puts the field into %2, so each statement
    // clears positive values of one field on complete "No Bids" rows.
    for (const char* f : {"cost", "actual_ship_cost", "ship_cost", "actual_insure_cost", "actual_other_cost", "actual_price_tax",
                          "actual_ship_tax", "actual_insure_tax", "actual_other_tax", "actual_total_tax", "total_purchase"})
        counts[QLatin1String(f)] = reference.run(QStringLiteral("Update Seller set %2 = 0 where username = %1 and trans_comp = 1 "
                                                                "and id = 'No Bids' and %2 > 0")
                                                     .arg(QStringLiteral("%1"), QLatin1String(f)));
    // Guards that total_purchase, which the status line leaves out, is still exercised.
    ASSERT_GT(counts["total_purchase"], 0);

    cleanup.update_ship_cost_mnu_Click();

    const auto n = [&](const char* f) { return QString::number(counts[QLatin1String(f)]); };
    // Five of the eleven counts are reported, in this order.
    EXPECT_EQ(book.status_bar.status(), n("cost") + QStringLiteral(" Cost Prices Removed, ") + n("actual_ship_cost")
                                            + QStringLiteral(" Actual Shipping Costs Removed, ") + n("actual_insure_cost")
                                            + QStringLiteral(" Insurance Cost Removed, ") + n("actual_other_cost")
                                            + QStringLiteral(" Other Cost Removed, ") + n("ship_cost")
                                            + QStringLiteral(" Charged Shipping Costs Removed."));
    EXPECT_EQ(seller_fields(book.db()), seller_fields(*reference.db));
    EXPECT_TRUE(book.prompter.shown.empty());
}

// How a clean-up may fail midway, and each clean-up.
struct FailureCase {
    // Also names the instantiated test.
    const char* name;
    // Readies the failure; what it returns lives till the command ended.
    std::function<std::shared_ptr<void>(test::TempBook&)> fail;
    // The second line of the expected message.
    const char* cause;
    void (CostCleanup::*command)();
};

// Adds the failure case as the test parameter to the ordinary fixture.
class CostCleanupFailure : public CostCleanupTest, public ::testing::WithParamInterface<FailureCase> {};

// Whatever fails, the book is as it was, the user is told why in the
// program's words, and the status bar keeps what it said.
TEST_P(CostCleanupFailure, LeavesTheBookAsItWas)
{
    fill_every_kind_of_row(book.db());
    // The returned object is kept until the test ends, so a held lock lasts through the command;
    // before is taken afterwards because readying a failure may change a row.
    const auto failure = GetParam().fail(book);
    const QString before = seller_fields(book.db());
    book.status_bar.show_status("before");

    (cleanup.*GetParam().command)();

    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(book.prompter.shown[0].title, "Advanced Update");
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("The costs could not be updated.\n") + QLatin1String(GetParam().cause));
    EXPECT_EQ(book.status_bar.status(), "before");
    EXPECT_EQ(seller_fields(book.db()), before);
}

// Gives the last row values both commands change, then aborts any update of it; the trigger lives
// in the book, so nothing needs keeping alive.
std::shared_ptr<void> refuse_the_last_row(test::TempBook& book)
{
    // The last row the update reaches, after all the others were written.
    book.db().execute("UPDATE seller SET username = 'tidewater', Trans_comp = 1, Id = 'No Bids', ship_cost = 500, cost = 500, "
                      "actual_ship_cost = NULL WHERE rowid = (SELECT max(rowid) FROM seller)");
    book.db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON seller WHEN NEW.rowid = (SELECT max(rowid) FROM seller) "
                      "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    return {};
}

std::shared_ptr<void> lock_the_book(test::TempBook& book)
{
    // The lock lasts as long as the returned pointer.
    return std::make_shared<test::HeldBookLock>(book.path());
}

// Each command meets each failure; the test name comes from the case's name.
INSTANTIATE_TEST_SUITE_P(
    Roads, CostCleanupFailure,
    ::testing::Values(FailureCase{"CopyRefusedOnItsLastRow", refuse_the_last_row, "A value breaks a rule of the book.",
                                  &CostCleanup::update_ship_cost_mnu_1_Click},
                      FailureCase{"RemoveRefusedOnItsLastRow", refuse_the_last_row, "A value breaks a rule of the book.",
                                  &CostCleanup::update_ship_cost_mnu_Click},
                      FailureCase{"CopyOnABookAnotherProgramHolds", lock_the_book, "The book is in use by another program.",
                                  &CostCleanup::update_ship_cost_mnu_1_Click},
                      FailureCase{"RemoveOnABookAnotherProgramHolds", lock_the_book, "The book is in use by another program.",
                                  &CostCleanup::update_ship_cost_mnu_Click}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}
