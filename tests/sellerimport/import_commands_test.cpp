/*
 * Drives ImportCommands with hooks that do nothing but append a line to ran, so each test checks
 * which steps ran and in what order, and which start the transactions imports saw. The fixture
 * fixes the user and the book's clock, so every stored start is a whole number of days back from
 * one known moment. The dialog hook sets import_cancelled from cancel_dialog, which lets a test
 * choose whether the dialog is left by cancelling.
 */
#include "sellerimport/import_commands.h"

#include "support/temp_book.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::sellerimport;

namespace {

class ImportCommandsTest : public ::testing::Test {
protected:
    ImportCommandsTest()
    {
        // stored_modtime reads its setting under a group built from this user id.
        ctx().selection.userid = QStringLiteral("alice");
        // Every expected start below is counted back from this fixed clock, keeping its time of
        // day.
        book.clock.set(QDateTime(QDate(2026, 12, 12), QTime(10, 15)));
    }

    core::AppContext& ctx() { return book.context(); }
    QString stored_modtime() { return book.settings.get(QStringLiteral("aliceAPI_"), QStringLiteral("sellertransaction_modtime")); }

    ImportCommands commands()
    {
        ImportCommandHooks hooks;
        hooks.show_list_page = [this] { ran << QStringLiteral("list page"); };
        hooks.show_import_days_frm = [this] {
            ran << QStringLiteral("dialog");
            // The flag is only set while the dialog hook runs, so import_sell_btn can only see a
            // cancel by reading it after the dialog returns.
            ctx().import_cancelled = cancel_dialog;
        };
        hooks.import_sellerlisting_API = [this] { ran << QStringLiteral("listings"); };
        hooks.import_seller_transactions_API = [this] {
            // The line records from_date_string as it stands when the hook is called, so a test
            // sees the start the command set before calling it.
            ran << QStringLiteral("transactions from ") + ctx().from_date_string;
        };
        hooks.import_seller_transactions_singleauctiononly_API = [this] {
            ran << QStringLiteral("this auction from ") + ctx().from_date_string;
        };
        return ImportCommands(ctx(), hooks);
    }

    test::TempBook book;
    QStringList ran;
    bool cancel_dialog = false;
};

TEST_F(ImportCommandsTest, FullImportRunsTheListingImportAfterTheDialog)
{
    commands().import_sell_btn();
    // The list page is shown between the dialog and the listings import.
    EXPECT_EQ(ran, QStringList({QStringLiteral("dialog"), QStringLiteral("list page"), QStringLiteral("listings")}));
}

TEST_F(ImportCommandsTest, ACancelledDialogStartsNothing)
{
    cancel_dialog = true;
    commands().import_sell_btn();
    // A cancelled dialog stops everything after it, and the status bar says so.
    EXPECT_EQ(ran, QStringList({QStringLiteral("dialog")}));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Cancelled"));
}

TEST_F(ImportCommandsTest, DayCountItemsStoreTheStartAndRunTheTransactionsImport)
{
    // Item number to start: 2 is one day back, 3 two, 4 seven, 5 fourteen, 6 twenty-one, 7
    // twenty-eight, each at the clock's time of day.
    const std::vector<std::pair<int, const char*>> cases = {
        {2, "2026-12-11 10:15:00"}, {3, "2026-12-10 10:15:00"}, {4, "2026-12-05 10:15:00"},
        {5, "2026-11-28 10:15:00"}, {6, "2026-11-21 10:15:00"}, {7, "2026-11-14 10:15:00"}};
    for (const auto& [item, start] : cases) {
        // One fixture runs all six items, so ran is emptied before each.
        ran.clear();
        commands().import_transactions_period(item);
        EXPECT_EQ(stored_modtime(), QString::fromLatin1(start)) << item;
        EXPECT_EQ(ran, QStringList({QStringLiteral("list page"), QStringLiteral("transactions from ") + QLatin1String(start)}));
    }
}

TEST_F(ImportCommandsTest, SinceLastImportKeepsTheStoredStart)
{
    book.settings.set(QStringLiteral("aliceAPI_"), QStringLiteral("sellertransaction_modtime"), QStringLiteral("2026-12-01 08:00:00"));
    ctx().from_date_string = QStringLiteral("2026-12-02 00:00:00");
    // Item 0 leaves both the stored start and from_date_string as they were; the transactions
    // import runs from the value already in ctx.
    commands().import_transactions_period(0);
    EXPECT_EQ(stored_modtime(), QStringLiteral("2026-12-01 08:00:00"));
    EXPECT_EQ(ran, QStringList({QStringLiteral("list page"), QStringLiteral("transactions from 2026-12-02 00:00:00")}));
}

TEST_F(ImportCommandsTest, ThisAuctionOnlyStoresNothing)
{
    // Item 1 sets the start to 28 days back but stores nothing, and runs the single-auction import
    // instead of the full one.
    commands().import_transactions_period(1);
    EXPECT_TRUE(stored_modtime().isEmpty());
    EXPECT_EQ(ctx().from_date_string, QStringLiteral("2026-11-14 10:15:00"));
    EXPECT_EQ(ran, QStringList({QStringLiteral("list page"), QStringLiteral("this auction from 2026-11-14 10:15:00")}));
}

}
