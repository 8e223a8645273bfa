/*
 * Checks that a header click on the Title column orders both the seller and buyer grids by the
 * desktop language's collation, in either direction, across every row the data control pages in.
 * Each case pairs a language from test::title_languages with a direction and with the order read
 * on the window thread or on a thread of its own. The fixture writes the same titles into both
 * tables for one account and site, sets that locale on the context, and only then builds
 * AuctionViews. Tests then call show, sort_by_title and titles_shown in that order. A last test
 * checks which columns sort through the user_language collation at all.
 */
#include "views_fixture.h"

#include "support/titles_in_languages.h"
#include "views/grid_columns.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace gavelry;
using core::ViewTable;

namespace {

struct TitleCase {
    test::TitleLanguage language;
    bool descending;
    // The view's order is read on a connection and thread of its own, as on a large book.
    bool own_thread;
};

std::string case_name(const testing::TestParamInfo<TitleCase>& info)
{
    // E.g. a locale followed by _descending_read_on_its_own_thread, so each case gets a name of
    // its own.
    return std::string(info.param.language.locale) + (info.param.descending ? "_descending" : "_ascending")
           + (info.param.own_thread ? "_read_on_its_own_thread" : "_read_on_the_window_thread");
}

std::vector<TitleCase> title_cases()
{
    // Every language times both directions times both threads: four cases per language.
    std::vector<TitleCase> out;
    for (const test::TitleLanguage& language : test::title_languages())
        for (const bool descending : {false, true})
            for (const bool own_thread : {false, true})
                out.push_back({language, descending, own_thread});
    return out;
}

int title_column(ViewTable grid)
{
    const auto columns = views::grid_columns(grid);
    for (size_t c = 0; c < columns.size(); ++c)
        if (QLatin1String(columns[c].field) == QLatin1String("Title"))
            return int(c);
    return -1;
}

using test::DesktopFirst;

// A seller's listings and a buyer's purchases, the same titles in both grids,
// more than two pages of rows.
class TitleOrder : public DesktopFirst, public testing::TestWithParam<TitleCase> {
protected:
    TitleOrder() : DesktopFirst(GetParam().language.locale)
    {
        db::Transaction tx(book.db());
        // Only seller is emptied before the titles go in.
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        const QStringList titles = test::titles::all();
        // Each title goes into both tables with a distinct item number (276100000000 + i) and
        // price; the end day cycles 1 to 28, e.g. i = 30 gives day 03. The account and site match
        // the selection set below, so every row belongs to the view.
        for (qsizetype i = 0; i < titles.size(); ++i)
            for (const char* table : {"seller", "Bidder"})
                book.db().execute(QStringLiteral("INSERT INTO %1 (item, Title, username, site, Price, \"End\") "
                                                 "VALUES (?, ?, 'bob99', 'eBay', ?, ?)")
                                      .arg(QLatin1String(table)),
                                  {QString::number(276100000000LL + i), titles[i], qint64(125000 + 5000 * i),
                                   QStringLiteral("2026-11-%1 19:30:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
        // All the inserts commit together in one transaction.
        tx.commit();
        book.context().locale = QLocale(QString::fromLatin1(GetParam().language.locale));
        book.context().selection.userid = QStringLiteral("bob99");
        book.context().selection.site = QStringLiteral("eBay");
        // Created last, once the rows, locale and selection are in place.
        views = std::make_unique<views::AuctionViews>(book.context());
        views->set_window(&window);
    }

    void show(ViewTable grid)
    {
        views->Auction_type_lst_Click(grid == ViewTable::seller ? QStringLiteral("Seller") : QStringLiteral("Bidder"));
        views->Auction_status_lst_Click(QStringLiteral("All Auctions"));
        // Moves the shown data control onto its own thread before the sort is applied.
        if (GetParam().own_thread)
            views->current_data_control().set_own_thread_from(0);
    }

    // A header click, and a second one where the first turned the other way.
    void sort_by_title(ViewTable grid)
    {
        const QString wanted = GetParam().descending ? QStringLiteral("desc") : QStringLiteral("asc");
        // A header click toggles the direction, so at most two clicks reach the wanted one.
        views->header_click(grid, title_column(grid));
        if (views->sort_direction() != wanted)
            views->header_click(grid, title_column(grid));
        ASSERT_EQ(views->sort_direction(), wanted);
    }

    // Every row's title, page after page.
    QStringList titles_shown()
    {
        QStringList out;
        db::DataControl& dc = views->current_data_control();
        // Reading by index up to record_count pulls in rows beyond the first page.
        for (qint64 i = 0; i < dc.record_count(); ++i)
            out << dc.row(i).value(QStringLiteral("Title")).toString();
        return out;
    }

    QStringList expected() const
    {
        // The language's ascending list, reversed for descending.
        return GetParam().descending ? test::reversed(GetParam().language.ascending) : GetParam().language.ascending;
    }

    test::TempBook book;
    test::RecordingWindow window;
    // Declared last, so it is destroyed before window and book.
    std::unique_ptr<views::AuctionViews> views;
};

TEST_P(TitleOrder, AHeaderClickOnTitleSortsBothGridsAsTheDesktopLanguageDoesOnEveryPage)
{
    for (const ViewTable grid : {ViewTable::seller, ViewTable::Bidder}) {
        SCOPED_TRACE(grid == ViewTable::seller ? "seller grid" : "buyer grid");
        show(grid);
        sort_by_title(grid);
        // Enough rows that the order must hold beyond the first pages.
        ASSERT_GT(views->current_data_control().record_count(), 64);
        // keeps_order is expected to be true once a title sort is in force.
        EXPECT_TRUE(views->current_data_control().keeps_order());
        EXPECT_EQ(titles_shown(), expected());
    }
}

// The free filter's "<" keeps the titles above its value in the same order,
// and shows them in the view's order.
TEST_P(TitleOrder, TheFreeFilterKeepsTheTitlesBeforeItsValueInTheSameOrder)
{
    show(ViewTable::seller);
    sort_by_title(ViewTable::seller);
    views->field_lst_select(QStringLiteral("Title"));
    views->compare_lst_changed(QStringLiteral("<"));
    views->Filter_value_txt_changed(QStringLiteral("Wool"));
    views->Apply_flt_chk_Click(true);
    // before_wool counts the titles that sort ahead of Wool in this language, so the first that
    // many ascending titles are the rows the filter keeps.
    QStringList before = GetParam().language.ascending.mid(0, GetParam().language.before_wool);
    if (GetParam().descending)
        before = test::reversed(before);
    EXPECT_EQ(titles_shown(), before);
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleOrder, testing::ValuesIn(title_cases()), case_name);

// Orders of item numbers, dates and amounts are not words: they keep their own order.
TEST(TitleOrderColumns, WordsFollowTheLanguageAndOtherColumnsKeepTheirOrder)
{
    struct Case {
        ViewTable grid;
        const char* caption;
        bool language;
    };
    // Columns of words (titles, ids, emails, names) sort through the user_language collation; item
    // numbers, dates and prices do not, in both layouts.
    const Case cases[] = {
        {ViewTable::seller, "Title", true},          {ViewTable::seller, "Id", true},
        {ViewTable::seller, "Email", true},          {ViewTable::seller, "Item", false},
        {ViewTable::seller, "End", false},           {ViewTable::seller, "Price", false},
        {ViewTable::seller, "Start", false},         {ViewTable::Bidder, "Title", true},
        {ViewTable::Bidder, "High Bidder ID", true}, {ViewTable::Bidder, "Seller ID", true},
        {ViewTable::Bidder, "Name", true},           {ViewTable::Bidder, "Item", false},
        {ViewTable::Bidder, "End", false},           {ViewTable::Bidder, "Price", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto columns = views::grid_columns(c.grid);
        int column = -1;
        // Matched by caption; if two columns shared a caption the last would win.
        for (size_t i = 0; i < columns.size(); ++i)
            if (QLatin1String(columns[i].caption) == QLatin1String(c.caption))
                column = int(i);
        ASSERT_GE(column, 0);
        for (const bool descending : {false, true}) {
            // column_sort gives the order a header click would apply, checked in both directions.
            const auto order = views::column_sort(c.grid, column, descending);
            ASSERT_TRUE(order);
            EXPECT_EQ(order->sql().contains(QLatin1String("COLLATE user_language")), c.language) << order->sql().toStdString();
            // The header still stands for the order it gave.
            const auto sorted = views::sorted_column(c.grid, *order);
            ASSERT_TRUE(sorted);
            EXPECT_EQ(sorted->column, column);
            EXPECT_EQ(sorted->descending, descending);
        }
    }
}

}
