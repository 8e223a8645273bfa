#include "composed_window.h"

#include "mainwindow/view_bar.h"

#include "core/account_secrets.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay_keys.h"
#include "views/auction_views.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTest>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");
const std::string token = "AgAAAA-harbour-tk";
const QString title = QStringLiteral("Victorian solid brass & copper oil lamp, fully restored, with etched glass shade");

// A listing tagged for bulk listing by an earlier session: its request as
// the Lister stored it, for eBay Australia.
QString stored_request()
{
    QFile golden(QStringLiteral(SUBMIT_GOLDEN_DIR "/fixed_price_australia.xml"));
    if (!golden.open(QIODevice::ReadOnly))
        throw std::runtime_error("no stored bulk request to start from");
    QString text = QString::fromUtf8(golden.readAll());
    return text.replace(QStringLiteral("<Title><![CDATA[Brass lamp]]></Title>"), QStringLiteral("<Title><![CDATA[%1]]></Title>").arg(title));
}

class BulkResultsPage : public ::testing::Test {
protected:
    BulkResultsPage()
    {
        test::start_book(book, account);
        test::point_production_keys_at(book.settings, ebay);
        ebay.add_token(token);
        core::store_ebay_token(book.context(), account, QString::fromStdString(token));
        book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = 3"));
        // The run sends the row as it stands: its own fields are those of the request.
        book.db().execute(QStringLiteral("INSERT INTO seller (username, site, Title, \"End\", Bulk_list, Bulk_list_siteid, Bulk_data, pending, "
                                         "category_no, Description1, quantity, Minbid) "
                                         "VALUES (?, 'eBay', ?, '2031-06-09 10:00:00', 1, 15, ?, 1, '1234', 'Solid brass.', 3, 250000)"),
                          {account, title, stored_request()});
        composed.open();
        test::pick_account(composed.window, account);
    }

    QVariant field(const char* name)
    {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE Title = ?").arg(QLatin1String(name)), {title});
    }

    test::TempBook book;
    fake_ebay::FakeEbayServer ebay;
    test::ComposedWindow composed{book.context()};
};

// The results page's file cannot be replaced (a folder holds its name): the
// item is listed and recorded, and the user is told the page is missing and why.
TEST_F(BulkResultsPage, APageThatCannotBeWrittenIsToldAfterTheViewIsReadAgain)
{
    const QString page = book.context().database_folder + QStringLiteral("/validateitem_bulk.xml");
    ASSERT_TRUE(QDir().mkpath(page));
    // Continue: Yes; show fees: No, so the item is listed.
    book.prompter.answers = {core::PromptAnswer::Yes, core::PromptAnswer::No};

    composed.click_list_bar(4, 3);

    ASSERT_EQ(ebay.requests_for("AddItem").size(), 1u);
    EXPECT_EQ(field("item").toString(), QStringLiteral("300000000001"));
    EXPECT_EQ(field("Bulk_list").toInt(), 0);
    EXPECT_EQ(field("pending").toInt(), 0);

    ASSERT_EQ(book.prompter.shown.size(), 3u);
    const auto& box = book.prompter.shown[2];
    EXPECT_EQ(box.icon, core::PromptIcon::Critical);
    EXPECT_EQ(box.title, QStringLiteral("Bulk Listing"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("The bulk results page could not be written"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(page)) << box.text.toStdString();
    // The reason follows the file's name.
    EXPECT_TRUE(box.text.contains(page + QStringLiteral(" could not be written ("))) << box.text.toStdString();
    const QString status = book.status_bar.status();
    EXPECT_TRUE(status.contains(page)) << status.toStdString();
    EXPECT_FALSE(status.startsWith(QStringLiteral("Records Returned"))) << status.toStdString();
    EXPECT_FALSE(book.context().page_request_flags.bulk_results_page_request);
    EXPECT_NE(composed.window.SSTab1().currentIndex(), 4);
    // The grid shows the view its status box names, the listed row in it, as after any run.
    EXPECT_EQ(composed.window.view_bar().Auction_status_lst->currentText(), QStringLiteral("All Auctions"));
    EXPECT_EQ(book.context().views->seller().record_count(), 1);
}

}
