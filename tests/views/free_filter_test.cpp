/*
 * Checks the free filter. FreeFilter turns a chosen field, comparison and typed value into an SQL
 * condition with bound values, and AuctionViews applies it to the shown view of one account and
 * site. The condition cases test the SQL text and bound values for text, yes/no and money fields.
 * The applied cases set titles and ids in the book, feed field, comparison and value through the
 * view's handlers, tick the apply box, and compare the items shown, the status bar and any Syntax
 * Error box. Further tests cover unticking, Enter and other keys, saving edits, and letter case
 * folded by locale for like and for = and <> among 20,000 filler rows.
 */
#include "views_fixture.h"

#include "views/free_filter.h"

#include <QSignalSpy>

using namespace gavelry;
using gavelry::test::ViewsTest;

namespace {

// The condition each field, comparison and value make, before the account and site.
struct ConditionCase {
    const char* name;
    const char* field;
    const char* compare;
    const char* value;
    const char* sql; // nullptr: refused
    // Bound in order to the ? marks of sql.
    QVariantList values;
};

class FreeFilterCondition : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(FreeFilterCondition, BindsTheValueTypedByItsField)
{
    const ConditionCase& c = GetParam();
    views::FreeFilter filter;
    // The field is chosen by its shown name; condition() gets the comparison, the value and the
    // locale that reads money.
    filter.field_lst_select(c.field);
    const auto condition = filter.condition(c.compare, c.value, QLocale(QLocale::English, QLocale::UnitedStates));
    if (!c.sql) {
        EXPECT_FALSE(condition);
        return;
    }
    ASSERT_TRUE(condition);
    EXPECT_EQ(condition->sql, c.sql);
    EXPECT_EQ(condition->values, c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeFilterCondition,
    ::testing::Values(
        ConditionCase{"TextEquals", "High Bidder ID", "=", "O'Brien", "(length(\"id\") = ? AND folded_like(?, \"id\"))",
                      {qint64(7), "O'Brien"}},
        ConditionCase{"TextUnequal", "Title", "<>", "Über", "NOT (length(\"Title\") = ? AND folded_like(?, \"Title\"))",
                      {qint64(4), "Über"}},
        ConditionCase{"EqualsTakesEveryCharacterLiterally", "Title", "=", "50%_* ?\\", "(length(\"Title\") = ? AND folded_like(?, \"Title\"))",
                      {qint64(8), "50\\%\\_* ?\\\\"}},
        ConditionCase{"TextGreater", "Title", ">", "m", "\"Title\" COLLATE user_language > ?", {"m"}},
        ConditionCase{"LikeAnywhere", "Title", "like", "abc", "folded_like(?, \"Title\")", {"%abc%"}},
        ConditionCase{"LikeTakesWildcardsLiterally", "Title", "like", "50%_\\", "folded_like(?, \"Title\")",
                      {"%50\\%\\_\\\\%"}},
        ConditionCase{"LikeStarIsAnyText", "Title", "like", "Lot*", "folded_like(?, \"Title\")", {"%Lot%%"}},
        ConditionCase{"LikeQuestionMarkIsOneCharacter", "Title", "like", "Lot ?f 3", "folded_like(?, \"Title\")",
                      {"%Lot _f 3%"}},
        ConditionCase{"YesIsOne", "Response Received", "=", "yes", "\"Response\" = ?", {1}},
        ConditionCase{"FalseIsZero", "Reserve Met", "=", " FALSE ", "\"Reserve_met\" = ?", {0}},
        // The old book kept True as -1: "< no" meant the ticked rows.
        ConditionCase{"YesNoOrderAsTheOldBook", "Feedback Sent", "<", "no", "\"Feedback\" > ?", {0}},
        ConditionCase{"MoneyAsAmount", "Sale Price", ">", "$1,000.50", "\"Price\" > ?", {qint64(10005000)}},
        ConditionCase{"MoneyPlain", "Cost Price", "=", "12.5", "\"Cost\" = ?", {qint64(125000)}},
        ConditionCase{"LikeOnMoneyRefused", "Cost Price", "like", "12", nullptr, {}},
        ConditionCase{"LikeOnYesNoRefused", "Auction End Contact Made", "like", "yes", nullptr, {}},
        ConditionCase{"YesNoValueMustFit", "Response Received", "=", "maybe", nullptr, {}},
        ConditionCase{"MoneyValueMustFit", "Sale Price", "=", "lots", nullptr, {}},
        ConditionCase{"OperatorOutsideTheList", "Title", "<=", "abc", nullptr, {}},
        ConditionCase{"NoOperatorYet", "Title", "", "abc", nullptr, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FreeFilter, ATypedTextThatNamesNoFieldKeepsTheLastOne)
{
    views::FreeFilter filter;
    // With nothing chosen yet, the filter starts on Title.
    EXPECT_STREQ(filter.filter_field().field, "Title");
    filter.field_lst_select("Payment Method");
    // Neither a prefix nor the name in another letter case selects a field, so Payment Method
    // stays chosen.
    filter.field_lst_select("Payment Meth");
    filter.field_lst_select("payment method");
    // filter_field() gives the column, not the shown name.
    EXPECT_STREQ(filter.filter_field().field, "Pay_method");
    EXPECT_EQ(views::filter_fields().size(), 23u);
}

// The free filter applied to the fixture book in the seller view of bob99 on eBay.
struct AppliedCase {
    const char* name;
    const char* field;
    const char* compare;
    const char* value;
    std::vector<const char*> kinds; // bob99 on eBay, newest end first
    // Whether a Syntax Error box is expected.
    bool syntax_box;
    const char* layout = "Seller";
};

class FreeFilterApplied : public ViewsTest, public ::testing::WithParamInterface<AppliedCase> {
protected:
    // Titles go to the rows whose item ends in -kind, for every account and site. Response and the
    // two ids give the = yes and apostrophe cases rows to find, with OBrien as the near miss.
    void SetUp() override
    {
        // The same titles for every account and site: only bob99's on eBay may show.
        const std::vector<std::pair<const char*, const char*>> titles = {
            {"prog", "Old xxABCyy lamp"}, {"endprog", "50% off"}, {"endcomp1", "500 off"}, {"unsub", "abc"}};
        for (const auto& [kind, title] : titles)
            book.db().execute("UPDATE seller SET Title = ? WHERE item LIKE ?", {title, QStringLiteral("%-") + kind});
        book.db().execute("UPDATE seller SET Response = 1 WHERE item LIKE '%-endcomp2' OR item LIKE '%-tmpl'");
        book.db().execute("UPDATE seller SET Id = ? WHERE item LIKE '%-endcomp1'", {"O'Brien"});
        book.db().execute("UPDATE seller SET Id = 'OBrien' WHERE item LIKE '%-endcomp2'");
        // Shown under Auctions in Progress, yet ResponseYesAcrossStatuses expects tmpl as well, so
        // the applied filter is not held to that status.
        show(GetParam().layout, "bob99", "eBay", "Auctions in Progress");
    }
};

TEST_P(FreeFilterApplied, ShowsTheMatchingRowsOfThisAccountAndSite)
{
    const AppliedCase& c = GetParam();
    // Field, comparison and value go in as the user sets them; ticking the box applies them.
    views->field_lst_select(c.field);
    views->compare_lst_changed(c.compare);
    views->Filter_value_txt_changed(c.value);
    views->Apply_flt_chk_Click(true);

    QStringList expected;
    for (const char* kind : c.kinds)
        expected << item_of("bob99", "eBay", kind);
    EXPECT_EQ(items_shown(), expected);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Records Returned: %1").arg(expected.size()));
    ASSERT_EQ(book.prompter.shown.size(), c.syntax_box ? 1u : 0u);
    if (c.syntax_box) {
        EXPECT_EQ(book.prompter.shown[0].title, "Syntax Error");
        EXPECT_TRUE(views->query_syntax_error());
        // After the error the total shown is reset to $0.00.
        EXPECT_EQ(book.status_bar.total(), "Total: $0.00");
    }
    // Applying also recalculates the fee boxes and shows the list page.
    EXPECT_TRUE(window.calls.contains("calculate_fee_display"));
    EXPECT_EQ(window.page, views::list_page);
}

// abc finds "Old xxABCyy lamp" and "abc" whatever the case, and O'Brien finds endcomp1 but not
// OBrien. 50% finds "50% off" only, as % is a plain character, while 50*off finds both off titles.
// 5?0 finds "500 off" alone, because "50% off" has a % where the 0 must be, and 5_0 finds none.
// Refused conditions show the Syntax Error box; a field missing from the layout's table shows no
// rows and no box.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeFilterApplied,
    ::testing::Values(
        AppliedCase{"TitleLikeAnywhere", "Title", "like", "abc", {"prog", "unsub"}, false},
        AppliedCase{"ResponseYesAcrossStatuses", "Response Received", "=", "yes", {"endcomp2", "tmpl"}, false},
        AppliedCase{"ApostropheValueMatchesExactly", "High Bidder ID", "=", "O'Brien", {"endcomp1"}, false},
        AppliedCase{"PercentInTheValueIsPlain", "Title", "like", "50%", {"endprog"}, false},
        AppliedCase{"StarInTheValueIsAnyText", "Title", "like", "50*off", {"endprog", "endcomp1"}, false},
        AppliedCase{"QuestionMarkInTheValueIsOneCharacter", "Title", "like", "5?0", {"endcomp1"}, false},
        AppliedCase{"UnderscoreInTheValueIsPlain", "Title", "like", "5_0", {}, false},
        AppliedCase{"LikeOnMoneyIsASyntaxError", "Cost Price", "like", "1", {}, true},
        AppliedCase{"UnknownOperatorIsASyntaxError", "Title", "=>", "abc", {}, true},
        // A name the view's table lacks is no text that every row matches.
        AppliedCase{"FieldTheTableLacksShowsNothingQuietly", "Seller Id (Bidder Auction)", "=", "x", {}, false},
        AppliedCase{"FieldTheTableLacksMatchesNoRowLike", "Seller Id (Bidder Auction)", "like", "ell", {}, false},
        AppliedCase{"FieldTheBuyerTableLacksMatchesNoRow", "Item Taxable", "<", "yes", {}, false, "Bidder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewsTest, UntickingReturnsToAllAuctions)
{
    show("Seller", "bob99", "eBay", "Template Auctions");
    // status_list_changed carries the new status as its second argument.
    QSignalSpy lists(views.get(), &views::AuctionViews::status_list_changed);
    views->field_lst_select("Item");
    views->compare_lst_changed("like");
    views->Filter_value_txt_changed("prog");
    views->Apply_flt_chk_Click(true);
    EXPECT_EQ(views->seller().record_count(), 2);

    // Unticking leaves Template Auctions for All Auctions and its 6 rows.
    views->Apply_flt_chk_Click(false);
    EXPECT_EQ(book.context().selection.status, "All Auctions");
    EXPECT_EQ(lists.last()[1].toString(), "All Auctions");
    EXPECT_EQ(views->seller().record_count(), 6);
    EXPECT_EQ(book.status_bar.status(), "Records Returned: 6");
}

TEST_F(ViewsTest, EnterAppliesOnceAndAnyOtherKeyRemovesTheFilter)
{
    show("Seller", "bob99", "eBay", "Auctions in Progress");
    views->field_lst_select("Item");
    views->compare_lst_changed("like");
    views->Filter_value_txt_changed("endcomp");
    QSignalSpy shown(views.get(), &views::AuctionViews::apply_filter_shown);
    QSignalSpy refreshed(views.get(), &views::AuctionViews::view_refreshed);

    // 13 is Enter: it ticks the box and applies the filter.
    views->Filter_value_txt_KeyPress(13);
    EXPECT_TRUE(views->apply_flt_chk());
    EXPECT_EQ(views->seller().record_count(), 2);
    // A second Enter with the filter already on neither refreshes the view nor shows the box
    // again.
    views->Filter_value_txt_KeyPress(13);
    EXPECT_EQ(refreshed.size(), 1);
    EXPECT_EQ(shown.size(), 1);

    // Any other key unticks the box and returns to All Auctions.
    views->Filter_value_txt_KeyPress('x');
    EXPECT_FALSE(views->apply_flt_chk());
    EXPECT_EQ(book.context().selection.status, "All Auctions");
    EXPECT_EQ(views->seller().record_count(), 6);
    // With the filter already off, typing goes on without touching the view.
    refreshed.clear();
    views->Filter_value_txt_KeyPress('y');
    EXPECT_TRUE(refreshed.isEmpty());
}

// A syntax error belongs to the one filter that failed: the next filter
// saves what was typed first, as every move does.
TEST_F(ViewsTest, TheFreeFilterSavesPendingEditsAlsoAfterASyntaxError)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    const QString first = views->seller().value("item").toString();
    views->seller().set_value("Comments", "first");
    views->compare_lst_changed("??");
    views->Apply_flt_chk_Click(true);
    EXPECT_EQ(book.db().scalar("SELECT Comments FROM seller WHERE item = ?", {first}).toString(), "first");
    ASSERT_TRUE(views->query_syntax_error());

    // Unticking clears the failed filter; the next one, with =, saves the new edit and leaves no
    // syntax error behind.
    views->Apply_flt_chk_Click(false);
    views->seller().set_value("Comments", "second");
    views->compare_lst_changed("=");
    views->Apply_flt_chk_Click(true);
    EXPECT_EQ(book.db().scalar("SELECT Comments FROM seller WHERE item = ?", {first}).toString(), "second");
    EXPECT_FALSE(views->query_syntax_error());
}

TEST_F(ViewsTest, TheFreeFilterCoversWatchedRowsInTheBuyerView)
{
    // The account name holds an apostrophe; both watch and watchended must be found by Item like
    // watch.
    show("Bidder", "o'neil", "eBayUK", "Auctions in Progress");
    views->field_lst_select("Item");
    views->compare_lst_changed("like");
    views->Filter_value_txt_changed("watch");
    views->Apply_flt_chk_Click(true);
    EXPECT_EQ(items_shown(), QStringList({item_of("o'neil", "eBayUK", "watch"), item_of("o'neil", "eBayUK", "watchended")}));
}

}

// Like finds a title whatever the case of its letters, in German and French
// as the window runs: umlauts and accents fold as A-Z do, and stay apart from
// the letters without them.
struct FoldedCase {
    const char* name;
    QLocale::Language language;
    QLocale::Country country;
    const char* value;
    std::vector<const char*> kinds;
};

class FreeFilterFolded : public ViewsTest, public ::testing::WithParamInterface<FoldedCase> {
protected:
    void SetUp() override
    {
        const std::vector<std::pair<const char*, const char*>> titles = {
            {"prog", "Über lamp brass, Messing, 1920er Jahre, Schirm aus Glas, voll funktionsfähig"},
            {"endprog", "Bol d'ÉTÉ en grès émaillé, signé, vers 1950"},
            {"endcomp1", "Östlich der Elbe: Krug aus Steinzeug"},
            {"unsub", "Uber eats bag, insulated, large, never used"}};
        for (const auto& [kind, title] : titles)
            book.db().execute("UPDATE seller SET Title = ? WHERE item LIKE ?", {QString::fromUtf8(title), QStringLiteral("%-") + kind});
        // The locale decides how like folds letters, so it is set before show().
        book.context().locale = QLocale(GetParam().language, GetParam().country);
        show("Seller", "bob99", "eBay", "Auctions in Progress");
    }
};

TEST_P(FreeFilterFolded, FindsTheTitlesWhateverTheirCase)
{
    const FoldedCase& c = GetParam();
    views->field_lst_select("Title");
    views->compare_lst_changed("like");
    views->Filter_value_txt_changed(QString::fromUtf8(c.value));
    views->Apply_flt_chk_Click(true);
    QStringList expected;
    for (const char* kind : c.kinds)
        expected << item_of("bob99", "eBay", kind);
    EXPECT_EQ(items_shown(), expected);
    EXPECT_TRUE(book.prompter.shown.empty());
}

// Upper and lower forms of Ü, Ö, É and È match each other. ÜBER finds Über and not Uber, while
// uber finds Uber and not Über. The * in GRÈS*ÉMAILLÉ spans the space between the two words.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeFilterFolded,
    ::testing::Values(
        FoldedCase{"GermanUberLower", QLocale::German, QLocale::Germany, "über", {"prog"}},
        FoldedCase{"GermanUberUpper", QLocale::German, QLocale::Germany, "ÜBER LAMP", {"prog"}},
        FoldedCase{"GermanOestlich", QLocale::German, QLocale::Germany, "östlich", {"endcomp1"}},
        FoldedCase{"GermanOestlichUpper", QLocale::German, QLocale::Germany, "ÖSTLICH", {"endcomp1"}},
        FoldedCase{"FrenchEteUpper", QLocale::French, QLocale::France, "ÉTÉ", {"endprog"}},
        FoldedCase{"FrenchEteLower", QLocale::French, QLocale::France, "été en grès", {"endprog"}},
        FoldedCase{"FrenchEmailleStarred", QLocale::French, QLocale::France, "GRÈS*ÉMAILLÉ", {"endprog"}},
        FoldedCase{"FrenchUberKeepsItsAccent", QLocale::French, QLocale::France, "ÜBER", {"prog"}},
        FoldedCase{"GermanUberWithoutUmlaut", QLocale::German, QLocale::Germany, "uber", {"unsub"}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// "=" and "<>" read the letters as "like" does, among 20,000 titles of the
// account: the whole title, its case folded for every letter.
struct EqualsCase {
    const char* name;
    QLocale::Language language;
    QLocale::Country country;
    const char* compare;
    const char* value;
    std::vector<const char*> kinds; // "=": the rows found; "<>": those left out
};

// Every filler title begins with prog's title, Über lamp brass, so = must match the whole title
// and not only its start.
constexpr int filler_rows = 20000;

class FreeFilterEquals : public ViewsTest, public ::testing::WithParamInterface<EqualsCase> {
protected:
    void SetUp() override
    {
        const std::vector<std::pair<const char*, const char*>> titles = {
            {"prog", "Über lamp brass"},
            {"endprog", "Bol d'ÉTÉ en grès"},
            {"endcomp1", "ÖSTLICH TEPPICH ROT"},
            {"unsub", "BRASS DESK LAMP"}};
        for (const auto& [kind, title] : titles)
            book.db().execute("UPDATE seller SET Title = ? WHERE item LIKE ?", {QString::fromUtf8(title), QStringLiteral("%-") + kind});
        // The 20,000 inserts commit together in one transaction.
        db::Transaction tx(book.db());
        // The recursive CTE counts i from 1 to filler_rows, giving items F1 onward for bob99 on
        // eBay, each with Completed 0.
        book.db().execute(QStringLiteral(
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                              "INSERT INTO seller (item, username, site, Completed, Title, Price, \"End\") "
                              "SELECT 'F' || i, 'bob99', 'eBay', 0, 'Über lamp brass, Messing, 1920er Jahre, Nr. ' || i, 10000, "
                              "'2026-12-01 10:00:00' FROM n"),
                          {filler_rows});
        tx.commit();
        book.context().locale = QLocale(GetParam().language, GetParam().country);
        show("Seller", "bob99", "eBay", "All Auctions");
    }
};

TEST_P(FreeFilterEquals, ComparesTheWholeTitleWhateverItsCase)
{
    const EqualsCase& c = GetParam();
    const qint64 all = views->seller().record_count();
    // The count can only exceed the fillers if the fixture rows are shown too.
    ASSERT_GT(all, filler_rows);
    // A row with no title is neither equal nor unequal to a text, as in SQL.
    qint64 untitled = 0;
    for (qint64 i = 0; i < all; ++i)
        untitled += views->seller().row(i).value(QStringLiteral("Title")).isNull() ? 1 : 0;
    views->field_lst_select("Title");
    views->compare_lst_changed(QLatin1String(c.compare));
    views->Filter_value_txt_changed(QString::fromUtf8(c.value));
    views->Apply_flt_chk_Click(true);
    EXPECT_TRUE(book.prompter.shown.empty());
    QStringList named;
    for (const char* kind : c.kinds)
        named << item_of("bob99", "eBay", kind);
    // For =, the shown items must be exactly those named, so no filler may match.
    if (QLatin1String(c.compare) == QLatin1String("=")) {
        EXPECT_EQ(items_shown(), named);
        return;
    }
    // <> keeps every titled row except the named ones; untitled rows are in neither result.
    EXPECT_EQ(views->seller().record_count(), all - untitled - named.size());
    const QStringList shown = items_shown();
    for (const QString& item : named)
        EXPECT_FALSE(shown.contains(item)) << item.toStdString();
}

// über lamp is the start of prog's title and of every filler's, yet it equals none of them. The
// French cases find the same title from the upper and lower forms.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeFilterEquals,
    ::testing::Values(
        EqualsCase{"EnglishUberLower", QLocale::English, QLocale::UnitedStates, "=", "über lamp brass", {"prog"}},
        EqualsCase{"EnglishUberUpper", QLocale::English, QLocale::UnitedStates, "=", "ÜBER LAMP BRASS", {"prog"}},
        EqualsCase{"EnglishAscii", QLocale::English, QLocale::UnitedStates, "=", "brass desk lamp", {"unsub"}},
        EqualsCase{"EnglishPartNoMatch", QLocale::English, QLocale::UnitedStates, "=", "über lamp", {}},
        EqualsCase{"GermanOestlich", QLocale::German, QLocale::Germany, "=", "östlich teppich rot", {"endcomp1"}},
        EqualsCase{"FrenchEteLower", QLocale::French, QLocale::France, "=", "bol d'été en grès", {"endprog"}},
        EqualsCase{"FrenchEteUpper", QLocale::French, QLocale::France, "=", "BOL D'ÉTÉ EN GRÈS", {"endprog"}},
        EqualsCase{"GermanUberUnequal", QLocale::German, QLocale::Germany, "<>", "ÜBER LAMP BRASS", {"prog"}},
        EqualsCase{"FrenchEteUnequal", QLocale::French, QLocale::France, "<>", "bol d'été en grès", {"endprog"}}),
    [](const auto& info) { return std::string(info.param.name); });

}
