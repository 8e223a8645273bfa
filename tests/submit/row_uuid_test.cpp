#include "ebayapi/ebay_fixture.h"
#include "submit_fixture.h"

#include "platform/db/db_error.h"
#include "submit/bulk_run.h"
#include "submit/held_listing.h"
#include "submit/listed_uuid.h"
#include "submit/older_post.h"
#include "submit/request_text.h"
#include "submit/row_uuid.h"
#include "support/book_lock.h"
#include "views/sort_order.h"

#include <pugixml.hpp>

using namespace gavelry;
using fake_ebay::Failure;
using fake_ebay::FailureMode;

namespace {

const QString golden_uuid = QStringLiteral("00012F0A000AF00D05FF000110ABCDEF");

// One listing of "alice" (Australia), as the Lister left it, sent on the
// older road under the UUID the road asks for, or tagged for the bulk run.
class RowUuidTest : public test::EbayFixture {
public:
    RowUuidTest()
    {
        ctx().db_main.execute(QStringLiteral("UPDATE setup SET countrylocation = 15, Location = 'Perth' WHERE Userid = 'alice'"));
        ctx().db_main.execute(QStringLiteral("INSERT INTO seller (username, Title, pending, category_no, Description1, quantity, "
                                             "Minbid, picurl) VALUES ('alice', 'Brass lamp', 1, '1234', 'Solid brass.', 1, 250000, "
                                             "'https://pics.example.com/lamp.jpg')"));
        rowid = ctx().db_main.scalar(QStringLiteral("SELECT rowid FROM seller WHERE Title = 'Brass lamp'")).toLongLong();
    }

    submit::OlderRoadPost older_road()
    {
        return submit::OlderRoadPost(ctx(), credentials,
                                     {[](const QString& uuid) {
                                          QString text = QString::fromUtf8(test::golden("fixed_price_australia.xml"));
                                          text.replace(golden_uuid, uuid);
                                          return submit::BulkItemData{text, {}, 15, QStringLiteral("7")};
                                      },
                                      [](bool) {}});
    }
    // The row tagged with the request the older road would send.
    void tag()
    {
        QString text = QString::fromUtf8(test::golden("fixed_price_australia.xml"));
        text.replace(golden_uuid, submit::row_uuid(ctx().db_main, rowid, submit::RowSend::listing));
        ctx().db_main.execute(QStringLiteral("UPDATE seller SET Bulk_list = 1, Bulk_list_siteid = 15, Bulk_data = ? WHERE rowid = ?"),
                              {text, rowid});
    }
    submit::BulkRunResult run()
    {
        submit::BulkRun bulk(ctx(), credentials);
        return bulk.submit_bulklist_to_ebay_1(false, views::SortOrder::by_end_desc().sql());
    }
    QVariant field(const char* name)
    {
        return ctx().db_main.scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE rowid = ?").arg(QLatin1String(name)), {rowid});
    }
    std::vector<std::string> uuids_sent()
    {
        std::vector<std::string> uuids;
        for (const auto& r : production.requests_for("AddItem"))
            uuids.push_back(r.body_value("/request/UUID"));
        return uuids;
    }
    int listings()
    {
        int n = 0;
        for (const auto& item : production.state().items) {
            pugi::xml_document doc;
            doc.load_string(item.xml.c_str());
            n += std::string(doc.document_element().child_value("Title")) == "Brass lamp";
        }
        return n;
    }

    qint64 rowid = 0;
};

}

// The older road sends the row's one UUID: its answer lost, the retry on
// that road or on the bulk run is refused (488) naming the listing, which
// the row records; the item is listed once.
TEST_F(RowUuidTest, AnOlderRoadPostWhoseAnswerWasLostIsRecordedByEitherRoad)
{
    const struct {
        const char* name;
        bool by_run;
    } retries[] = {{"posted again on the older road", false}, {"tagged and run", true}};
    for (const auto& retry : retries) {
        SCOPED_TRACE(retry.name);
        production.clear_requests();
        production.edit([](fake_ebay::State& s) { s.items.clear(); });
        ctx().db_main.execute(QStringLiteral("UPDATE seller SET item = NULL, pending = 1, Bulk_list = 0, post_uuid = NULL"));
        production.fail(Failure{.mode = FailureMode::TruncatedBody, .call = "AddItem"});
        older_road().post_new_auction_ebaysdk(rowid);
        ASSERT_EQ(uuids_sent().size(), 1u);
        ASSERT_EQ(listings(), 1);
        const std::string uuid = uuids_sent()[0];
        EXPECT_EQ(field("post_uuid").toString().toStdString(), uuid) << "kept in the book";
        const std::string listed = production.state().listed_uuids.at(uuid);
        EXPECT_TRUE(field("item").isNull());

        if (retry.by_run) {
            tag();
            EXPECT_FALSE(run().stopped) << book.status_bar.status().toStdString();
            EXPECT_TRUE(file("validateitem_bulk.html").contains("eBay holds the listing as it was first sent"));
        } else {
            auto road = older_road();
            road.post_new_auction_ebaysdk(rowid);
            EXPECT_TRUE(road.sdk_post_succeeded()) << book.status_bar.status().toStdString();
            EXPECT_EQ(book.status_bar.status(), submit::listed_before_text(QString::fromStdString(listed), submit::RowSend::listing));
        }
        ASSERT_EQ(uuids_sent().size(), 2u);
        EXPECT_EQ(uuids_sent()[1], uuid);
        EXPECT_EQ(listings(), 1);
        EXPECT_EQ(field("item").toString().toStdString(), listed);
        EXPECT_EQ(field("pending").toInt(), 0);
        EXPECT_TRUE(field("post_uuid").isNull());
    }
}

// The row's UUID: kept once made; a tagged row of an older book goes with
// the one its stored request carries; a book that cannot keep a new one
// refuses it, so nothing goes out unguarded; a relist has one of its own.
TEST_F(RowUuidTest, TheRowKeepsOneUuidUntilItsAnswerIsRecorded)
{
    using submit::RowSend;
    const QString made = submit::row_uuid(ctx().db_main, rowid, RowSend::listing);
    EXPECT_EQ(made.size(), 32);
    EXPECT_EQ(submit::row_uuid(ctx().db_main, rowid, RowSend::listing), made);
    const QString relist = submit::row_uuid(ctx().db_main, rowid, RowSend::relist);
    EXPECT_NE(relist, made);
    EXPECT_EQ(field("relist_uuid").toString(), relist);
    submit::forget_row_uuid(ctx().db_main, rowid, RowSend::listing);
    EXPECT_TRUE(field("post_uuid").isNull());
    EXPECT_EQ(field("relist_uuid").toString(), relist);

    // An older book's tagged row, its request's UUID its only one.
    const QString stored = QString::fromUtf8(test::golden("fixed_price_australia.xml"));
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET Bulk_list = 1, Bulk_data = ? WHERE rowid = ?"), {stored, rowid});
    {
        const test::HeldBookLock other(book.path());
        EXPECT_EQ(submit::row_uuid(ctx().db_main, rowid, RowSend::listing), golden_uuid) << "held in the book already";
    }
    EXPECT_EQ(submit::row_uuid(ctx().db_main, rowid, RowSend::listing), golden_uuid);
    EXPECT_EQ(field("post_uuid").toString(), golden_uuid);

    // Untagged, with no UUID kept, a locked book refuses a new one.
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET Bulk_list = 0, post_uuid = NULL WHERE rowid = ?"), {rowid});
    const test::HeldBookLock other(book.path());
    EXPECT_THROW(submit::row_uuid(ctx().db_main, rowid, RowSend::listing), db::DbError);
}

// The row that waited for its listing's answer takes the item's number while
// an import had filed the item on a row of its own: that row is joined into
// the waiting row's place. eBay's state and the sale's handling come with
// it, the listing the seller made stays; sale rows of the item and another
// account's row of the same number are not the item's listing row here.
TEST_F(RowUuidTest, ARowAnImportFiledIsJoinedIntoTheRowThatWaited)
{
    const QString item = QStringLiteral("300000000002");
    ctx().db_main.execute(QStringLiteral("INSERT INTO seller (item, username, Title, siteid, transactionid, \"End\", Price, Id, "
                                         "Contact, Comments, fee_insertion, Completed) VALUES (?, 'alice', 'Brass lamp (eBay)', "
                                         "15, 0, '2026-12-08 10:00:00', 270000, 'kookaburra_finds', 1, 'Asked about postage to "
                                         "Hobart.', 3000, 1)"),
                          {item});
    ctx().db_main.execute(QStringLiteral("INSERT INTO seller (item, username, Title, transactionid, Price) VALUES "
                                         "(?, 'alice', 'Brass lamp', 88120001, 270000), (?, 'bob', 'Brass lamp', 0, 0)"),
                          {item, item});
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET item = ? WHERE rowid = ?"), {item, rowid});

    submit::join_rows_of_item(ctx().db_main, rowid);

    EXPECT_EQ(ctx().db_main.scalar(QStringLiteral("SELECT count(*) FROM seller WHERE item = ? AND username = 'alice' AND "
                                                  "(transactionid IS NULL OR transactionid = 0)"),
                                   {item}).toInt(),
              1);
    EXPECT_EQ(field("Title").toString(), QStringLiteral("Brass lamp")) << "the listing the seller made";
    EXPECT_EQ(field("Description1").toString(), QStringLiteral("Solid brass."));
    EXPECT_EQ(field("siteid").toInt(), 15);
    EXPECT_EQ(field("End").toString(), QStringLiteral("2026-12-08 10:00:00"));
    EXPECT_EQ(field("Id").toString(), QStringLiteral("kookaburra_finds"));
    EXPECT_EQ(field("Completed").toInt(), 1);
    EXPECT_EQ(field("Contact").toInt(), 1);
    EXPECT_EQ(field("Comments").toString(), QStringLiteral("Asked about postage to Hobart."));
    EXPECT_EQ(field("fee_insertion").toInt(), 3000);
    EXPECT_EQ(ctx().db_main.scalar(QStringLiteral("SELECT count(*) FROM seller WHERE item = ?"), {item}).toInt(), 3)
        << "the sale row and bob's row stay";
}

// What a listing is first sent with is kept with its attempt: a later send
// under the same UUID (a retry after a lost answer, its site changed since)
// keeps the first's; a first send that eBay refused listed nothing, so the
// next one is the first; the answer recorded takes it along with the UUID;
// a busy book keeps none and does not stop the send.
TEST_F(RowUuidTest, WhatAListingIsFirstSentWithStaysWithItsAttempt)
{
    using submit::ListingSend;
    const QString uuid = submit::row_uuid(ctx().db_main, rowid, submit::RowSend::listing);
    const ListingSend first = submit::keep_sent_listing(ctx().db_main, rowid, {15, QStringLiteral("7")});
    EXPECT_TRUE(first.first);
    EXPECT_EQ(field("post_siteid").toInt(), 15);
    EXPECT_EQ(field("post_length").toString(), QStringLiteral("7"));

    const ListingSend retry = submit::keep_sent_listing(ctx().db_main, rowid, {3, QStringLiteral("10")});
    EXPECT_FALSE(retry.first);
    EXPECT_EQ(retry.first_sent.site_id, 15) << "the first send's, not the Lister's later site";
    EXPECT_EQ(retry.first_sent.duration, QStringLiteral("7"));
    submit::refused_listing_send(ctx().db_main, rowid, retry);
    EXPECT_EQ(field("post_siteid").toInt(), 15) << "a refused retry leaves the first send's";

    submit::refused_listing_send(ctx().db_main, rowid, first);
    EXPECT_TRUE(field("post_siteid").isNull()) << "the first send listed nothing";
    EXPECT_EQ(field("post_uuid").toString(), uuid) << "the UUID stays through any refusal";
    EXPECT_TRUE(submit::keep_sent_listing(ctx().db_main, rowid, {3, QStringLiteral("10")}).first);
    EXPECT_EQ(field("post_siteid").toInt(), 3);

    submit::forget_row_uuid(ctx().db_main, rowid, submit::RowSend::listing);
    EXPECT_TRUE(field("post_siteid").isNull()) << "answered: it goes with its UUID";
    EXPECT_TRUE(field("post_length").isNull());

    const test::HeldBookLock other(book.path());
    const ListingSend busy = submit::keep_sent_listing(ctx().db_main, rowid, {15, QStringLiteral("7")});
    EXPECT_FALSE(busy.first) << "nothing kept in a busy book";
    EXPECT_EQ(busy.first_sent.site_id, 15);
}

// An older-road post whose answer was lost, then the retry: eBay refuses it
// (488) and its record of the item cannot be read (GetItem fails). The row
// records the site and duration first sent, so Relist has the item's site.
TEST_F(RowUuidTest, ARetryWhoseRecordCannotBeReadRecordsTheSiteFirstSent)
{
    production.fail(Failure{.mode = FailureMode::TruncatedBody, .call = "AddItem"});
    older_road().post_new_auction_ebaysdk(rowid);
    ASSERT_EQ(listings(), 1);
    ASSERT_TRUE(field("Bulk_list_siteid").isNull());
    EXPECT_EQ(field("post_siteid").toInt(), 15);

    production.fail(Failure{.mode = FailureMode::Http500, .call = "GetItem", .times = -1});
    auto road = older_road();
    road.post_new_auction_ebaysdk(rowid);
    EXPECT_TRUE(road.sdk_post_succeeded()) << book.status_bar.status().toStdString();
    ASSERT_EQ(uuids_sent().size(), 2u);
    EXPECT_EQ(listings(), 1);
    EXPECT_FALSE(field("item").isNull());
    EXPECT_EQ(field("Bulk_list_siteid").toInt(), 15) << "Australia, as first sent";
    EXPECT_EQ(field("currency").toString(), "AUD");
    EXPECT_EQ(field("Length").toString(), QStringLiteral("7"));
    EXPECT_TRUE(field("post_uuid").isNull());
    EXPECT_TRUE(field("post_siteid").isNull());
}
