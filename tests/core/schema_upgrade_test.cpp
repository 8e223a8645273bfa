#include "core/database_conversion.h"
#include "core/schema.h"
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
    // Where a post whose answer was lost keeps its UUID.
    EXPECT_TRUE(added.contains("seller.post_uuid"));
    EXPECT_TRUE(added.contains("seller.relist_uuid"));
    // Where that attempt keeps the site and duration it was first sent with.
    EXPECT_TRUE(added.contains("seller.post_siteid"));
    EXPECT_TRUE(added.contains("seller.post_length"));
    EXPECT_TRUE(added.contains("trigger seller_post_answered"));
    // Where a tagged listing keeps its own preferences.
    EXPECT_TRUE(added.contains("seller.listing_prefs"));
    // Where a letter whose sending lost the server's answer keeps the attempt.
    EXPECT_TRUE(added.contains("seller.letter_unanswered"));
    EXPECT_TRUE(added.contains("table Misc"));
    // The reports' own orders come from indexes.
    EXPECT_TRUE(added.contains("index seller_report_contact"));
    EXPECT_TRUE(added.contains("index seller_report_title"));
    // The buyer's AE order is paged from its own index.
    EXPECT_TRUE(added.contains("index Bidder_view_ended"));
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

TEST(SchemaUpgrade, GivesQueuedLettersAKeyAndTiesTheirNotesToIt)
{
    QTemporaryDir dir;
    auto book = db::Database::create(dir.path() + "/old.mdb",
                                     "CREATE TABLE Bulk (emailtext TEXT, emailtext_to TEXT COLLATE NOCASE, emailtext_subject TEXT COLLATE NOCASE, "
                                     "username TEXT, site TEXT, bulkmail INTEGER NOT NULL DEFAULT 0, sendcc INTEGER NOT NULL DEFAULT 0, "
                                     "copyt_comments INTEGER NOT NULL DEFAULT 0, printletter INTEGER NOT NULL DEFAULT 0, feedback_comment TEXT);\n"
                                     "CREATE TABLE bulkstatuslog (auction_number TEXT, status_log_note TEXT, auction_type TEXT, "
                                     "emailtext_subject TEXT, emailto TEXT);\n",
                                     2);
    book.execute("INSERT INTO Bulk (feedback_comment) VALUES ('Lovely to deal with')");
    book.execute("INSERT INTO Bulk (emailtext, emailtext_to, emailtext_subject, username, site, bulkmail, sendcc) "
                 "VALUES ('Dear buyer', 'a@example.org', 'Invoice 5', 'harbourfinds', 'eBay', 1, 1)");
    book.execute("INSERT INTO Bulk (emailtext_to, emailtext_subject, username, site, bulkmail) VALUES ('b@example.org', 'Invoice 5', 'harbourfinds', 'eBay', 1)");
    book.execute("DELETE FROM Bulk WHERE feedback_comment IS NOT NULL");
    book.execute("INSERT INTO bulkstatuslog (auction_number, emailtext_subject, emailto) VALUES "
                 "('1', 'Invoice 5', 'A@example.org'), ('2', 'Invoice 5', 'b@example.org'), ('3', 'Invoice 5', 'b@example.org'), "
                 "('4', 'Invoice 9', 'a@example.org')");

    const QStringList added = core::upgrade_book(book);

    EXPECT_TRUE(added.contains("Bulk.id"));
    EXPECT_TRUE(added.contains("bulkstatuslog.bulk_id"));
    EXPECT_EQ(book.user_version(), core::schema_version);
    // The rows keep their rowid as key and every field.
    EXPECT_EQ(book.scalar("SELECT id FROM Bulk WHERE emailtext_to = 'a@example.org'").toInt(), 2);
    EXPECT_EQ(book.scalar("SELECT emailtext || sendcc FROM Bulk WHERE id = 2").toString(), "Dear buyer1");
    // No kept letter has lost an answer.
    EXPECT_EQ(book.scalar("SELECT count(*) FROM Bulk WHERE send_unanswered <> 0").toInt(), 0);
    EXPECT_EQ(book.scalar("SELECT group_concat(auction_number || ':' || ifnull(bulk_id, '-'), ' ') FROM "
                          "(SELECT * FROM bulkstatuslog ORDER BY auction_number)").toString(),
              "1:2 2:3 3:3 4:-");
    // New rows number on after the kept ones.
    book.execute("INSERT INTO Bulk (emailtext_to) VALUES ('c@example.org')");
    EXPECT_EQ(book.scalar("SELECT id FROM Bulk WHERE emailtext_to = 'c@example.org'").toInt(), 4);
    EXPECT_TRUE(core::upgrade_book(book).isEmpty());
}
