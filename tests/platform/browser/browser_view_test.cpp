/*
 * Drives a real, shown BrowserView against a loopback PageServer and files in a temporary folder.
 * The tests check the navigation signals, titles, progress, cancelling a navigation, scripts that
 * run on web pages but not local ones, completion with an error page, UTF-8 reading with remote
 * pictures, and meta refreshes blocked on local pages. load() navigates and then waits on the
 * document_complete spy, whose second argument is the title. A table test checks
 * judge_navigation's verdicts without a view.
 */
#include "platform/browser/browser_view.h"
#include "support/page_server.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using gavelry::test::PageServer;
using gavelry::web::BrowserView;
using gavelry::web::judge_navigation;
using gavelry::web::NavigationCause;
using gavelry::web::NavigationRequest;
using gavelry::web::NavigationVerdict;

namespace {

// Gives the browser engine a generous time to finish a load before the test gives up.
constexpr int load_wait_ms = 30000;

// A loopback port on which nothing listens.
quint16 closed_port()
{
    // Listening on port 0 gets a free loopback port. The probe is destroyed on return, so nothing
    // listens there afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A page whose script, when it runs, renames the document.
const QByteArray scripted_page =
    "<html><head><title>Static</title><script>document.title = 'Script ran';</script></head><body>x</body></html>";

class BrowserViewTest : public ::testing::Test {
protected:
    BrowserViewTest() : completed(&view, &BrowserView::document_complete)
    {
        view.resize(640, 480);
        view.show();
    }

    // Navigates and waits for the document to complete; returns its title.
    QString load(const QString& address)
    {
        // Counting before navigating catches a completion that arrives before the wait starts;
        // only when neither the wait nor the count shows one does load return the placeholder.
        const qsizetype before = completed.size();
        view.navigate(address);
        if (!completed.wait(load_wait_ms) && completed.size() == before)
            return QStringLiteral("<no document>");
        return completed.last().at(1).toString();
    }

    QString write_file(const QString& name, const QByteArray& content)
    {
        // dir.path() has no trailing slash, so name must start with one.
        QFile file(dir.path() + name);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return file.fileName();
    }

    PageServer server;
    QTemporaryDir dir;
    BrowserView view;
    // Declared after view, so the spy's constructor in the initialiser list attaches to a view
    // that already exists.
    QSignalSpy completed;
};

TEST_F(BrowserViewTest, LoadingALoopbackPageReportsAddressTitleAndFullProgress)
{
    server.add_page("/item", "<html><head><title>eBay item 1234 (Ends soon)</title></head><body>item</body></html>");
    QSignalSpy navigated(&view, &BrowserView::navigate_complete);
    QList<int> progress;
    QObject::connect(&view, &BrowserView::progress_changed, [&](int percent) { progress << percent; });
    // Escapes in the query must reach the handlers as sent.
    const QString address = server.address("/item?ebaytkn=Ag%2BxYz%3D%3D&tknexp=2009-01-01+00:00:00");

    EXPECT_EQ(load(address), "eBay item 1234 (Ends soon)");

    // navigate_complete fires once, with the exact address and a success flag of true.
    ASSERT_EQ(navigated.size(), 1);
    EXPECT_EQ(navigated[0][0].toString(), address);
    EXPECT_TRUE(navigated[0][1].toBool());
    EXPECT_EQ(completed[0][0].toString(), address);
    EXPECT_EQ(view.location(), address);
    EXPECT_EQ(view.title(), "eBay item 1234 (Ends soon)");
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
    EXPECT_EQ(view.progress(), 100);
}

TEST_F(BrowserViewTest, APageWithoutTitleHasAnEmptyTitleNotItsAddress)
{
    server.add_page("/plain", "<html><body>no title here</body></html>");
    EXPECT_EQ(load(server.address("/plain")), "");
}

TEST_F(BrowserViewTest, BeforeNavigateCanCancelSoThePageIsNeverRequested)
{
    server.add_page("/first", "<html><head><title>First</title></head></html>");
    server.add_page("/blocked", "<html><head><title>Blocked</title></head></html>");
    ASSERT_EQ(load(server.address("/first")), "First");
    QStringList asked;
    // Connected after the first load, so only the blocked navigation is asked. Setting cancel
    // stops it before any request reaches the server.
    QObject::connect(&view, &BrowserView::before_navigate, [&](NavigationRequest& request) {
        asked << request.url.path();
        if (request.url.path() == "/blocked")
            request.cancel = true;
    });
    QSignalSpy stopped(&view, &BrowserView::load_stopped);

    view.navigate(server.address("/blocked"));
    // After the cancel, the location stays on the first page and no second document completes.
    stopped.wait(load_wait_ms);

    EXPECT_EQ(asked, QStringList{"/blocked"});
    EXPECT_FALSE(server.requests().contains("/blocked"));
    EXPECT_EQ(view.location(), server.address("/first"));
    EXPECT_EQ(completed.size(), 1);
}

TEST_F(BrowserViewTest, LocalPagesRunNoScriptsWhileWebPagesDo)
{
    server.add_page("/scripted", scripted_page);
    const QString local = write_file("/result.htm", scripted_page);

    // The same bytes give "Static" from a file and "Script ran" from the server.
    EXPECT_EQ(load(local), "Static");
    EXPECT_EQ(load(server.address("/scripted")), "Script ran");
    // Back to a local page after a web page: scripts are off again.
    EXPECT_EQ(load(local), "Static");
}

TEST_F(BrowserViewTest, AnUnreachableAddressCompletesWithTheBrowsersErrorPage)
{
    QSignalSpy navigated(&view, &BrowserView::navigate_complete);
    const QString address = QStringLiteral("http://127.0.0.1:%1/gone").arg(closed_port());

    // The title is ignored here: the address is closed, so navigate_complete reports the address
    // with a success flag of false.
    load(address);

    ASSERT_EQ(navigated.size(), 1);
    EXPECT_EQ(navigated[0][0].toString(), address);
    EXPECT_FALSE(navigated[0][1].toBool());
}

TEST_F(BrowserViewTest, ALocalPageWithoutACharsetIsReadAsUtf8AndLoadsItsRemotePictures)
{
    // Serves the picture bytes with an image/png content type so that the local page's img tag can
    // fetch them.
    server.add_page("/pic.png",
                    QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="),
                    "image/png");
    // The file is written as UTF-8 with no charset declared, so the non-ASCII character in the
    // title reads back only if the view decodes the file as UTF-8.
    const QString local = write_file("/sellitem.htm", QStringLiteral("<html><head><title>Tin robot \u00A312</title></head>"
                                                                      "<body><img src=\"%1\"></body></html>")
                                                           .arg(server.address("/pic.png"))
                                                           .toUtf8());

    EXPECT_EQ(load(local), QStringLiteral("Tin robot \u00A312"));
    EXPECT_TRUE(server.requests().contains("/pic.png"));
}

TEST_F(BrowserViewTest, ALocalPagesMetaRefreshNeverTakesTheViewToARemotePage)
{
    server.add_page("/elsewhere", scripted_page);
    const QString local = write_file("/preview.htm", QStringLiteral("<html><head><title>Preview</title>"
                                                                     "<meta http-equiv=\"refresh\" content=\"0;url=%1\">"
                                                                     "</head><body>Tin robot</body></html>")
                                                          .arg(server.address("/elsewhere"))
                                                          .toUtf8());

    EXPECT_EQ(load(local), "Preview");
    // Waits up to three seconds for the second completion that the zero-delay refresh would cause;
    // none must come.
    completed.wait(3000);

    EXPECT_FALSE(server.requests().contains("/elsewhere"));
    // The view stays on the local file, compared in fully encoded URL form.
    EXPECT_EQ(view.location(), QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded));
    EXPECT_EQ(view.title(), "Preview");
}

TEST(NavigationVerdictTest, OnlyThePageTheProgramWroteIsKeptFromLeavingByItself)
{
    const QUrl local = QUrl::fromLocalFile(QStringLiteral("/home/seller/.local/share/gavelry/preview.htm"));
    const QUrl other_local = QUrl::fromLocalFile(QStringLiteral("/home/seller/.local/share/gavelry/results.htm"));
    const QUrl remote(QStringLiteral("https://www.ebay.com/itm/123456789012"));
    const struct {
        QUrl shown;
        QUrl target;
        NavigationCause cause;
        bool main_frame;
        NavigationVerdict verdict;
    } cases[] = {
        {local, remote, NavigationCause::page, true, NavigationVerdict::refuse},
        {local, remote, NavigationCause::link, true, NavigationVerdict::open_outside},
        {local, remote, NavigationCause::program, true, NavigationVerdict::allow},
        {local, other_local, NavigationCause::link, true, NavigationVerdict::allow},
        {local, remote, NavigationCause::page, false, NavigationVerdict::allow},
        {remote, remote, NavigationCause::page, true, NavigationVerdict::allow},
        {remote, remote, NavigationCause::link, true, NavigationVerdict::allow},
        {QUrl(), remote, NavigationCause::program, true, NavigationVerdict::allow},
    };
    // Only a local page shown in the main frame is kept from going to a remote target. If the page
    // itself causes the move it is refused, a link opens outside, and the program's own navigation
    // is allowed. Local targets, subframes, remote pages and an empty shown URL are always
    // allowed.
    for (const auto& c : cases)
        EXPECT_EQ(judge_navigation(c.shown, c.target, c.cause, c.main_frame), c.verdict)
            << c.shown.toString().toStdString() << " -> " << c.target.toString().toStdString() << " cause "
            << int(c.cause);
}

}
