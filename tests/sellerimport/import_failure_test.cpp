/*
 * Checks how the import words a failure when the book refuses a write. book_failure_cause turns
 * SQLite's message text into a plain cause; general_failure_box and import_failure_box build boxes
 * from a failure number and an optional cause. The boxes go to a ScriptedPrompter, which records
 * each one in shown, so the tests compare recorded titles and texts.
 */
#include "sellerimport/import_failure.h"

#include "platform/db/db_error.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::sellerimport;

namespace {

TEST(ImportFailure, TheBooksStateIsSaidInPlainWordsElseSqlitesOwn)
{
    // Pairs the text SQLite reports with the cause the user should read.
    struct Case {
        const char* sqlite_text;
        const char* cause;
    };
    // The match is on phrases in the text: "database is locked" and "database table is locked"
    // both give the in-use cause, and text with no known phrase comes back unchanged, as "disk I/O
    // error" does.
    for (const Case& c : {Case{"attempt to write a readonly database Unable to fetch row", "the book is read-only"},
                          Case{"database or disk is full Unable to fetch row", "the disk is full"},
                          Case{"database is locked Unable to fetch row", "the book is in use by another program"},
                          Case{"database table is locked", "the book is in use by another program"},
                          Case{"disk I/O error", "disk I/O error"}}) {
        // The code is Other in every case, so only the text decides the cause.
        const db::DbError error(db::DbErrorCode::Other, QString::fromLatin1(c.sqlite_text));
        EXPECT_EQ(book_failure_cause(error), QString::fromLatin1(c.cause)) << c.sqlite_text;
    }
}

TEST(ImportFailure, TheGeneralBoxAddsTheCauseOnANewLine)
{
    test::ScriptedPrompter prompter;
    // With a cause, the box's title becomes "Unable to Save", the text says the book could not be
    // written, and the cause follows on a new line with a capital and a full stop; without one,
    // the box keeps the error-number title and the number's own message.
    general_failure_box(prompter, failure_number::disk_or_network, QStringLiteral("the disk is full"));
    general_failure_box(prompter, failure_number::disk_or_network);
    // ASSERT stops the test before shown is indexed if fewer than two boxes were recorded.
    ASSERT_EQ(prompter.shown.size(), 2u);
    // A full book is no disk or network error: the book could not be written.
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Unable to Save"));
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("The book could not be written.\nThe disk is full."));
    EXPECT_EQ(prompter.shown[1].title, QStringLiteral("Error 3043"));
    EXPECT_EQ(prompter.shown[1].text, QStringLiteral("Disk or network error."));
}

// The import box on a book that refused the rows: what was not done, what
// the run had committed (none, one, many, of each kind of row), and why.
TEST(ImportFailure, TheImportBoxOfARefusingBookSaysWhatWasKept)
{
    using Rows = ImportKept::Rows;
    struct Case {
        const char* item;
        ImportKept kept;
        const char* cause;
        const char* text;
    };
    // The text reads: where the import stopped ("at auction N" only when the item is not empty),
    // then how many rows of that kind were kept ("No ... was" for zero, "1 ... was" for one,
    // plural with "were" for more), then the cause on a new line.
    const Case cases[] = {
        {"", {Rows::Auctions, 0}, "the book is in use by another program",
         "The import was not finished. No auction of this import was kept.\nThe book is in use by another program."},
        {"110000000051", {Rows::Auctions, 1}, "the book is read-only",
         "The import was not finished at auction 110000000051. 1 auction of this import was kept.\nThe book is read-only."},
        {"", {Rows::Auctions, 250}, "the disk is full",
         "The import was not finished. 250 auctions of this import were kept.\nThe disk is full."},
        {"", {Rows::Sales, 0}, "the disk is full", "The import was not finished. No sale of this import was kept.\nThe disk is full."},
        {"", {Rows::Sales, 3}, "the disk is full", "The import was not finished. 3 sales of this import were kept.\nThe disk is full."},
        {"270011", {Rows::AuctionFees, 0}, "the book is read-only",
         "The import was not finished at auction 270011. No auction fee of this import was kept.\nThe book is read-only."},
        {"", {Rows::AuctionFees, 2}, "the book is read-only",
         "The import was not finished. 2 auction fees of this import were kept.\nThe book is read-only."},
        {"230000000088", {Rows::TransactionIds, 0}, "the book is in use by another program",
         "The import was not finished at auction 230000000088. No transaction id of this import was kept.\n"
         "The book is in use by another program."},
    };
    for (const Case& c : cases) {
        // A new prompter for each case, so shown holds only this case's box.
        test::ScriptedPrompter prompter;
        // The same failure number is passed in every case, and the title stays "Unable to complete
        // Import" whatever the kind of row.
        import_failure_box(prompter, QString::fromLatin1(c.item), c.kept, failure_number::disk_or_network,
                           QString::fromLatin1(c.cause));
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Unable to complete Import"));
        EXPECT_EQ(prompter.shown[0].text, QString::fromUtf8(c.text));
    }
}

}
