/*
 * Checks that clicking the grid's Title header sorts a seller's listings as the desktop language
 * orders them, in both directions, and that paging keeps that order. title_cases pairs each test
 * language with ascending and descending, and the fixture runs once per pair. The fixture's
 * constructor refills the seller table with the shared test titles, opens the composed window on
 * the list page for that account, and sends reads to the reading thread. The test sorts through
 * real header clicks, then compares the grid and the data control's current record with expected()
 * after Page Down, after Ctrl+End and over every row.
 */
#include "composed_window.h"

#include "mainwindow/pages.h"
#include "platform/db/data_control.h"
#include "support/titles_in_languages.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using namespace gavelry;

namespace {

// One test parameter: a language (its locale and its titles in ascending order) and which way to
// sort.
struct TitleCase {
    test::TitleLanguage language;
    bool descending;
};

// Each language appears twice, ascending then descending, so N languages give 2N cases.
std::vector<TitleCase> title_cases()
{
    std::vector<TitleCase> out;
    for (const test::TitleLanguage& language : test::title_languages())
        for (const bool descending : {false, true})
            out.push_back({language, descending});
    return out;
}

using test::DesktopFirst;

// The composed window over one seller's listings, more than two pages of
// them, titled in several languages; the view's order is read on the
// reading thread, as on a large book.
class TitleOrderWindow : public DesktopFirst, public testing::TestWithParam<TitleCase> {
protected:
    const QString account = QStringLiteral("harbourfinds_uk");

    // DesktopFirst is a base class, so it is built with the case's locale before the book and
    // composed members and before this body runs.
    TitleOrderWindow() : DesktopFirst(GetParam().language.locale)
    {
        test::start_book(book, account, QLocale(QString::fromLatin1(GetParam().language.locale)));
        // The table is emptied so the grid holds exactly the inserted titles, which the row-count
        // and whole-list checks rely on.
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        const QStringList titles = test::titles::all();
        // Row i gets item 276100000000+i, price 125000+5000*i and end day 1+i%28, zero-padded; for
        // example, i=30 gives price 275000 and day 03.
        for (qsizetype i = 0; i < titles.size(); ++i)
            book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Price, start, \"End\", "
                                             "transactionid) VALUES (?, ?, ?, 'eBay', 1, ?, '2026-03-24 10:15:00', ?, 0)"),
                              {QString::number(276100000000LL + i), titles[i], account, qint64(125000 + 5000 * i),
                               QStringLiteral("2026-03-%1 19:30:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
        composed.window.resize(1366, 768);
        composed.open();
        test::pick_account(composed.window, account);
        // Showing all auctions keeps any status filter from hiding rows that the checks count.
        views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        composed.window.show();
        QApplication::setActiveWindow(&composed.window);
        composed.window.set_current_page(mainwindow::list_page);
        views().seller().set_own_thread_from(0);
    }

    views::AuctionViews& views() { return composed.window.auction_views(); }
    views::AuctionGrid& grid() { return *composed.window.findChild<views::AuctionGrid*>(QStringLiteral("seller_grid")); }
    // The column is found by header text rather than a fixed index; the result is -1 when no
    // header reads "Title".
    int title_column()
    {
        const QAbstractItemModel& cells = *grid().model();
        for (int c = 0; c < cells.columnCount(); ++c)
            if (cells.headerData(c, Qt::Horizontal).toString() == QLatin1String("Title"))
                return c;
        return -1;
    }
    // The click lands mid-section in the header viewport's own coordinates.
    void click_title_header()
    {
        QHeaderView& header = *grid().horizontalHeader();
        const int title = title_column();
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(title) + header.sectionSize(title) / 2, header.height() / 2));
    }
    QString title_at(int row) { return grid().model()->index(row, title_column()).data().toString(); }
    QStringList expected() const
    {
        // Descending cases compare against the language's ascending list reversed.
        return GetParam().descending ? test::reversed(GetParam().language.ascending) : GetParam().language.ascending;
    }

    test::TempBook book;
    test::ComposedWindow composed{book.context()};
};

// A click on the Title header (a second one for the other way) shows the
// titles as the desktop's language orders them; Page Down and Ctrl+End then
// go through the pages in that order.
TEST_P(TitleOrderWindow, TheTitleHeaderSortsAsTheDesktopLanguageAndPageTurnsKeepTheOrder)
{
    // The first click may sort either way, so a second click is made only when the direction is
    // not the wanted one.
    const QString wanted = GetParam().descending ? QStringLiteral("desc") : QStringLiteral("asc");
    click_title_header();
    if (views().sort_direction() != wanted)
        click_title_header();
    ASSERT_EQ(views().sort_direction(), wanted);
    EXPECT_EQ(grid().horizontalHeader()->sortIndicatorSection(), title_column());

    db::DataControl& rows = views().seller();
    ASSERT_EQ(grid().model()->rowCount(), expected().size());
    EXPECT_TRUE(rows.keeps_order());
    ASSERT_EQ(rows.current_index(), 0);
    EXPECT_EQ(title_at(0), expected().front());

    grid().setFocus();
    // At most six pages are turned, stopping once the current row is last; each turn must move
    // forward, and the row reached must match in both the grid and the data control's current
    // record.
    for (int turn = 0; turn < 6 && rows.current_index() + 1 < rows.record_count(); ++turn) {
        const qint64 before = rows.current_index();
        QTest::keyClick(&grid(), Qt::Key_PageDown);
        ASSERT_GT(rows.current_index(), before);
        EXPECT_EQ(title_at(int(rows.current_index())), expected()[rows.current_index()]) << "row " << rows.current_index();
        EXPECT_EQ(rows.current().value(QStringLiteral("Title")).toString(), expected()[rows.current_index()]);
    }
    // Ctrl+End must reach the last record, which holds the last expected title.
    QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(rows.current_index(), rows.record_count() - 1);
    EXPECT_EQ(rows.current().value(QStringLiteral("Title")).toString(), expected().back());

    // Every model row is read back and compared whole, catching any misordering between the pages
    // visited.
    QStringList shown;
    for (int r = 0; r < grid().model()->rowCount(); ++r)
        shown << title_at(r);
    EXPECT_EQ(shown, expected());
}

// Each case is named by its locale plus "_ascending" or "_descending".
INSTANTIATE_TEST_SUITE_P(Languages, TitleOrderWindow, testing::ValuesIn(title_cases()),
                         [](const testing::TestParamInfo<TitleCase>& info) {
                             return std::string(info.param.language.locale) + (info.param.descending ? "_descending" : "_ascending");
                         });

}
