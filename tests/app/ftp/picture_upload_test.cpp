/*
 * Drives the picture page's Upload Image tool against a local TLS FTP peer and checks what reaches
 * the server. The clicked picture arrives byte for byte under its name box's name. A scan arrives
 * as acquiredimage.jpg, with a Yes/No question before an existing copy is replaced. Nothing is
 * sent for a missing file or for a name that holds a folder. upload_image queues each test's steps
 * to run inside the modal upload window, where button 1 is pressed before button 3; the test then
 * reads the window's status, the peer's command log and the stored settings.
 */
#include "app/ftp_commands.h"

#include "core/account_secrets.h"
#include "lister/upload/upload_window.h"
#include "lister_pictures/picture_fixture.h"
#include "lister_pictures/sane_config.h"
#include "support/ftp_peer.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>
#include <QTimer>

using namespace gavelry;

namespace {

const QString user = QStringLiteral("uploader");
// Holds ':', '@' and ';', so the login only succeeds if the password reaches the peer whole.
const QString password = QStringLiteral("Tr1cky:p@ss;wd");
// A nested path, which SetUp creates on the peer before any upload.
const QString folder = QStringLiteral("catalogue/2031");

// "Image (F5)", slot 0 clicked, "Upload Image": the upload window over the
// picture page, with the program's FTP wiring.
class PictureUpload : public ::testing::Test {
protected:
    // The CA file must be set before the window connects, so TLS can be checked against the peer.
    // Slot 0 is stored as w.front, and clicking it puts "lot17 front.jpg", with its space, into
    // the name box the upload uses.
    void SetUp() override
    {
        ASSERT_TRUE(peer.failure().isEmpty()) << peer.failure().toStdString();
        peer.make_folder(folder);
        w.book.settings.set(core::setting::ftp_ca_file, peer.ca_file());
        ftp.serve_picture_toolbar(w.pictures);
        w.store(QStringLiteral("seller"), QStringLiteral("pic_location"), w.front);
        w.open();
        w.click(0);
        ASSERT_EQ(w.box("pic_name_txt_0"), QStringLiteral("lot17 front.jpg"));
    }

    // "Upload Image"; `in_window` runs while the modal window is up.
    void upload_image(std::function<void(lister::UploadWindow&)> in_window)
    {
        // Queued before w.tool(4), because tool(4) does not return while the modal window is up.
        // The zero-delay timer fires from the window's own event loop. A failing ASSERT here
        // leaves only the lambda, skipping in_window and the button press.
        QTimer::singleShot(0, [this, in_window] {
            lister::UploadWindow* window = ftp.upload().window();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->isVisible());
            in_window(*window);
            // If in_window left the window shown, button 4 is triggered on it before control goes
            // back to tool(4).
            if (ftp.upload().window() && ftp.upload().window()->isVisible())
                ftp.upload().window()->button(4).trigger();
        });
        w.tool(4);
    }

    static void type(lister::UploadWindow& window, const QString& address, const QString& directory)
    {
        // Fills ftpvalues_0 to ftpvalues_4 in order. Box 3 is cleared and left empty; the others
        // are typed with key events, not set with setText.
        const QString values[] = {address, user, password, QString(), directory};
        for (int i = 0; i < 5; ++i) {
            auto* box = window.findChild<QLineEdit*>(QStringLiteral("ftpvalues_%1").arg(i));
            box->clear();
            QTest::keyClicks(box, values[i]);
        }
    }

    test::FtpPeer peer{test::FtpPeer::Security::Tls, user, password};
    test::PictureWindow w;
    app::FtpCommands ftp{w.ctx(), w.window, w.accounts};
};

TEST_F(PictureUpload, TheClickedPictureLandsInTheFolderByteForByte)
{
    QStringList statuses;
    upload_image([&](lister::UploadWindow& window) {
        type(window, peer.address(), folder);
        window.button(1).trigger();
        statuses << window.status();
        window.button(3).trigger();
        statuses << window.status();
        // The trace must never show the PASS command, so the password stays out of the window's
        // list.
        for (int i = 0; i < window.listTrace().count(); ++i)
            EXPECT_FALSE(window.listTrace().item(i)->text().contains(QLatin1String("PASS")));
    });
    EXPECT_EQ(statuses, (QStringList{"No Errors", "No Errors"}));
    QFile local(w.front);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(peer.file(folder + QStringLiteral("/lot17 front.jpg")), local.readAll());
    // The session was ended with QUIT.
    EXPECT_TRUE(peer.commands(QStringLiteral("QUIT")).contains(QStringLiteral("QUIT")));
    // The password is kept as an account secret for test::quayside, and the setup table's
    // ftplogonpass stays null. The directory, by contrast, is stored in plain form.
    EXPECT_EQ(core::read_account_secret(w.ctx(), test::quayside, core::AccountSecret::ftp_password), password);
    EXPECT_TRUE(w.stored(QStringLiteral("setup"), QStringLiteral("ftplogonpass")).isNull());
    EXPECT_EQ(w.stored(QStringLiteral("setup"), QStringLiteral("ftpdirectory")).toString(), folder);
}

// Slot 4 holds a picture already on the web server, which a live listing
// shows. A scan, then Upload Image: the scan goes under its own name,
// acquiredimage.jpg, as the name box says, and the server's picture stays.
// Uploaded again, the scan's own file is replaced only on Yes.
TEST_F(PictureUpload, AScanGoesUnderItsOwnNameAndNeverOverTheClickedPicture)
{
    const test::SaneConfig sane("test\n");
    // Holds non-ASCII letters, '#', '&', '%' and a space, all of which the FTP names must carry
    // unchanged.
    const QString uploaded_name = QStringLiteral("Gr\u00f6\u00dfe #1 & 50%.JPG");
    const QString uploaded = w.book.folder() + QStringLiteral("/pics/") + uploaded_name;
    test::PictureWindow::make_jpeg(uploaded, 64, 48);
    const QByteArray live = "the picture a live listing shows";
    peer.put_file(folder + QLatin1Char('/') + uploaded_name, live);
    w.store(QStringLiteral("seller"), QStringLiteral("pic_location3"), uploaded);
    w.open();
    // click(3) picks the fourth slot, and its picture fills name box 0.
    w.click(3);
    ASSERT_EQ(w.box("pic_name_txt_0"), uploaded_name);

    // Tool 2 scans into acquiredimage.jpg in the book folder and points the image and name boxes
    // at it without asking anything.
    w.tool(2);
    ASSERT_TRUE(w.prompter().shown.empty()) << w.prompter().shown[0].text.toStdString();
    const QString scan = w.book.folder() + QStringLiteral("/acquiredimage.jpg");
    ASSERT_TRUE(QFileInfo::exists(scan));
    EXPECT_EQ(w.box("image_loc_txt_0"), scan);
    EXPECT_EQ(w.box("pic_name_txt_0"), QStringLiteral("acquiredimage.jpg"));

    QStringList statuses;
    upload_image([&](lister::UploadWindow& window) {
        type(window, peer.address(), folder);
        window.button(1).trigger();
        window.button(3).trigger();
        statuses << window.status();
    });
    EXPECT_EQ(statuses, QStringList{"No Errors"});
    EXPECT_TRUE(w.prompter().shown.empty()) << "no file of that name yet";
    QFile local(scan);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    const QByteArray scanned = local.readAll();
    EXPECT_EQ(peer.file(folder + QStringLiteral("/acquiredimage.jpg")), scanned);
    EXPECT_EQ(peer.file(folder + QLatin1Char('/') + uploaded_name), live);
    QStringList stored_names;
    for (const QString& c : peer.commands(QStringLiteral("QUIT")))
        if (c.startsWith(QLatin1String("STOR")))
            stored_names << c;
    // The only STOR sent was for the scan; the server's copy of the clicked picture got no command
    // at all.
    EXPECT_EQ(stored_names, QStringList{"STOR acquiredimage.jpg"});

    // The next scan, uploaded: the server's acquiredimage.jpg is asked about, and No keeps it.
    w.tool(2);
    w.prompter().answers = {core::PromptAnswer::No};
    statuses.clear();
    // type() is not called: the address, login and folder from the first upload are still in
    // effect when button 1 connects.
    upload_image([&](lister::UploadWindow& window) {
        window.button(1).trigger();
        window.button(3).trigger();
        statuses << window.status();
    });
    ASSERT_EQ(w.prompter().shown.size(), 1u);
    EXPECT_EQ(w.prompter().shown[0].text, QStringLiteral("A file named acquiredimage.jpg is already on the server. Replace it?"));
    EXPECT_EQ(w.prompter().shown[0].buttons, core::PromptButtons::YesNoDefaultNo);
    EXPECT_EQ(statuses, QStringList{"Not uploaded: acquiredimage.jpg on the server was kept."});
    int stors = 0;
    // The peer's log covers both sessions, so one STOR means the first upload's and none after No.
    for (const QString& c : peer.commands(QStringLiteral("QUIT")))
        stors += c.startsWith(QLatin1String("STOR")) ? 1 : 0;
    EXPECT_EQ(stors, 1) << "nothing sent after No";
    // The server keeps the first scan's bytes.
    EXPECT_EQ(peer.file(folder + QStringLiteral("/acquiredimage.jpg")), scanned);
    EXPECT_EQ(peer.file(folder + QLatin1Char('/') + uploaded_name), live);
}

// A picture that is not on the disk (the slot's image deleted, or its file
// gone since it was chosen) is refused before any question and before the
// server is asked anything, though a file of that name is there.
TEST_F(PictureUpload, AMissingPictureIsRefusedBeforeAnyQuestionOrRequest)
{
    enum class Missing { file_gone, image_deleted };
    // Each pass puts the live file back on the peer and clears earlier prompts, so both causes are
    // checked against a server file of that name.
    for (const Missing missing : {Missing::file_gone, Missing::image_deleted}) {
        SCOPED_TRACE(missing == Missing::image_deleted ? "Delete Image" : "file gone");
        const QByteArray live = "the picture a live listing shows";
        peer.put_file(folder + QStringLiteral("/lot17 front.jpg"), live);
        if (missing == Missing::image_deleted)
            w.tool(6);
        else
            ASSERT_TRUE(QFile::remove(w.front));
        w.prompter().shown.clear();
        QString status;
        QStringList asked_on_upload;
        upload_image([&](lister::UploadWindow& window) {
            type(window, peer.address(), folder);
            window.button(1).trigger();
            ASSERT_EQ(window.status(), QStringLiteral("No Errors"));
            // Counts the commands logged after connecting, so that only those sent for button 3
            // are kept in asked_on_upload, and that list must be empty.
            const qsizetype connected = peer.commands().size();
            window.button(3).trigger();
            status = window.status();
            asked_on_upload = peer.commands().mid(connected);
        });
        EXPECT_EQ(status, QStringLiteral("Could not open file"));
        EXPECT_TRUE(w.prompter().shown.empty()) << w.prompter().shown[0].text.toStdString();
        EXPECT_TRUE(asked_on_upload.isEmpty()) << asked_on_upload.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(peer.file(folder + QStringLiteral("/lot17 front.jpg")), live);
    }
}

TEST_F(PictureUpload, ANameBoxWithAFolderIsRefused)
{
    // A name that leads up out of the folder gets the same refusal as a missing file, and no STOR
    // is ever sent.
    w.w<QLineEdit>(QStringLiteral("pic_name_txt_0")).setText(QStringLiteral("../up.jpg"));
    QString status;
    upload_image([&](lister::UploadWindow& window) {
        type(window, peer.address(), folder);
        window.button(1).trigger();
        window.button(3).trigger();
        status = window.status();
    });
    EXPECT_EQ(status, QStringLiteral("Could not open file"));
    for (const QString& c : peer.commands(QStringLiteral("QUIT")))
        EXPECT_FALSE(c.startsWith(QLatin1String("STOR"))) << c.toStdString();
}

}
