/*
 * Tests the duplicate commands of the housekeeping object against one fully filled listing, item
 * 777 of account o'neil on eBay, which each test shows and selects before it copies. A copy with
 * its id keeps the item number and is marked Duplicated and completed, and the view narrows to
 * that item. A copy without an id is a new unsubmitted listing with an empty item, filed under the
 * target account and site, and the view may turn to show it. Each copy is read back by the rowid
 * the command returns and compared field by field. Further cases check refusals, the second
 * category, the target site, remembered targets, imports after a copy, and the currency that every
 * copy carries.
 */
#include "views/duplicate_listing.h"

#include "housekeeping_fixture.h"
#include "sellerimport/listing_rows.h"
#include "views/auction_grid_model.h"
#include "views/grid_columns.h"
#include "views/row_currency.h"

using namespace gavelry;
using namespace gavelry::test;
using namespace gavelry::views;

namespace {

// A second account, used as a target no view of o'neil shows.
const QString bob = QStringLiteral("bob99");
// The single quote puts a quote character into every statement and view filter over the account,
// and the copy must still store "o'neil".
const QString oneil = QStringLiteral("o'neil");

// Each test starts from a book holding only the fixture's listing as its source row.
class DuplicateTest : public HousekeepingTest {
protected:
    // Amounts are stored scaled by 10,000: the currency test's 1437300 shows as 143.73, so cost
    // 12000 here is 1.20.
    DuplicateTest()
    {
        // A listing on eBay with every copied field set, and fields no copy takes.
        book.db().execute(
            "INSERT INTO seller (item, username, site, Title, subtitle, Description1, Length, cost, Minbid, ship_cost, "
            "pic_location, pic_name, Reserve, start, \"End\", Price, quantity, category_no, category_no2, buyitnow, "
            "email, Id, Completed, Trans_comp, Reserve_met, fee_insertion, fee_ref_no, total_tax, total_charges, "
            "total_purchase, picurl, auction_type, template, Bulk_list) "
            "VALUES ('777', ?, 'eBay', 'Lamp', 'brass', 'A lamp.', '7', 12000, 50000, 45000, '/p/lamp.jpg', 'lamp.jpg', "
            "90000, '2026-11-01 10:00:00', '2026-12-20 10:00:00', 99000, 2, '1234', '5678', 150000, 'buyer@x.org', "
            "'buyer', 0, 0, 0, 3500, '11', 800, 900, 1000, 'http://pics/1', 'Chinese', 0, 1)",
            {oneil});
    }

    // Duplicated = 0 is needed because a copy made with its id also carries item 777.
    qint64 source_rowid() { return book.db().scalar("SELECT rowid FROM seller WHERE item = '777' AND Duplicated = 0").toLongLong(); }

    // Reads one row whole; at(0) requires the rowid to exist.
    db::Record row(qint64 rowid)
    {
        return book.db().rows("SELECT * FROM seller WHERE rowid = ?", {rowid}).at(0);
    }

    void show_source()
    {
        // "All Auctions" lists the source whatever its Completed and pending flags.
        show("Seller", oneil, "eBay", "All Auctions");
        ASSERT_TRUE(select_item("777"));
    }
};

// For each field, its value after a copy without an id and after a copy with an id; a null
// QVariant means the field must be NULL.
struct Expected {
    const char* field;
    QVariant without_id;
    QVariant with_id;
};

// What each field of the copies holds; Null where the copy writes nothing.
const Expected expected_fields[] = {
    {"item", QString(""), QString("777")},
    {"Duplicated", 0, 1},
    {"Title", QString("Lamp"), QString("Lamp")},
    {"subtitle", QString("brass"), QString("brass")},
    {"Completed", 0, 1},
    {"Reserve_met", 0, 1},
    {"Description1", QString("A lamp."), QString("A lamp.")},
    {"Length", QString("7"), QString("7")},
    {"cost", 12000, 12000},
    {"Minbid", 50000, 50000},
    {"ship_cost", 45000, 45000},
    {"pic_location", QString("/p/lamp.jpg"), QString("/p/lamp.jpg")},
    {"pic_name", QString("lamp.jpg"), QString("lamp.jpg")},
    {"Reserve", 90000, 90000},
    {"start", QVariant(), QString("2026-11-01 10:00:00")},
    {"End", QVariant(), QString("2026-12-20 10:00:00")},
    {"Price", QVariant(), 99000},
    {"quantity", 2, 2},
    {"email", QString(""), QString("")},
    {"pending", 1, 0},
    {"username", QString("o'neil"), QString("o'neil")},
    {"site", QString("eBay"), QString("eBay")},
    {"category_no", QString("1234"), QString("1234")},
    {"category_no2", QString("5678"), QString("5678")},
    {"buyitnow", 150000, 150000},
    {"total_tax", 0, 0},
    {"total_charges", 0, 0},
    {"total_purchase", 0, 0},
    // Not copied.
    {"Id", QVariant(), QVariant()},
    {"fee_insertion", QVariant(), QVariant()},
    {"fee_ref_no", QVariant(), QVariant()},
    {"picurl", QVariant(), QVariant()},
    {"auction_type", QVariant(), QVariant()},
    {"Bulk_list", 0, 0},
    {"Trans_comp", 0, 0},
};

// Compares null-ness first, then the text form, so a number stored as 12000 matches an expected
// 12000 of either type. Read with the table, a copy without an id has an empty item, is pending,
// and has no start, End or Price. A copy with an id keeps those, and is Duplicated, Completed and
// Reserve_met. Both zero the totals and empty the email, and both leave Id, the fees, picurl and
// auction_type NULL.
void expect_fields(const db::Record& r, bool with_id)
{
    for (const Expected& e : expected_fields) {
        const QVariant want = with_id ? e.with_id : e.without_id;
        const QVariant got = r.value(QLatin1String(e.field));
        EXPECT_EQ(got.isNull(), want.isNull()) << e.field;
        if (!want.isNull()) {
            EXPECT_EQ(got.toString(), want.toString()) << e.field;
        }
    }
}

TEST_F(DuplicateTest, WithoutIdMakesAnUnsubmittedListing)
{
    // Starts on a view the new unsubmitted copy cannot appear in, so the switch of view can be
    // seen.
    show("Seller", oneil, "eBay", "Auctions in Progress");
    ASSERT_TRUE(select_item("777"));
    // The target is the account and site shown, which is what lets the window follow the copy.
    housekeeping.duplicate.duplicate_target_userid = oneil;
    housekeeping.duplicate.duplicate_target_site = "eBay";

    const auto rowid = housekeeping.duplicate.duplicate_auction_noid();

    ASSERT_TRUE(rowid);
    expect_fields(row(*rowid), false);
    EXPECT_EQ(status(), "Copying complete");
    // The view shown lacks the copy: it turns to "Unsubmitted Auctions", with the copy current.
    EXPECT_EQ(book.context().selection.status, "Unsubmitted Auctions");
    // The copy is the row with an empty item.
    EXPECT_TRUE(items_shown().contains(""));
    db::DataControl& dc = views->seller();
    ASSERT_TRUE(dc.has_current());
    // The current row is the copy's own rowid, not just some row of the new view.
    EXPECT_EQ(dc.rowid_at(dc.current_index()), *rowid);
}

// A copy filed under another account is not one the window shows: the view
// stays, and so does the auction copied.
TEST_F(DuplicateTest, WithoutIdForAnotherAccountKeepsTheAuctionCopiedCurrent)
{
    show("Seller", oneil, "eBay", "Auctions in Progress");
    ASSERT_TRUE(select_item("777"));
    // Only the target account differs from the account shown.
    housekeeping.duplicate.duplicate_target_userid = bob;
    housekeeping.duplicate.duplicate_target_site = "eBay";

    const auto rowid = housekeeping.duplicate.duplicate_auction_noid();

    ASSERT_TRUE(rowid);
    EXPECT_EQ(row(*rowid).value(QStringLiteral("username")).toString(), bob);
    EXPECT_EQ(book.context().selection.status, "Auctions in Progress");
    EXPECT_FALSE(items_shown().contains(""));
    db::DataControl& dc = views->seller();
    ASSERT_TRUE(dc.has_current());
    // The current row stays on the source, found by Duplicated = 0.
    EXPECT_EQ(dc.rowid_at(dc.current_index()), source_rowid());
}

TEST_F(DuplicateTest, WithIdMakesADuplicatedCopyThatBecomesCurrent)
{
    show_source();

    const auto rowid = housekeeping.duplicate.duplicate_auction_withid();

    ASSERT_TRUE(rowid);
    expect_fields(row(*rowid), true);
    EXPECT_EQ(status(), "Copying complete");
    // After a copy with its id the view is narrowed to the item, account and site, bound from the
    // current selection, so it lists both source and copy.
    EXPECT_EQ(views->where_clause().sql, "item = ? AND username = ? AND site = ?");
    EXPECT_EQ(views->where_clause().values,
              (QVariantList{"777", book.context().selection.userid, book.context().selection.site}));
    // Of the two rows matching the narrowed view, the copy is current.
    EXPECT_EQ(views->seller().rowid_at(views->seller().current_index()), *rowid);
}

// A listing made before new rows held a duration shows seven days: the copy
// that is a new listing holds them; the copy of the item on eBay keeps the
// source as it is.
TEST_F(DuplicateTest, ANewListingCopyHoldsTheDurationItsSourceShows)
{
    // Runs once each for a NULL, an empty and a blank Length on the source.
    for (const QVariant& none : {QVariant(), QVariant(QString("")), QVariant(QString(" "))}) {
        book.db().execute("UPDATE seller SET Length = ? WHERE item = '777'", {none});
        show_source();
        housekeeping.duplicate.duplicate_target_userid = oneil;
        housekeeping.duplicate.duplicate_target_site = "eBay";
        const auto without_id = housekeeping.duplicate.duplicate_auction_noid();
        ASSERT_TRUE(without_id);
        // Whatever the source holds, the copy without an id gets "7".
        EXPECT_EQ(row(*without_id).value("Length").toString(), "7");

        show_source();
        const auto with_id = housekeeping.duplicate.duplicate_auction_withid();
        ASSERT_TRUE(with_id);
        // The copy with its id keeps the source's Length exactly, NULL staying NULL.
        EXPECT_EQ(row(*with_id).value("Length").isNull(), none.isNull());
        EXPECT_EQ(row(*with_id).value("Length").toString(), none.toString());
        // Removes both copies so the next pass again finds a single source for item 777.
        book.db().execute("DELETE FROM seller WHERE rowid IN (?, ?)", {*without_id, *with_id});
    }
}

TEST_F(DuplicateTest, ALaterImportNeverMatchesTheCopy)
{
    show_source();
    const auto copy = housekeeping.duplicate.duplicate_auction_withid();
    ASSERT_TRUE(copy);
    // An imported listing with the same item number as the source and its copy.
    sellerimport::ListedItem listed;
    listed.item = "777";
    listed.title = QStringLiteral("Lamp, relisted");
    listed.values.listing_type = "1";
    listed.values.quantity = 1;
    sellerimport::ListingRowWriter writer(book.db(), oneil, "eBay", book.clock.now(), 0);

    // The listing row takes the import; the copy keeps its own values.
    EXPECT_EQ(writer.write(listed), sellerimport::ListingRowWriter::Outcome::Updated);
    // The import updated the source row, the one with Duplicated = 0.
    EXPECT_EQ(row(source_rowid()).value("Title").toString(), "Lamp, relisted");
    EXPECT_EQ(row(*copy).value("Title").toString(), "Lamp");

    // Without the listing row the import adds one rather than take the copy.
    book.db().execute("DELETE FROM seller WHERE rowid = ?", {source_rowid()});
    // With only the copy left under item 777, the writer adds a row instead of updating the copy.
    EXPECT_EQ(writer.write(listed), sellerimport::ListingRowWriter::Outcome::Added);
    EXPECT_EQ(row(*copy).value("Title").toString(), "Lamp");
    // The copy is still marked Duplicated and untouched.
    EXPECT_EQ(row(*copy).value("Duplicated").toInt(), 1);
}

struct NoItemCase {
    const char* name;
    QVariant item;
};

std::ostream& operator<<(std::ostream& os, const NoItemCase& c) { return os << c.name; }

// Runs the refusal once for an empty item and once for a NULL item.
class DuplicateNoItemTest : public DuplicateTest, public ::testing::WithParamInterface<NoItemCase> {};

TEST_P(DuplicateNoItemTest, WithIdRefusesARowWithoutItemNumber)
{
    // Comments = 'src' marks the source, since its item can no longer find it.
    book.db().execute("UPDATE seller SET item = ?, Comments = 'src' WHERE item = '777'", {GetParam().item});
    show("Seller", oneil, "eBay", "All Auctions");
    db::DataControl& dc = views->seller();
    // Scans the view's rows for the marked one; the update above guarantees it is there.
    qint64 i = 0;
    while (dc.row(i).value("Comments").toString() != "src")
        ++i;
    views->move_to_row(ViewTable::seller, i);
    // Snapshots the filter, the rows, the prompts and the status so the refusal can be shown to
    // change none of them.
    const auto where = views->where_clause();
    const Rows before = all_rows();
    book.prompter.shown.clear();
    book.status_bar.show_status("before");

    // A refusal returns no rowid.
    EXPECT_FALSE(housekeeping.duplicate.duplicate_auction_withid());

    EXPECT_EQ(all_rows(), before);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[0].buttons, core::PromptButtons::Ok);
    EXPECT_EQ(shown()[0].title, "Duplicate Error");
    // Compared exactly, so the text's trailing space is part of what is expected.
    EXPECT_EQ(shown()[0].text,
              "You can only duplicate auctions where there is already an auction number. Use Duplicate Without ID instead. ");
    EXPECT_EQ(views->where_clause().sql, where.sql);
    // The status line keeps "before": a refused copy does not report completion.
    EXPECT_EQ(status(), "before");
}

INSTANTIATE_TEST_SUITE_P(Item, DuplicateNoItemTest,
                         ::testing::Values(NoItemCase{"empty", QString("")}, NoItemCase{"null", QVariant()}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SecondCategoryCase {
    const char* name;
    QVariant source;
    QString without_id;
    QString with_id;
};

std::ostream& operator<<(std::ostream& os, const SecondCategoryCase& c) { return os << c.name; }

class SecondCategoryTest : public DuplicateTest, public ::testing::WithParamInterface<SecondCategoryCase> {};

// Copies one source both ways and compares the second category each copy writes.
TEST_P(SecondCategoryTest, CopiesTheSecondCategory)
{
    const SecondCategoryCase& c = GetParam();
    // A NULL buyitnow on the source shows that both copies write 0 in its place, never NULL.
    book.db().execute("UPDATE seller SET category_no2 = ?, buyitnow = NULL WHERE item = '777'", {c.source});
    show_source();
    housekeeping.duplicate.duplicate_target_userid = oneil;

    const auto without = housekeeping.duplicate.duplicate_auction_noid();
    ASSERT_TRUE(without);
    show_source();
    const auto with = housekeeping.duplicate.duplicate_auction_withid();
    ASSERT_TRUE(with);

    // Without an id the category is written as a whole number: a blank or non-numeric source gives
    // "0", and 12.5 rounds half to even, to 12. With its id the text is kept, and only a NULL
    // source becomes a single blank.
    EXPECT_EQ(row(*without).value("category_no2").toString(), c.without_id);
    EXPECT_EQ(row(*with).value("category_no2").toString(), c.with_id);
    EXPECT_EQ(row(*without).value("buyitnow").toLongLong(), 0);
    EXPECT_EQ(row(*with).value("buyitnow").toLongLong(), 0);
    EXPECT_FALSE(row(*with).value("buyitnow").isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Source, SecondCategoryTest,
    ::testing::Values(SecondCategoryCase{"null", QVariant(), "0", " "},
                      SecondCategoryCase{"number", QString("5678"), "5678", "5678"},
                      // Category numbers are far beyond 16 bits.
                      SecondCategoryCase{"large", QString("123456789"), "123456789", "123456789"},
                      SecondCategoryCase{"half_to_even", QString("12.5"), "12", "12.5"},
                      SecondCategoryCase{"blank_of_an_earlier_copy", QString(" "), "0", " "},
                      SecondCategoryCase{"no_number", QString("none"), "0", "none"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TargetCase {
    const char* name;
    QString target_site;
    QVariant site;
};

std::ostream& operator<<(std::ostream& os, const TargetCase& c) { return os << c.name; }

class TargetSiteTest : public DuplicateTest, public ::testing::WithParamInterface<TargetCase> {};

// Files a copy without an id under bob on each target site and reads back the site stored.
TEST_P(TargetSiteTest, WithoutIdFilesUnderAKnownSiteOnly)
{
    show_source();
    housekeeping.duplicate.duplicate_target_userid = bob;
    housekeeping.duplicate.duplicate_target_site = GetParam().target_site;

    const auto rowid = housekeeping.duplicate.duplicate_auction_noid();

    ASSERT_TRUE(rowid);
    EXPECT_EQ(row(*rowid).value("username").toString(), bob);
    EXPECT_EQ(row(*rowid).value("site").isNull(), GetParam().site.isNull());
    EXPECT_EQ(row(*rowid).value("site").toString(), GetParam().site.toString());
}

// Only "eBay", "Yahoo" and "Sold", matched with their case, are stored; "yahoo" or "eBayUK" leaves
// site NULL.
INSTANTIATE_TEST_SUITE_P(Site, TargetSiteTest,
                         ::testing::Values(TargetCase{"ebay", "eBay", QString("eBay")}, TargetCase{"yahoo", "Yahoo", QString("Yahoo")},
                                           TargetCase{"sold", "Sold", QString("Sold")},
                                           TargetCase{"other_case", "yahoo", QVariant()},
                                           TargetCase{"other_site", "eBayUK", QVariant()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DuplicateTest, MenuCopyFilesUnderTheAccountShownOnEbay)
{
    // The source is moved to eBayUK and shown there, so the target cannot have been taken from the
    // site shown.
    book.db().execute("UPDATE seller SET site = 'eBayUK' WHERE item = '777'");
    show("Seller", oneil, "eBayUK", "All Auctions");
    ASSERT_TRUE(select_item("777"));

    const auto rowid = housekeeping.duplicate.duplicate_auction_over_menu_Click();

    ASSERT_TRUE(rowid);
    EXPECT_EQ(row(*rowid).value("username").toString(), oneil);
    EXPECT_EQ(row(*rowid).value("site").toString(), "eBay");
    // The menu copy also leaves "eBay" as the target site for the next copy.
    EXPECT_EQ(housekeeping.duplicate.duplicate_target_site, "eBay");
}

TEST_F(DuplicateTest, ListBarCopyKeepsItsTargetsForTheNextCopy)
{
    show_source();
    // Passing the targets stores them; the call with no arguments after it reuses bob and "Sold".
    ASSERT_TRUE(housekeeping.duplicate.duplicate_auction_noid(bob, "Sold"));
    const auto rowid = housekeeping.duplicate.duplicate_auction_noid();
    ASSERT_TRUE(rowid);
    EXPECT_EQ(row(*rowid).value("username").toString(), bob);
    EXPECT_EQ(row(*rowid).value("site").toString(), "Sold");
}

TEST_F(DuplicateTest, CopyRefusedByTheBookAddsNothing)
{
    show_source();
    const Rows before = all_rows();
    // query_only makes SQLite refuse every write, so the insert of the copy fails.
    book.db().execute("PRAGMA query_only = 1");
    book.prompter.shown.clear();
    book.status_bar.show_status("before");

    EXPECT_FALSE(housekeeping.duplicate.duplicate_auction_withid());

    book.db().execute("PRAGMA query_only = 0");
    // Nothing was added or changed, and exactly one critical "Duplicate Error" prompt was shown.
    EXPECT_EQ(all_rows(), before);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Duplicate Error");
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(status(), "before");
}

}

namespace {

// Listings of three currencies the book tells three ways: a dollar listing
// imported from eBay US, a listing the program made on eBay UK, and a sale
// of an eBay Germany listing to a buyer on eBay US (its own currency kept).
struct CurrencySource {
    const char* name;
    const char* item;
    // Spliced into an UPDATE of the source row; each entry holds fixed text.
    const char* fields; // SET clause over the source row
    const char* currency;
    const char* sign;
};

// Each source sets a different field: siteid 0 gives USD, Bulk_list_siteid 3 gives GBP, and an
// explicit currency of EUR wins over siteid 0 on a row with a transaction.
const CurrencySource currency_sources[] = {
    {"dollar listing", "110000000105", "siteid = 0", "USD", "$"},
    {"pound listing made here", "110000000106", "Bulk_list_siteid = 3", "GBP", "\u00a3"},
    {"euro sale to a US buyer", "110000000107", "siteid = 0, currency = 'EUR', transactionid = 5001", "EUR", "\u20ac"},
};

// The three ways a copy is made: with its id, without one under the same account, and without one
// under bob on eBayUK.
enum class CopyRoad { with_id, no_id, to_other_account };

class CopyCurrency : public DuplicateTest {
protected:
    // Turns the fixture's row into source s, with a price and minimum bid of 143.73, shows it
    // under o'neil on eBay, selects it and copies it by road. Returns -1, after flagging the
    // failure, when no copy was made.
    qint64 copy_of(const CurrencySource& s, CopyRoad road)
    {
        book.db().execute(QStringLiteral("UPDATE seller SET item = ?, Price = 1437300, Minbid = 1437300, %1 WHERE item = '777'")
                              .arg(QLatin1String(s.fields)),
                          {QString::fromLatin1(s.item)});
        show("Seller", oneil, "eBay", "All Auctions");
        EXPECT_TRUE(select_item(QString::fromLatin1(s.item)));
        std::optional<qint64> rowid;
        switch (road) {
        case CopyRoad::with_id:
            rowid = housekeeping.duplicate.duplicate_auction_withid();
            break;
        case CopyRoad::no_id:
            rowid = housekeeping.duplicate.duplicate_auction_noid(oneil, QStringLiteral("eBay"));
            break;
        case CopyRoad::to_other_account:
            rowid = housekeeping.duplicate.duplicate_auction_noid(bob, QStringLiteral("eBayUK"));
            break;
        }
        EXPECT_TRUE(rowid);
        return rowid.value_or(-1);
    }
};

// Every copy of a listing (with its number, without it, to another account
// and site) keeps its source's currency, in the book and on every page that
// shows its amounts, whatever the region's: the grid, the record page and
// the Total of the copy's rows.
TEST_F(CopyCurrency, EveryCopyShowsItsSourcesCurrency)
{
    // Finds the grid column of Price by its field name, or -1 if the seller grid has none.
    const int price_column = [] {
        const auto columns = views::grid_columns(core::ViewTable::seller);
        for (size_t i = 0; i < columns.size(); ++i)
            if (QLatin1String(columns[i].field) == QLatin1String("Price"))
                return int(i);
        return -1;
    }();
    // 2 regions × 3 sources × 3 roads gives 18 copies made on one book, hence the reset at the top
    // of each pass.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)})
        for (const CurrencySource& s : currency_sources)
            for (const CopyRoad road : {CopyRoad::with_id, CopyRoad::no_id, CopyRoad::to_other_account}) {
                SCOPED_TRACE(locale.name().toStdString() + ", " + s.name + ", road " + std::to_string(int(road)));
                // Removes the previous pass's copies: with-id copies are Duplicated, the others
                // have an empty or NULL item.
                book.db().execute("DELETE FROM seller WHERE Duplicated = 1 OR item = '' OR item IS NULL");
                // Returns every source to item 777 with no currency fields, so each pass's SET
                // clause starts from the same row.
                book.db().execute("UPDATE seller SET item = '777', siteid = NULL, Bulk_list_siteid = NULL, currency = NULL, "
                                  "transactionid = 0 WHERE item LIKE '1100000001%'");
                book.context().locale = locale;
                const qint64 copy = copy_of(s, road);
                const db::Record r = row(copy);
                // The copy stores the currency in its own row, whatever region is set.
                EXPECT_EQ(r.value("currency").toString(), QString::fromLatin1(s.currency));
                const QString sign = QString::fromUtf8(s.sign);
                // The sign is derived from the copy's row alone.
                EXPECT_EQ(views::row_currency_sign(r), sign);
                // The view of the copy's rows: its own, or the item's two.
                if (road == CopyRoad::with_id) {
                    // A copy with its id leaves the view narrowed to the item, so the grid holds
                    // the source and the copy.
                    views::AuctionGridModel model(*views, core::ViewTable::seller);
                    ASSERT_EQ(model.rowCount(), 2);
                    for (int i = 0; i < 2; ++i) {
                        const QString shown = model.data(model.index(i, price_column)).toString();
                        EXPECT_TRUE(shown.contains(sign)) << shown.toStdString();
                        // The amount must read 143 and 73 around the region's decimal point,
                        // "143.73" in the US and "143,73" in Germany.
                        EXPECT_TRUE(shown.contains(QStringLiteral("143") + locale.decimalPoint() + QStringLiteral("73")))
                            << shown.toStdString();
                    }
                } else {
                    // A copy without an id writes no Price, so one is set for the Total to have an
                    // amount, and the view is narrowed to that one row.
                    book.db().execute("UPDATE seller SET Price = 1437300 WHERE rowid = ?", {copy});
                    views->set_where_clause({QStringLiteral("rowid = ?"), {copy}});
                    views->do_query();
                }
                // For a copy with its id the Total covers source and copy together, so both rows
                // must carry the one currency whose sign it shows.
                views->sum_grid();
                const QString total = book.status_bar.total();
                EXPECT_TRUE(total.contains(sign)) << total.toStdString();
                EXPECT_FALSE(total.contains(QStringLiteral("several"))) << total.toStdString();
            }
}

}
