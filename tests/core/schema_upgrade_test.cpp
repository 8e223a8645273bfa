#include "core/database_conversion.h"
#include "core/schema_upgrade.h"
#include "platform/db/database.h"
#include "support/scripted_prompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gavelry;

TEST(SchemaUpgrade, AddsWhatAnOldBookLacksAndKeepsItsRows)
{
    QTemporaryDir dir;
    auto book = db::Database::create(dir.path() + "/old.mdb",
                                     "CREATE TABLE seller (item TEXT, username TEXT, Title TEXT);\n"
                                     "CREATE TABLE setup (Userid TEXT);\n",
                                     0);
    book.execute("INSERT INTO seller (item, username, Title) VALUES ('1', 'o''brien', 'Lamp')");

    const QStringList added = core::upgrade_book(book);

    EXPECT_TRUE(added.contains("seller.transactionid"));
    EXPECT_TRUE(added.contains("table Misc"));
    EXPECT_EQ(book.scalar("SELECT Title FROM seller WHERE username = 'o''brien'").toString(), "Lamp");
    // New yes/no fields read false on the old rows; new text fields compare without case.
    EXPECT_EQ(book.scalar("SELECT Completed FROM seller").toInt(), 0);
    book.execute("UPDATE seller SET email = 'A@X.COM'");
    EXPECT_EQ(book.scalar("SELECT count(*) FROM seller WHERE email = 'a@x.com'").toInt(), 1);
    test::ScriptedPrompter prompter;
    EXPECT_FALSE(core::check_database_conversion(book, prompter, book.path(), [](const QString&, const QStringList&) { return true; }));
    // A second run finds nothing to add.
    EXPECT_TRUE(core::upgrade_book(book).isEmpty());
}
