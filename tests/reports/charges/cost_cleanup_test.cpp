#include "reports/charges/cost_cleanup.h"

#include "core/money.h"
#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::charges;

namespace {

qint64 units(const char* text) { return core::Money::parse_plain(QString::fromLatin1(text))->units(); }

class CostCleanupTest : public ::testing::Test {
protected:
    CostCleanupTest() : cleanup(book.context())
    {
        book.db().execute("DELETE FROM seller");
        book.context().selection.userid = QStringLiteral("tidewater");
    }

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

    QVariant field(const char* item, const char* name)
    {
        return book.db().scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = ?").arg(QLatin1String(name)), {QLatin1String(item)});
    }

    test::TempBook book;
    CostCleanup cleanup;
};

TEST_F(CostCleanupTest, CopyChargedShippingFillsOnlyMissingActualCostsOfTheAccount)
{
    {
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

    cleanup.update_ship_cost_mnu_1_Click();
    EXPECT_EQ(book.status_bar.status(), "0 Shipping Costs Updated ");
}

TEST_F(CostCleanupTest, AFailingRowLeavesEveryRowAsItWas)
{
    for (const char* item : {"a", "b", "c"})
        add(item, "tidewater", {{"ship_cost", units("5")}, {"actual_ship_cost", item == std::string("a") ? QVariant(0) : QVariant()}});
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
    EXPECT_EQ(field("n2", "total_purchase").toLongLong(), 0);
    for (const char* kept : {"open", "dutch", "other"})
        EXPECT_EQ(field(kept, "cost").toLongLong(), units("4.00")) << kept;
}

}
