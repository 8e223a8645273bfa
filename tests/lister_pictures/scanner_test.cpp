#include "picture_fixture.h"

#include "lister/pictures/scanner.h"
#include "sane_config.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QInputDialog>
#include <QTimer>
#include <QImageReader>
#include <QTemporaryDir>

using namespace gavelry;
using gavelry::test::PictureWindow;
using gavelry::test::SaneConfig;

namespace {

class ScannerTest : public ::testing::Test, public PictureWindow {
protected:
    QString acquired() { return book.folder() + "/acquiredimage.jpg"; }
    QString everything() { return dump("seller") + dump("Bidder") + dump("setup"); }
};

TEST(SaneScanner, ListsTheTestBackendsDevicesWithVendorAndModel)
{
    const SaneConfig config("test\n");
    QStringList names, captions;
    for (const lister::ScanSource& s : lister::make_sane_scanner()->sources()) {
        names << s.name;
        captions << s.caption();
    }
    EXPECT_EQ(names, (QStringList{"test:0", "test:1"}));
    EXPECT_EQ(captions, (QStringList{"Noname frontend-tester virtual device (test:0)", "Noname frontend-tester virtual device (test:1)"}));
    EXPECT_EQ((lister::ScanSource{"v4l:/dev/video0", {}, {}, {}}.caption()), "v4l:/dev/video0");
}

TEST(SaneScanner, AnUnknownDeviceIsAScanError)
{
    const SaneConfig config("test\n");
    EXPECT_THROW(lister::make_sane_scanner()->acquire("nosuch:9"), lister::ScanError);
}

TEST_F(ScannerTest, SelectSourceThenAcquireWritesAColourJpegAndNamesIt)
{
    const SaneConfig config("test\n");
    store("seller", "pic_location", front);
    open();
    click(0);
    QStringList offered;
    pictures.toolbar().set_source_picker([&](const std::vector<lister::ScanSource>& sources, const QString&) -> std::optional<QString> {
        for (const lister::ScanSource& s : sources)
            offered << s.name;
        return QStringLiteral("test:1");
    });
    // The slot click put its address in the bound box; a command saves it,
    // so it is saved here and only the scan's own writes would show.
    save_row();
    const QString before = everything();
    tool(1);
    EXPECT_EQ(offered, (QStringList{"test:0", "test:1"}));
    EXPECT_EQ(pictures.toolbar().selected_source(), "test:1");
    tool(2);
    EXPECT_TRUE(prompter().shown.empty()) << (prompter().shown.empty() ? "" : prompter().shown[0].text.toStdString());
    QImageReader reader(acquired());
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 10);
    EXPECT_FALSE(image.allGray());
    EXPECT_EQ(box("image_loc_txt_0"), acquired());
    // The name box names the scan: an upload never sends it over the picture clicked before.
    EXPECT_EQ(box("pic_name_txt_0"), "acquiredimage.jpg");
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(slot(0).path(), front);

    // A second scan replaces the first; the path box names the same file.
    QFile::remove(acquired());
    tool(2);
    EXPECT_TRUE(QFile::exists(acquired()));
    EXPECT_EQ(box("image_loc_txt_0"), acquired());
}

// The window's own device dialog: each device by vendor, model and kind, and a
// title bar wide enough for the whole title.
TEST_F(ScannerTest, SelectSourceNamesEachDeviceAndShowsItsWholeTitle)
{
    const SaneConfig config("test\n");
    open();
    QStringList items;
    QString title;
    int width = 0, title_width = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog || !items.isEmpty())
            return;
        title = dialog->windowTitle();
        items = dialog->comboBoxItems();
        width = dialog->width();
        title_width = dialog->fontMetrics().horizontalAdvance(title + QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName());
        dialog->setTextValue(items.value(1));
        dialog->accept();
    });
    poll.start(20);
    tool(1);
    poll.stop();
    EXPECT_EQ(title, "Select Source");
    EXPECT_EQ(items, (QStringList{"Noname frontend-tester virtual device (test:0)", "Noname frontend-tester virtual device (test:1)"}));
    EXPECT_GT(width, title_width + 100);
    EXPECT_LT(width, 1366);
    EXPECT_EQ(pictures.toolbar().selected_source(), "test:1");
    EXPECT_TRUE(prompter().shown.empty());
}

TEST_F(ScannerTest, NoDeviceShowsAMessageAndTheWindowGoesOn)
{
    const SaneConfig config("");
    open();
    box("image_loc_txt_0");
    ctx().status_bar.show_status("Displaying current auction .... Image TAB View.");
    QStringList status_behind_box;
    prompter().on_message = [&] { status_behind_box << ctx().status_bar.status(); };
    tool(2);
    ASSERT_EQ(prompter().shown.size(), 1u);
    // The box does not stand over a search that has ended.
    EXPECT_EQ(status_behind_box, QStringList{"Displaying current auction .... Image TAB View."});
    EXPECT_EQ(prompter().shown[0].icon, core::PromptIcon::Information);
    EXPECT_EQ(prompter().shown[0].title, "Acquire Image");
    EXPECT_EQ(prompter().shown[0].text, "No scanner or camera was found.");
    EXPECT_FALSE(QFile::exists(acquired()));
    EXPECT_EQ(box("image_loc_txt_0"), "");
    tool(1);
    EXPECT_EQ(prompter().shown.size(), 2u);
    EXPECT_EQ(prompter().shown[1].title, "Select Source");
    // Still usable: a Browse goes through.
    files.answers = {front};
    tool(5);
    EXPECT_EQ(stored("seller", "pic_location"), front);
}

TEST_F(ScannerTest, ADeviceThatEndsItsDataEarlyGivesNoPicture)
{
    // The device announces its size, then reports the end before any line.
    // The scan waits for the device's first data where the device offers a
    // descriptor to wait on: the stop that follows then finds the backend's
    // reader thread at its write, past the set-up a stop may leave locked.
    // The picture is more than a pipe holds, so that write does not end.
    const SaneConfig config("test\n", "read-status-code \"SANE_STATUS_EOF\"\nselect-fd true\nresolution 100\n");
    try {
        lister::make_sane_scanner()->acquire("test:0");
        ADD_FAILURE() << "a picture was made from lines that never came";
    } catch (const lister::ScanError& e) {
        EXPECT_STREQ(e.what(), "The scanner sent an empty picture.");
    }
    open();
    const QString before = everything();
    tool(2);
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].title, "Acquire Image");
    EXPECT_EQ(prompter().shown[0].text, "The picture could not be scanned from test:0.\nThe scanner sent an empty picture.");
    EXPECT_FALSE(QFile::exists(acquired()));
    EXPECT_EQ(box("image_loc_txt_0"), "");
    EXPECT_EQ(everything(), before);
}

TEST_F(ScannerTest, AFolderInThePlaceOfTheScanFileShowsAMessageAndChangesNothing)
{
    const SaneConfig config("test\n");
    ASSERT_TRUE(QDir(book.folder()).mkdir("acquiredimage.jpg"));
    open();
    const QString before = everything();
    tool(2);
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].icon, core::PromptIcon::Information);
    EXPECT_TRUE(prompter().shown[0].text.contains(acquired()));
    EXPECT_EQ(box("image_loc_txt_0"), "");
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(QFileInfo(acquired()).isDir());
}

}

namespace {

TEST_F(ScannerTest, ToolbarClicksWhileTheScannerWorksAreIgnored)
{
    const SaneConfig config("test\n");
    open();
    files.answers = {front};
    int waits = 0;
    ctx().status_bar.show_status("Displaying Auction Details");
    QStringList status_while_waiting;
    pictures.toolbar().set_background([&](const std::function<void()>& work) {
        ++waits;
        status_while_waiting << ctx().status_bar.status();
        tool(5); // the user clicks "Browse" while the scan runs
        lister::run_off_ui_thread(work);
    });
    tool(2);
    EXPECT_EQ(waits, 2); // the device list, then the scan
    EXPECT_EQ(status_while_waiting.value(0), QStringLiteral("Looking for scanners\u2026"));
    EXPECT_EQ(ctx().status_bar.status(), "Displaying Auction Details");
    EXPECT_TRUE(files.shown.empty());
    EXPECT_TRUE(QFile::exists(acquired()));
    tool(5);
    EXPECT_EQ(stored("seller", "pic_location"), front);
}

}
