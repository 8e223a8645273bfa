/*
 * Drives the FTP upload window end to end against a local FtpPeer server. The fixture makes a
 * temporary book whose setup row carries the account, writes a picture file into it, and builds an
 * FtpClient, a DataControl over that row and an UploadWiring under a main window. Tests type into
 * the five ftpvalues boxes and trigger buttons 1 to 4 (Connect, Disconnect, Upload File, Exit).
 * They then check the status text, the enabled buttons, the trace list, the files and commands the
 * peer saw, and what went into the setup row and the account secrets. start_program rebuilds those
 * parts over the same book, as a restart would.
 */
#include "lister/upload/upload_window.h"
#include "lister/upload/upload_wiring.h"

#include "core/account_secrets.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/net/ftp_client.h"
#include "support/ftp_peer.h"
#include "support/temp_book.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <memory>

using namespace gavelry;
using lister::UploadWindow;
using lister::UploadWiring;
using test::FtpPeer;

namespace {

// Shared by every test; the picture name contains a space, which must reach the server path
// unchanged.
const QString account = QStringLiteral("quayside_prints");
const QString user = QStringLiteral("uploader");
const QString password = QStringLiteral("Tr1cky:p@ss;wd");
const QString folder = QStringLiteral("catalogue/2031");
const QString picture_name = QStringLiteral("lot17 front.jpg");

// Four header bytes followed by 50000 bytes of i*13 % 251, which includes zero and high byte
// values, so a truncated or altered transfer shows up as a mismatch.
QByteArray picture_bytes()
{
    QByteArray b("\xff\xd8\xff\xe0", 4);
    for (int i = 0; i < 50000; ++i)
        b.append(char(i * 13 % 251));
    return b;
}

// The program's pieces around the upload window: a book with the account,
// its setup row, the FTP connection and the wiring under a main window.
class UploadTest : public ::testing::Test {
protected:
    // TLS unless a subclass asks otherwise, as PlainUploadTest does; the peer accepts the same
    // user and password that type_values enters.
    explicit UploadTest(FtpPeer::Security security = FtpPeer::Security::Tls) : peer(security, user, password) {}

    // The peer must have started cleanly and the folder must exist before any connect; the setup
    // row gets the account's Userid so the DataControl filter in start_program finds it.
    void SetUp() override
    {
        ASSERT_TRUE(peer.failure().isEmpty()) << peer.failure().toStdString();
        peer.make_folder(folder);
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?"), {account});
        book.settings.set(core::setting::ftp_ca_file, peer.ca_file());
        QFile f(book.folder() + QLatin1Char('/') + picture_name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(picture_bytes());
        picture_path = f.fileName();
        start_program();
    }

    // A fresh start of the program's parts over the same book and store.
    void start_program()
    {
        // The old wiring is destroyed first, while the FtpClient and DataControl it was given
        // still exist; only then are those replaced.
        wiring.reset();
        main_window = std::make_unique<QWidget>();
        ftp = std::make_unique<net::FtpClient>();
        setup_row = std::make_unique<db::DataControl>(book.db());
        // The row is filtered by account, so stored() and the window read and write the same row.
        setup_row->set_record_source(QStringLiteral("setup"), {QStringLiteral("Userid = ?"), {account}});
        setup_row->refresh();
        wiring = std::make_unique<UploadWiring>(book.context(), *setup_row, *ftp, main_window.get());
    }

    // Shows the window for the fixture's picture file under an upload name that may differ from
    // the file's own name.
    UploadWindow& open(const QString& name = picture_name) { return wiring->show_upload_window(picture_path, name); }

    // The boxes are found by object name ftpvalues_0 to ftpvalues_4: host, login, password,
    // account and directory, matching the Label1_0 to Label1_4 captions.
    QLineEdit& box(int i) { return *wiring->window()->findChild<QLineEdit*>(QStringLiteral("ftpvalues_%1").arg(i)); }

    // Each box is cleared and then filled with key clicks, so the window receives edits as it
    // would from typing; the account box stays empty.
    void type_values(const QString& directory)
    {
        const QString values[] = {peer.address(), user, password, QString(), directory};
        for (int i = 0; i < 5; ++i) {
            box(i).clear();
            QTest::keyClicks(&box(i), values[i]);
        }
    }

    // Triggers the button's action, which runs its handler without the window having to be
    // visible.
    void click(int button) { wiring->window()->button(button).trigger(); }
    QString status() { return wiring->window()->status(); }
    // Connect, Disconnect, Upload File, Exit enabled?
    std::vector<bool> buttons()
    {
        std::vector<bool> out;
        for (int b = 1; b <= 4; ++b)
            out.push_back(wiring->window()->button(b).isEnabled());
        return out;
    }
    QStringList trace()
    {
        QStringList lines;
        for (int i = 0; i < wiring->window()->listTrace().count(); ++i)
            lines << wiring->window()->listTrace().item(i)->text();
        return lines;
    }
    // The column name is spliced into the query text, while the account is bound as a value.
    QVariant stored(const QString& field)
    {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM setup WHERE Userid = ?").arg(field), {account});
    }
    // True when the peer never received a STOR command, so no upload was started.
    bool no_stor() const
    {
        for (const QString& c : peer.commands())
            if (c.startsWith(QLatin1String("STOR")))
                return false;
        return true;
    }

    // Before connecting only Connect and Exit are enabled; once connected, every button except
    // Connect is.
    const std::vector<bool> not_connected{true, false, false, true};
    const std::vector<bool> connected{false, true, true, true};

    // Declaration order sets teardown order: wiring goes first, then setup_row, ftp and
    // main_window, and the peer and book last, so nothing outlives what it refers to.
    FtpPeer peer;
    test::TempBook book;
    QString picture_path;
    std::unique_ptr<QWidget> main_window;
    std::unique_ptr<net::FtpClient> ftp;
    std::unique_ptr<db::DataControl> setup_row;
    std::unique_ptr<UploadWiring> wiring;
};

// The full path: the upload arrives byte for byte, no trace line shows a PASS command or the
// password, and Exit ends the session with QUIT. The connection values are saved in the setup row,
// ftplogonpass stays null, and the password goes only to the account secret store.
TEST_F(UploadTest, ConnectUploadExitKeepsThePasswordInTheStoreOnly)
{
    UploadWindow& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Upload Image"));
    EXPECT_EQ(buttons(), not_connected);
    EXPECT_EQ(status(), QString());
    type_values(folder);

    click(1);
    EXPECT_EQ(status(), QStringLiteral("No Errors")) << trace().join('\n').toStdString();
    EXPECT_EQ(buttons(), connected);

    click(3);
    EXPECT_EQ(status(), QStringLiteral("No Errors")) << trace().join('\n').toStdString();
    EXPECT_EQ(peer.file(folder + QLatin1Char('/') + picture_name), picture_bytes());
    for (const QString& line : trace()) {
        EXPECT_FALSE(line.contains(QLatin1String("PASS"))) << line.toStdString();
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
    }
    EXPECT_TRUE(trace().contains(QStringLiteral("done event fired")));
    // The last trace line is the selected one.
    EXPECT_EQ(w.listTrace().currentRow(), w.listTrace().count() - 1);

    click(4);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(ftp->connected());
    EXPECT_TRUE(peer.commands(QStringLiteral("QUIT")).contains(QStringLiteral("QUIT")));
    EXPECT_EQ(stored(QStringLiteral("ftphost")).toString(), peer.address());
    EXPECT_EQ(stored(QStringLiteral("ftplogonname")).toString(), user);
    EXPECT_EQ(stored(QStringLiteral("ftpaccount")).toString(), QString());
    EXPECT_EQ(stored(QStringLiteral("ftpdirectory")).toString(), folder);
    EXPECT_TRUE(stored(QStringLiteral("ftplogonpass")).isNull());
    EXPECT_EQ(core::read_account_secret(book.context(), account, core::AccountSecret::ftp_password), password);

    // A restart shows the stored values, the password masked.
    start_program();
    open();
    EXPECT_EQ(box(0).text(), peer.address());
    EXPECT_EQ(box(2).text(), password);
    EXPECT_EQ(box(2).echoMode(), QLineEdit::Password);
    EXPECT_EQ(box(4).text(), folder);
}

// A directory that cannot be entered on Connect reports the client's error number and leaves the
// not-connected buttons.
TEST_F(UploadTest, AMissingDirectoryLeavesTheButtonsNotConnected)
{
    open();
    type_values(QStringLiteral("missing/dir"));
    click(1);
    EXPECT_EQ(status(), QStringLiteral("Unspecified Error Number: 20550"));
    EXPECT_EQ(buttons(), not_connected);
    // The session it opened is closed: Connect, once the folder is right,
    // connects rather than saying "Already connected to server."
    EXPECT_FALSE(ftp->connected());
    EXPECT_TRUE(peer.commands(QStringLiteral("QUIT")).contains(QStringLiteral("QUIT")));
    box(4).clear();
    QTest::keyClicks(&box(4), folder);
    click(1);
    EXPECT_EQ(status(), QStringLiteral("No Errors")) << trace().join('\n').toStdString();
    EXPECT_EQ(buttons(), connected);
    click(3);
    EXPECT_EQ(peer.file(folder + QLatin1Char('/') + picture_name), picture_bytes());
}

// A file of the picture's name already on the server is replaced only when
// the seller says so; Return (the default) keeps it.
TEST_F(UploadTest, AFileOfThatNameOnTheServerIsReplacedOnlyOnYes)
{
    // A file already sits on the server under the upload name; the prompter's queued answer
    // decides whether it is replaced.
    const QByteArray live = "the picture a live listing shows";
    peer.put_file(folder + QLatin1Char('/') + picture_name, live);
    open();
    type_values(folder);
    click(1);
    ASSERT_EQ(status(), QStringLiteral("No Errors")) << trace().join('\n').toStdString();

    // The queued answers are consumed in order. No must send no STOR, leave the server's file as
    // it was, report that it was kept, and keep the session connected.
    book.prompter.answers = {core::PromptAnswer::No};
    click(3);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].text,
              QStringLiteral("A file named lot17 front.jpg is already on the server. Replace it?"));
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Upload Image"));
    EXPECT_EQ(book.prompter.shown[0].buttons, core::PromptButtons::YesNoDefaultNo);
    EXPECT_TRUE(no_stor());
    EXPECT_EQ(peer.file(folder + QLatin1Char('/') + picture_name), live);
    EXPECT_EQ(status(), QStringLiteral("Not uploaded: lot17 front.jpg on the server was kept."));
    EXPECT_EQ(buttons(), connected);

    book.prompter.answers = {core::PromptAnswer::Yes};
    click(3);
    EXPECT_EQ(book.prompter.shown.size(), 2u);
    EXPECT_EQ(status(), QStringLiteral("No Errors")) << trace().join('\n').toStdString();
    EXPECT_EQ(peer.file(folder + QLatin1Char('/') + picture_name), picture_bytes());

    // A name the server does not hold goes without a question.
    book.prompter.shown.clear();
    // Only the upload name changes; a name the server lacks is uploaded without asking.
    wiring->window()->rules().set_picture(picture_path, QStringLiteral("lot17 front (2).jpg"));
    click(3);
    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_EQ(peer.file(folder + QStringLiteral("/lot17 front (2).jpg")), picture_bytes());
}

// A CA file from a different authority must stop Connect with a "Certificate refused" status, at
// least one Async Error trace line and the not-connected buttons.
TEST_F(UploadTest, ACertificateFromAnotherAuthorityIsNeverNoErrors)
{
    book.settings.set(core::setting::ftp_ca_file, peer.other_ca_file());
    open();
    type_values(folder);
    click(1);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Certificate refused: "))) << status().toStdString();
    // The whole reason is on screen, not cut at the window's edge.
    auto* line = wiring->window()->findChild<QLabel*>(QStringLiteral("StatusBar1"));
    ASSERT_NE(line, nullptr);
    // The window is shown and events are processed so the label gets real geometry; the wrapped
    // reason must then fit the label's contents in both height and width.
    wiring->window()->show();
    QApplication::processEvents();
    EXPECT_EQ(line->text(), status());
    EXPECT_LE(line->geometry().right(), wiring->window()->width());
    const QRect needed = line->fontMetrics().boundingRect(line->contentsRect(), Qt::TextWordWrap, line->text());
    EXPECT_LE(needed.height(), line->contentsRect().height()) << status().toStdString();
    EXPECT_LE(needed.width(), line->contentsRect().width()) << status().toStdString();
    wiring->window()->hide();
    EXPECT_EQ(buttons(), not_connected);
    EXPECT_TRUE(trace().filter(QStringLiteral("Async Error: ")).size() > 0) << trace().join('\n').toStdString();
}

// A name with a parent reference or a slash is refused at Upload, after a successful Connect, with
// no STOR sent; Exit closes each round's window before the next.
TEST_F(UploadTest, UnsafeNamesAreRefusedBeforeAnythingIsSent)
{
    for (const QString& name : {QStringLiteral("../up.jpg"), QStringLiteral("a/b.jpg")}) {
        open(name);
        type_values(folder);
        click(1);
        ASSERT_EQ(status(), QStringLiteral("No Errors"));
        click(3);
        EXPECT_EQ(status(), QStringLiteral("Could not open file")) << name.toStdString();
        click(4);
    }
    peer.commands(QStringLiteral("QUIT"));
    EXPECT_TRUE(no_stor()) << peer.commands().join('|').toStdString();
}

// A pipe would hold the window until a writer came, /dev/zero would never
// end: neither is sent, nor a folder.
TEST_F(UploadTest, OnlyARegularFileIsSent)
{
    // A named pipe in the book folder, /dev/zero and a folder each serve as a path that is not a
    // regular file; picture_path is replaced before each open so the window uses it.
    const QString fifo = book.folder() + QStringLiteral("/camera-pipe.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), book.folder()}) {
        picture_path = path;
        open(QStringLiteral("lamp-front.jpg"));
        type_values(folder);
        click(1);
        ASSERT_EQ(status(), QStringLiteral("No Errors"));
        click(3);
        EXPECT_EQ(status(), QStringLiteral("Only a regular file can be uploaded, not a folder, device or pipe"))
            << path.toStdString();
        click(4);
    }
    peer.commands(QStringLiteral("QUIT"));
    EXPECT_TRUE(no_stor()) << peer.commands().join('|').toStdString();
}

// An empty path, with an empty name, must fail at Upload as a file that cannot be opened.
TEST_F(UploadTest, AnEmptyPathBoxCannotBeOpened)
{
    UploadWindow& w = wiring->show_upload_window(QString(), QString());
    type_values(folder);
    click(1);
    click(3);
    EXPECT_EQ(w.status(), QStringLiteral("Could not open file"));
    EXPECT_TRUE(no_stor());
}

// The close box schedules the window for deletion, which the DeferredDelete flush carries out, and
// it saves neither the row nor the secret. The FTP session stays open, so a new window starts not
// connected with an empty trace, and Connect reports the existing session until Exit sends QUIT.
TEST_F(UploadTest, TheCloseBoxSavesNothingAndExitLaterEndsTheConnection)
{
    open();
    type_values(folder);
    click(1);
    ASSERT_EQ(buttons(), connected);
    wiring->window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wiring->window(), nullptr);
    EXPECT_TRUE(ftp->connected());
    EXPECT_TRUE(stored(QStringLiteral("ftphost")).isNull());
    EXPECT_FALSE(core::read_account_secret(book.context(), account, core::AccountSecret::ftp_password));

    open();
    EXPECT_EQ(buttons(), not_connected);
    EXPECT_TRUE(trace().isEmpty());
    type_values(folder);
    click(1);
    EXPECT_EQ(status(), QStringLiteral("Already connected to server."));
    click(4);
    EXPECT_FALSE(ftp->connected());
    EXPECT_TRUE(peer.commands(QStringLiteral("QUIT")).contains(QStringLiteral("QUIT")));
}

TEST_F(UploadTest, TheModalShowingEndsWithExitAndKeepsTheWindow)
{
    // The modal showing blocks, so the checks and Exit run from a zero-delay timer inside its
    // event loop; once it returns, the window object still exists but is hidden.
    QTimer::singleShot(0, [this] {
        ASSERT_NE(wiring->window(), nullptr);
        EXPECT_TRUE(wiring->window()->isModal() || wiring->window()->windowModality() != Qt::NonModal);
        click(4);
    });
    wiring->open_upload_window(picture_path);
    ASSERT_NE(wiring->window(), nullptr);
    EXPECT_FALSE(wiring->window()->isVisible());
    EXPECT_EQ(status(), QStringLiteral("No Errors"));
    EXPECT_TRUE(trace().contains(QStringLiteral("done event fired")));
}

// Disconnect saves the values as Exit does, as the stored directory shows, and returns the buttons
// to not connected.
TEST_F(UploadTest, DisconnectSavesAndShowsNotConnected)
{
    open();
    type_values(folder);
    click(1);
    click(2);
    EXPECT_EQ(status(), QStringLiteral("No Errors"));
    EXPECT_EQ(buttons(), not_connected);
    EXPECT_EQ(stored(QStringLiteral("ftpdirectory")).toString(), folder);
}

// A password held in the setup row's own column fills the box; Exit moves it to the secret store
// and sets the column to null.
TEST_F(UploadTest, AnOlderBooksRowPasswordIsShownUntilSaved)
{
    book.db().execute(QStringLiteral("UPDATE setup SET ftplogonpass = ? WHERE Userid = ?"), {QStringLiteral("old secret"), account});
    start_program();
    open();
    EXPECT_EQ(box(2).text(), QStringLiteral("old secret"));
    click(4);
    EXPECT_TRUE(stored(QStringLiteral("ftplogonpass")).isNull());
    EXPECT_EQ(core::read_account_secret(book.context(), account, core::AccountSecret::ftp_password), QStringLiteral("old secret"));
}

class PlainUploadTest : public UploadTest {
protected:
    // Runs the same fixture against a server without TLS.
    PlainUploadTest() : UploadTest(FtpPeer::Security::Plain) {}
};

// Without the tick, Connect fails with "TLS refused", shows the not-connected buttons, and the
// peer logs no masked PASS. Once ticked, the upload goes through, Exit stores the tick per account
// as "1", and a restart shows it ticked again.
TEST_F(PlainUploadTest, IsRefusedUnlessTheAccountAllowsIt)
{
    UploadWindow& w = open();
    auto& allow = *w.findChild<QCheckBox*>(QStringLiteral("ftpallowplain_chk"));
    EXPECT_EQ(allow.text(), QStringLiteral("Allow unencrypted FTP"));
    EXPECT_FALSE(allow.isChecked());
    type_values(folder);
    click(1);
    EXPECT_TRUE(status().startsWith(QStringLiteral("TLS refused: "))) << status().toStdString();
    EXPECT_EQ(buttons(), not_connected);
    EXPECT_FALSE(peer.commands().contains(QStringLiteral("PASS ****")));

    allow.setChecked(true);
    click(1);
    EXPECT_EQ(status(), QStringLiteral("No Errors"));
    click(3);
    EXPECT_EQ(peer.file(folder + QLatin1Char('/') + picture_name), picture_bytes());
    click(4);
    EXPECT_EQ(book.settings.get(core::setting::ftp_allow_unencrypted, account), QStringLiteral("1"));

    start_program();
    open();
    EXPECT_TRUE(wiring->window()->findChild<QCheckBox*>(QStringLiteral("ftpallowplain_chk"))->isChecked());
}

TEST_F(UploadTest, TheWindowHasItsControlsAndTips)
{
    UploadWindow& w = open();
    const char* captions[] = {"Connect", "Disconnect", "Upload File", "Exit"};
    const char* tips[] = {"Connect to FTP/Webserver", "Disconnect from FTP/Webserver", "Post file to Webserver",
                          "Disconnect from FTP/Webserver and Exit Screen"};
    for (int b = 1; b <= 4; ++b) {
        EXPECT_EQ(w.button(b).text(), QString::fromLatin1(captions[b - 1]));
        EXPECT_EQ(w.button(b).toolTip(), QString::fromLatin1(tips[b - 1]));
    }
    const char* labels[] = {"Site Address", "Login Name", "Password", "Account", "Default Login Directory"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label1_%1").arg(i))->text(), QString::fromLatin1(labels[i]));
    // The trace list uses a fixed-pitch font.
    EXPECT_TRUE(QFontInfo(w.listTrace().font()).fixedPitch());
    EXPECT_NE(w.findChild<QWidget*>(QStringLiteral("StatusBar1")), nullptr);
    EXPECT_NE(w.findChild<QWidget*>(QStringLiteral("SSFrame1")), nullptr);
}

// The trace rule, on the window's own list.
struct TraceCase {
    // name is used both in the generated test names and in PrintTo output.
    const char* name;
    QString text;
    QStringList lines;
};

// Prints only the case name, so gtest does not dump the QString and QStringList members in its
// messages.
void PrintTo(const TraceCase& c, std::ostream* os)
{
    *os << c.name;
}

class FtpTrace : public UploadTest, public ::testing::WithParamInterface<TraceCase> {};

// add_ftp_trace splits text at each CRLF into list items. A trailing CRLF adds no empty item, but
// an empty piece between two breaks does, and empty text gives one empty item; the last item is
// selected.
TEST_P(FtpTrace, EachCrLfPieceIsALineAndTheLastIsSelected)
{
    UploadWindow& w = open();
    lister::add_ftp_trace(w, GetParam().text);
    EXPECT_EQ(trace(), GetParam().lines);
    EXPECT_EQ(w.listTrace().currentRow(), w.listTrace().count() - 1);
}

INSTANTIATE_TEST_SUITE_P(Table, FtpTrace,
                         ::testing::Values(TraceCase{"two_pieces_and_an_empty_one", "a\r\n\r\nb\r\n", {"a", "", "b"}},
                                           TraceCase{"no_line_break", "x", {"x"}},
                                           TraceCase{"empty_text", "", {""}},
                                           TraceCase{"rest_after_the_last_break", "a\r\nb", {"a", "b"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list keeps at most 101 lines: entries 0 to 100 all stay, and the next entry drops the
// oldest, leaving 1 to 101.
TEST_F(UploadTest, TheTraceSettlesAt101Lines)
{
    UploadWindow& w = open();
    for (int i = 0; i < 100; ++i)
        lister::add_ftp_trace(w, QString::number(i));
    lister::add_ftp_trace(w, QStringLiteral("100"));
    EXPECT_EQ(w.listTrace().count(), 101);
    EXPECT_EQ(trace().first(), QStringLiteral("0"));
    lister::add_ftp_trace(w, QStringLiteral("101"));
    EXPECT_EQ(w.listTrace().count(), 101);
    EXPECT_EQ(trace().first(), QStringLiteral("1"));
}

// Error and Done events that arrive with no window create one, hidden, and trace into it. Code
// 11001 is written after "Async Error: " with a space, whereas -3 appears as "Async Error:-3" with
// its sign directly after the colon.
TEST_F(UploadTest, EventsMakeTheWindowHiddenAndAreTraced)
{
    ASSERT_EQ(wiring->window(), nullptr);
    wiring->mFTP1_Error(11001, QStringLiteral("Could not resolve host: nowhere"));
    ASSERT_NE(wiring->window(), nullptr);
    EXPECT_FALSE(wiring->window()->isVisible());
    wiring->mFTP1_Error(-3, QStringLiteral("odd"));
    wiring->mFTP1_Done();
    EXPECT_EQ(trace(), (QStringList{"Async Error: 11001 Could not resolve host: nowhere", "Async Error:-3 odd", "done event fired"}));
}

}
