#include "app/ftp_commands.h"

#include "core/account_secrets.h"
#include "lister/upload/upload_window.h"
#include "lister_pictures/picture_fixture.h"
#include "support/ftp_peer.h"

#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTimer>

using namespace gavelry;

namespace {

const QString user = QStringLiteral("uploader");
const QString password = QStringLiteral("Tr1cky:p@ss;wd");
const QString folder = QStringLiteral("catalogue/2031");

// "Image (F5)", slot 0 clicked, "Upload Image": the upload window over the
// picture page, with the program's FTP wiring.
class PictureUpload : public ::testing::Test {
protected:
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
        QTimer::singleShot(0, [this, in_window] {
            lister::UploadWindow* window = ftp.upload().window();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->isVisible());
            in_window(*window);
            if (ftp.upload().window() && ftp.upload().window()->isVisible())
                ftp.upload().window()->button(4).trigger();
        });
        w.tool(4);
    }

    static void type(lister::UploadWindow& window, const QString& address, const QString& directory)
    {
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
        for (int i = 0; i < window.listTrace().count(); ++i)
            EXPECT_FALSE(window.listTrace().item(i)->text().contains(QLatin1String("PASS")));
    });
    EXPECT_EQ(statuses, (QStringList{"No Errors", "No Errors"}));
    QFile local(w.front);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(peer.file(folder + QStringLiteral("/lot17 front.jpg")), local.readAll());
    EXPECT_TRUE(peer.commands(QStringLiteral("QUIT")).contains(QStringLiteral("QUIT")));
    EXPECT_EQ(core::read_account_secret(w.ctx(), test::quayside, core::AccountSecret::ftp_password), password);
    EXPECT_TRUE(w.stored(QStringLiteral("setup"), QStringLiteral("ftplogonpass")).isNull());
    EXPECT_EQ(w.stored(QStringLiteral("setup"), QStringLiteral("ftpdirectory")).toString(), folder);
}

TEST_F(PictureUpload, ANameBoxWithAFolderIsRefused)
{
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
