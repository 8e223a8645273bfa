#include "sellerimport/import_failure.h"

#include "platform/db/db_error.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::sellerimport;

namespace {

TEST(ImportFailure, TheBooksStateIsSaidInPlainWordsElseSqlitesOwn)
{
    struct Case {
        const char* sqlite_text;
        const char* cause;
    };
    for (const Case& c : {Case{"attempt to write a readonly database Unable to fetch row", "the book is read-only"},
                          Case{"database or disk is full Unable to fetch row", "the disk is full"},
                          Case{"database is locked Unable to fetch row", "the book is in use by another program"},
                          Case{"database table is locked", "the book is in use by another program"},
                          Case{"disk I/O error", "disk I/O error"}}) {
        const db::DbError error(db::DbErrorCode::Other, QString::fromLatin1(c.sqlite_text));
        EXPECT_EQ(book_failure_cause(error), QString::fromLatin1(c.cause)) << c.sqlite_text;
    }
}

TEST(ImportFailure, TheGeneralBoxAddsTheCauseOnANewLine)
{
    test::ScriptedPrompter prompter;
    general_failure_box(prompter, failure_number::disk_or_network, QStringLiteral("the disk is full"));
    general_failure_box(prompter, failure_number::disk_or_network);
    ASSERT_EQ(prompter.shown.size(), 2u);
    // A full book is no disk or network error: the book could not be written.
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Unable to Save"));
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("The book could not be written.\nThe disk is full."));
    EXPECT_EQ(prompter.shown[1].title, QStringLiteral("Error 3043"));
    EXPECT_EQ(prompter.shown[1].text, QStringLiteral("Disk or network error."));
}

}
