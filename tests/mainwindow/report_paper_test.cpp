#include "composed_window.h"

#include "mainwindow/pages.h"
#include "reports/record_print.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "views/auction_views.h"

#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");
constexpr int sales_full_report = 4;

struct Region {
    const char* name;
    QLocale locale;
    report::PaperSize paper;
    // Half an inch as the user types it there.
    const char* half_inch;
};

class ReportPaper : public ::testing::TestWithParam<Region> {
protected:
    ReportPaper()
    {
        test::start_book(book, account, GetParam().locale);
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, Price, \"End\") VALUES "
                                         "('330012447101', 'Pewter tankard, Sheffield hallmark 1890s, lidded, glass bottom, 1 pint', ?, "
                                         "'eBay', 1, 1, 125000, '2026-02-18 19:30:00')"),
                          {account});
        book.db().execute(QStringLiteral("INSERT INTO Bidder (Item, Title, username, Id, \"End\", Price, Completed, Trans_comp, Name, Address) "
                                         "VALUES ('220044810001', 'Meccano outfit No. 6 in original red box', ?, 'dockside_toys', "
                                         "'2026-02-12 20:00:00', 125000, 1, 0, 'Margarethe Vogelsang-Okonkwo', ?)"),
                          {account, QStringLiteral("Lindenstraße 14\r\nHinterhaus, 3. OG links\r\n60325 Frankfurt am Main\r\nHessen\r\nGermany")});
        composed.open();
        test::pick_account(composed.window, account);
        composed.window.set_current_page(mainwindow::reports_page);
        const QLocale& l = GetParam().locale;
        page().ctDEdit1_3->setText(l.toString(QDate(2026, 2, 1), QLocale::ShortFormat));
        page().ctDEdit1_4->setText(l.toString(QDate(2026, 2, 28), QLocale::ShortFormat));
    }

    reports::ReportsPage& page() { return *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page)); }

    // Clicks the entry in the report list and returns the pages shown.
    std::shared_ptr<const report::PagedReport> show_report(int node)
    {
        page().set_selected_node(node);
        QTreeWidgetItem* item = page().ctTree->currentItem();
        page().ctTree->scrollToItem(item);
        QTest::mouseClick(page().ctTree->viewport(), Qt::LeftButton, {}, page().ctTree->visualItemRect(item).center());
        return page().arv->pages();
    }

    test::TempBook book;
    test::ComposedWindow composed{book.context()};
};

// The margin boxes start in the region's number form, run a report with
// those margins, and take half an inch typed the region's way; the report
// comes out on the region's paper, the envelope on DL wherever it prints.
TEST_P(ReportPaper, MarginsAndPaperFollowTheRegion)
{
    const Region& region = GetParam();
    const QChar point = region.locale.decimalPoint().front();
    const char* shown[] = {"0.25", "0.25", "0.50", "0.50"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(page().ctNEdit1[i]->text(), QString::fromLatin1(shown[i]).replace(u'.', point)) << i;

    const auto pages = show_report(sales_full_report);
    ASSERT_TRUE(pages) << book.context().status_bar.status().toStdString();
    EXPECT_EQ(pages->page.paper, region.paper);
    EXPECT_EQ(pages->page.left_margin, 360);
    EXPECT_EQ(pages->page.right_margin, 360);
    EXPECT_EQ(pages->page.top_margin, 720);
    EXPECT_EQ(pages->page.bottom_margin, 720);
    // Every item of the first page between the side margins.
    for (const report::DisplayItem& item : pages->at(0)->items)
        EXPECT_LE(item.rect.normalized().right(), pages->page.paper_width() - pages->page.right_margin + 1) << item.text.toStdString();

    QLineEdit& left = *page().ctNEdit1[0];
    left.selectAll();
    QTest::keyClicks(&left, QString::fromLatin1(region.half_inch));
    const auto again = show_report(sales_full_report);
    ASSERT_TRUE(again) << book.context().status_bar.status().toStdString();
    EXPECT_NE(again, pages);
    EXPECT_EQ(again->page.left_margin, 720);

    reports::RecordPrint print(book.context(), composed.report_layouts, composed.window.auction_views().seller());
    std::array<QString, 4> margins;
    for (size_t i = 0; i < 4; ++i)
        margins[i] = page().ctNEdit1[i]->text();
    const reports::ReportRunResult envelope = print.envelope(margins, QStringLiteral("220044810001"));
    ASSERT_TRUE(envelope.pages);
    EXPECT_EQ(envelope.pages->page.paper, report::PaperSize::EnvelopeDL);
    EXPECT_EQ(envelope.pages->page.left_margin, 720);
}

INSTANTIATE_TEST_SUITE_P(Regions, ReportPaper,
                         ::testing::Values(Region{"en_US", QLocale(QLocale::English, QLocale::UnitedStates), report::PaperSize::Letter, "0.5"},
                                           Region{"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), report::PaperSize::A4, "0.5"},
                                           Region{"de_DE", QLocale(QLocale::German, QLocale::Germany), report::PaperSize::A4, "0,5"}),
                         [](const auto& info) { return std::string(info.param.name); });

}
