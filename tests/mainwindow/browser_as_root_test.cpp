/*
 * Checks that, when the program runs as root with both web-engine sandbox variables removed, the
 * browser page does not start the engine and instead shows a label and status text saying why. It
 * also checks that Secure Logon from the list bar lands on that same message without any prompt
 * box, and that every other enabled tab still opens. The seeded seller row is still counted at the
 * end. WithoutVariable keeps the variables out only while the test body runs.
 */
#include "composed_window.h"

#include "ebayapi/api_keys.h"
#include "mainwindow/pages.h"
#include "platform/browser/browser_view.h"
#include "platform/browser/engine_sandbox.h"
#include "browser/browser_page.h"
#include "views/auction_views.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <optional>
#include <unistd.h>

using namespace gavelry;

namespace {

// One name is shared by start_book, the inserted row's username and pick_account, so the seeded
// row belongs to the account that gets shown.
const QString account = QStringLiteral("harbourfinds");

// Takes a variable out of this process's environment and puts it back after.
class WithoutVariable {
public:
    explicit WithoutVariable(const char* name) : name_(name)
    {
        // The value is kept only if the variable was set, so a variable that was unset at
        // construction stays unset after destruction.
        if (qEnvironmentVariableIsSet(name))
            value_ = qgetenv(name);
        qunsetenv(name);
    }
    ~WithoutVariable()
    {
        if (value_)
            qputenv(name_, *value_);
    }
    // Copying is deleted because two copies would both put the same value back.
    WithoutVariable(const WithoutVariable&) = delete;
    WithoutVariable& operator=(const WithoutVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> value_;
};

// The installed program started by root, with nothing said about the web
// engine's sandbox: the browser page says why it shows no pages and how to go
// on, and the program lives on.
TEST(BrowserAsRoot, TheBrowserPageSaysWhyAndEveryOtherPageWorks)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root meets the web engine's refusal";
    // Both variables are restored when the test ends, the later declaration first.
    const WithoutVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX");
    const WithoutVariable flags("QTWEBENGINE_CHROMIUM_FLAGS");

    test::TempBook book;
    test::start_book(book, account);
    book.settings.set(ebayapi::setting::production_app_id, QStringLiteral("prodapp"));
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, Title, \"End\", Completed, Reserve_met, "
                                     "email, Price) VALUES ('330012447101', ?, 'eBay', "
                                     "'Pewter tankard, Sheffield hallmark 1890s, engraved initials J.W.R., 1 pint, excellent', "
                                     "'2025-11-18 19:30:00', 1, 1, 'tankard.buyer@example.org', 245000)"),
                      {account});
    test::ComposedWindow composed(book.context());
    composed.open();
    test::pick_account(composed.window, account);
    composed.window.resize(1366, 768);
    composed.window.show();
    QTabWidget& tabs = composed.window.SSTab1();
    const auto click_tab = [&tabs](int page) {
        // Clicks the centre of the tab's rectangle, then processes events so the page change has
        // taken effect before the next assertion.
        QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(page).center());
        QApplication::processEvents();
    };

    const QString expected = QStringLiteral("The web browser could not be started: ") + web::web_engine_as_root_text();
    click_tab(mainwindow::browser_page);
    ASSERT_EQ(tabs.currentIndex(), mainwindow::browser_page);
    web::BrowserView& view = composed.window.browser()->browser();
    EXPECT_FALSE(view.engine_started());
    auto* why = view.findChild<QLabel*>(QStringLiteral("web_view_missing"));
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->isVisible());
    EXPECT_EQ(why->text(), expected);
    EXPECT_TRUE(why->text().contains(QStringLiteral("Start Gavelry as your own user, or set QTWEBENGINE_DISABLE_SANDBOX=1 knowingly")));
    EXPECT_EQ(book.status_bar.status(), expected);

    // The list, then Secure Logon from the list bar: the same words, no page.
    click_tab(mainwindow::list_page);
    // Leaving the browser page must change the status, so the equality after Secure Logon proves
    // that click set the message again.
    EXPECT_NE(book.status_bar.status(), expected);
    ASSERT_EQ(composed.window.ctListBar1().item_caption(1, 9), QStringLiteral("Secure Logon"));
    composed.click_list_bar(1, 9);
    EXPECT_EQ(tabs.currentIndex(), mainwindow::browser_page);
    EXPECT_EQ(book.status_bar.status(), expected);
    EXPECT_FALSE(view.engine_started());
    // The refusal is reported only through the label and the status bar, never through a prompt
    // box.
    EXPECT_TRUE(book.prompter.shown.empty());

    // The program goes on: every other page opens, and the list shows its row.
    QTest::qWait(300);
    for (int page = 0; page < tabs.count(); ++page) {
        if (page == mainwindow::browser_page || !tabs.isTabEnabled(page))
            continue;
        click_tab(page);
        EXPECT_EQ(tabs.currentIndex(), page);
        EXPECT_NE(book.status_bar.status(), expected) << page;
    }
    click_tab(mainwindow::list_page);
    // The single row inserted at the start.
    EXPECT_EQ(book.context().views->seller().record_count(), 1);
    EXPECT_FALSE(view.engine_started());
}

}
