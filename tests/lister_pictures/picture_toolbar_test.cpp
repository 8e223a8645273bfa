/*
 * Tests the picture page's six-entry toolbar by driving a PictureWindow: each test stores row
 * fields, opens the window as seller or buyer, clicks picture slots and runs toolbar entries
 * through tool(n), whose numbers follow the caption order checked first. Queued answers in
 * files.answers and prompter().answers stand in for the user, and files.shown and prompter().shown
 * record what was asked. Results are read back from stored rows, whole-table dumps, the bound text
 * boxes and each slot's loaded path. Each test gets a fresh fixture, so answers and records never
 * carry between tests.
 */
#include "picture_fixture.h"

#include "lister/pictures/picture_file.h"
#include "platform/ui/file_chooser_dialog.h"
#include "support/file_dialog_typing.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace gavelry;
using gavelry::test::PictureWindow;

namespace {

// Fixture that joins gtest's per-test set-up with the picture window helpers, so each test starts
// from a fresh book and window.
class PictureToolbarTest : public ::testing::Test, public PictureWindow {
protected:
    // Slot 0 holds the front picture and has been clicked.
    void slot_zero_clicked()
    {
        store("seller", "pic_location", front);
        store("seller", "pic_name", "lot17 front.jpg");
        open();
        click(0);
        // The slot click wrote its path into the bound box, and only a command saves it. Saving
        // here means later dumps and stored() calls show only the writes of the action under test.
        save_row();
    }
    QByteArray bytes(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as an empty array, so comparing a missing target
        // against a real picture fails instead of throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(PictureToolbarTest, CaptionsAndTipsInToolbarOrder)
{
    // Indexed by i - 1 because the actions are numbered 1 to 6 in their object names.
    const char* captions[] = {"Select Source", "Acquire Image", "Save Image As", "Upload Image", "Browse", "Delete Image"};
    const char* tips[] = {"Select the Image Capture Device", "Get an image from a Twain device", "Save an jpeg image file",
                          "Post an image to a webserver", "Find an image", "Delete Current Selected Image"};
    for (int i = 1; i <= 6; ++i) {
        QAction& a = w<QAction>(QStringLiteral("ctToolBar8_%1").arg(i));
        EXPECT_EQ(a.text(), captions[i - 1]);
        EXPECT_EQ(a.toolTip(), tips[i - 1]);
    }
}

TEST_F(PictureToolbarTest, IconsAreMadeWhenTheImagePageIsFirstShown)
{
    ASSERT_TRUE(window.Form_Load());
    window.show();
    QCoreApplication::processEvents();
    // Before the image page has been shown, no action has an icon yet.
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(w<QAction>(QStringLiteral("ctToolBar8_%1").arg(i)).icon().isNull()) << i;
    // Page 3 is the image page; showing it for the first time is what builds the six icons.
    window.set_current_page(3);
    QCoreApplication::processEvents();
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(w<QAction>(QStringLiteral("ctToolBar8_%1").arg(i)).icon().isNull()) << i;
}

TEST_F(PictureToolbarTest, OnlyBrowseIsOnInTheBuyerLayout)
{
    open("Bidder");
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(w<QAction>(QStringLiteral("ctToolBar8_%1").arg(i)).isEnabled(), i == 5) << i;
    // The buyer's own boxes take the place of the seller's.
    for (const char* name : {"image_loc_txt", "pic_name_txt"}) {
        // Suffix _0 is the seller's box and _1 the buyer's; the buyer layout hides the first and
        // shows the second.
        EXPECT_TRUE(w<QLineEdit>(QStringLiteral("%1_0").arg(QLatin1String(name))).isHidden()) << name;
        EXPECT_FALSE(w<QLineEdit>(QStringLiteral("%1_1").arg(QLatin1String(name))).isHidden()) << name;
    }
    // Switching the auction type back to seller turns every action on again.
    window.auction_views().Auction_type_lst_Click("Seller");
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(w<QAction>(QStringLiteral("ctToolBar8_%1").arg(i)).isEnabled()) << i;
}

TEST_F(PictureToolbarTest, CancelledDialogsChangeNothing)
{
    slot_zero_clicked();
    // Moving the selection to slot 3 lets the test check that a cancelled dialog leaves the
    // selection where it was.
    click(3);
    const QString before = dump("seller") + dump("Bidder");
    // One empty answer for each dialog: the first goes to Browse, the second to Save Image As. An
    // empty name is a cancel.
    files.answers = {QString(), QString()};
    tool(5);
    tool(3);
    EXPECT_EQ(files.shown.size(), 2u);
    EXPECT_EQ(dump("seller") + dump("Bidder"), before);
    EXPECT_EQ(pictures.picture_slots().selected_picture_slot(), 3);
    EXPECT_EQ(box("image_loc_txt_0"), front);
    // A cancelled dialog records no last file.
    EXPECT_EQ(ctx().last_dialog_file, "");
    EXPECT_TRUE(prompter().shown.empty());
}

TEST_F(PictureToolbarTest, SaveOntoAnExistingFileAsksAndNoChangesNothing)
{
    slot_zero_clicked();
    const QString target = back;
    const QByteArray old = bytes(target);
    files.answers = {target};
    // The user answers No to the overwrite question.
    prompter().answers = {core::PromptAnswer::No};
    tool(3);
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].icon, core::PromptIcon::Question);
    EXPECT_EQ(prompter().shown[0].title, "Image Save");
    EXPECT_TRUE(prompter().shown[0].text.contains(target));
    // With No as the default button, pressing Return leaves the existing file as it was.
    EXPECT_EQ(prompter().shown[0].buttons, core::PromptButtons::YesNoDefaultNo) << "Return keeps the file";
    EXPECT_EQ(bytes(target), old);
    EXPECT_EQ(stored("seller", "pic_name"), "lot17 front.jpg");
    EXPECT_EQ(box("image_loc_txt_0"), front);
    EXPECT_EQ(ctx().last_dialog_file, "");
    // The dialog started from the current picture, titled as designed.
    EXPECT_EQ(files.shown[0].request.title, "Image Save");
    // The save dialog opens on the current picture's own path.
    EXPECT_EQ(files.shown[0].request.file_name, front);
}

TEST_F(PictureToolbarTest, SaveOntoAnExistingFileReplacesItWhenTheUserSaysYes)
{
    slot_zero_clicked();
    files.answers = {back};
    prompter().answers = {core::PromptAnswer::Yes};
    tool(3);
    // After Yes, the target holds front's bytes, and pic_name takes the target's file name.
    EXPECT_EQ(bytes(back), bytes(front));
    EXPECT_EQ(stored("seller", "pic_name"), "Lot17-Back.JPG");
    // The name box names the copy, the name an upload sends it under.
    EXPECT_EQ(box("image_loc_txt_0"), back);
    EXPECT_EQ(box("pic_name_txt_0"), "Lot17-Back.JPG");
}

TEST_F(PictureToolbarTest, SaveIntoAMissingFolderShowsACriticalBoxAndRecordsNothing)
{
    slot_zero_clicked();
    // A file from an earlier dialog; a failed save must leave it as it is, and the save dialog
    // opens from it.
    ctx().last_dialog_file = "/earlier/report.xls";
    const QString target = book.folder() + "/no such folder/copy.jpg";
    files.answers = {target};
    tool(3);
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(prompter().shown[0].title, "Image Save");
    EXPECT_TRUE(prompter().shown[0].text.contains(target));
    EXPECT_EQ(stored("seller", "pic_name"), "lot17 front.jpg");
    EXPECT_EQ(box("image_loc_txt_0"), front);
    EXPECT_EQ(box("pic_name_txt_0"), "lot17 front.jpg");
    EXPECT_EQ(ctx().last_dialog_file, "/earlier/report.xls");
    EXPECT_EQ(files.shown[0].request.folder, "/earlier/report.xls");
}

// A name that belongs to no ordinary file (a pipe, a folder, a device node
// named *.jpg, which only root may make) is refused in one box before any
// question: the copy renamed over it would replace it with a plain file.
TEST_F(PictureToolbarTest, SaveOntoAPipeAFolderOrADeviceIsRefusedAndLeavesItInPlace)
{
    slot_zero_clicked();
    const QString pipe = book.folder() + "/pics/camera feed.jpg";
    // A named pipe with a picture's suffix, readable and writable by the owner only.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = book.folder() + "/pics/album.jpg";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The memory device's numbers (those of /dev/null): a node nothing reads through here.
    const QString device = book.folder() + "/pics/scanner.jpg";
    // mknod needs privilege, so device_made is false for an ordinary user and the device case is
    // skipped.
    const bool device_made = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    // Where no device node may be made, its row is left out.
    QStringList targets{pipe, folder};
    if (device_made)
        targets << device;
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        // Cleared on each pass so that the count of one box applies to this target alone.
        prompter().shown.clear();
        files.answers = {target};
        tool(3);
        ASSERT_EQ(prompter().shown.size(), 1u);
        EXPECT_EQ(prompter().shown[0].icon, core::PromptIcon::Critical);
        EXPECT_EQ(prompter().shown[0].text,
                  "The picture could not be saved as " + target
                      + ".\nThat name belongs to no ordinary file (a folder, a device or a pipe), which Gavelry never replaces.");
        EXPECT_EQ(stored("seller", "pic_name"), "lot17 front.jpg");
        EXPECT_EQ(box("image_loc_txt_0"), front);
    }
    // After every refusal, each node must still be of its own kind: a pipe, a folder, and a
    // character device with its numbers unchanged.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    if (device_made) {
        ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
    }
}

TEST_F(PictureToolbarTest, SaveAsAMixedCaseNameCopiesAndRecordsButDoesNotReloadSlotZero)
{
    slot_zero_clicked();
    const QString target = book.folder() + "/pics/copy.Gif";
    files.answers = {target};
    // Slot 0 gets a different picture, so that a reload after the save would show as a changed
    // path.
    slot(0).load(back); // stands for whatever slot 0 shows now
    tool(3);
    EXPECT_TRUE(prompter().shown.empty());
    EXPECT_EQ(bytes(target), bytes(front));
    EXPECT_EQ(stored("seller", "pic_name"), "copy.Gif");
    EXPECT_EQ(box("image_loc_txt_0"), target);
    EXPECT_EQ(ctx().last_dialog_file, target);
    // The web address box takes the web folder followed by the copy's name.
    EXPECT_EQ(box("image_loc_txt_2"), test::web_folder + "copy.Gif");
    // A .Gif copy is not loaded into slot 0; compare the .jpg case below, where it is.
    EXPECT_EQ(slot(0).path(), back);
    // The slot fields are not written: the copy is no slot's picture yet.
    EXPECT_EQ(stored("seller", "pic_location"), front);
}

TEST_F(PictureToolbarTest, SaveAsAJpgNameShowsTheCopyInSlotZero)
{
    slot_zero_clicked();
    const QString target = book.folder() + "/pics/copy two.jpg";
    files.answers = {target};
    tool(3);
    EXPECT_EQ(slot(0).path(), target);
    // The space in "copy two.jpg" appears as %20 in the web address.
    EXPECT_EQ(box("image_loc_txt_2"), test::web_folder + "copy%20two.jpg");
}

TEST_F(PictureToolbarTest, DeleteImageStoresOneBlankAndShowsThePlaceholder)
{
    store("seller", "pic_location2", back);
    store("seller", "picurl", "https://old.test/x.jpg");
    store("seller", "pic_name", "x.jpg");
    open();
    click(2);
    tool(6);
    // Delete stores a single space rather than an empty field, and it leaves pic_name and picurl
    // untouched.
    EXPECT_EQ(stored("seller", "pic_location2"), " ");
    EXPECT_EQ(slot(2).path(), placeholder());
    EXPECT_EQ(box("image_loc_txt_0"), "");
    EXPECT_EQ(stored("seller", "pic_name"), "x.jpg");
    EXPECT_EQ(stored("seller", "picurl"), "https://old.test/x.jpg");
    EXPECT_EQ(pictures.picture_slots().selected_picture_slot(), 2);
    // The blank is a path like any other to the refresh: a blank view.
    pictures.refresh_picture();
    EXPECT_EQ(slot(2).path(), " ");
    EXPECT_FALSE(slot(2).picture().loaded());
}

TEST_F(PictureToolbarTest, BuyerBrowseFillsTheBidderRowAndNoSellerRow)
{
    store("seller", "picurl", "https://old.test/x.jpg");
    open("Bidder");
    // Snapshot of the seller table, to show that a buyer Browse writes only to the Bidder row.
    const QString sellers = dump("seller");
    files.answers = {back};
    tool(5);
    EXPECT_EQ(stored("Bidder", "Pic_location"), back);
    EXPECT_EQ(stored("Bidder", "Pic_name"), "Lot17-Back.JPG");
    EXPECT_EQ(box("image_loc_txt_1"), back);
    EXPECT_EQ(box("pic_name_txt_1"), "Lot17-Back.JPG");
    EXPECT_EQ(slot(0).path(), back);
    EXPECT_FALSE(slot(0).isHidden());
    // Switching to seller and saving the row must still leave the seller table as it was in the
    // snapshot.
    window.auction_views().Auction_type_lst_Click("Seller");
    save_row();
    EXPECT_EQ(dump("seller"), sellers);
}

// Any picture kind the dialog offers shows in the buyer's view at once,
// with its own details, not the "no picture" of a row that had none.
TEST_F(PictureToolbarTest, BuyerBrowseShowsEveryKindTheDialogOffersAtOnce)
{
    open("Bidder");
    pictures.refresh_picture();
    // Before any picture, label 89 reads "NA"; later it reads the picture's width, with 91 the
    // height and 92 the byte size.
    ASSERT_EQ(label(89), "NA");
    for (const char* name : {"Lot17 side.png", "lot17 top.bmp", "Lot17-Base.JPG"}) {
        SCOPED_TRACE(name);
        const QString path = book.folder() + "/pics/" + QLatin1String(name);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        ASSERT_TRUE(image.save(path));
        // Each suffix must be in the open filter, so the dialog really offers this kind.
        ASSERT_TRUE(lister::PictureFile::open_filter().contains(QStringLiteral("*.") + QFileInfo(path).suffix()));
        files.answers = {path};
        tool(5);
        EXPECT_EQ(stored("Bidder", "Pic_location"), path);
        EXPECT_EQ(slot(0).path(), path);
        EXPECT_TRUE(slot(0).picture().loaded());
        EXPECT_FALSE(slot(0).isHidden());
        EXPECT_EQ(label(89), "64");
        EXPECT_EQ(label(91), "48");
        EXPECT_EQ(label(92), QString::number(QFileInfo(path).size()));
        EXPECT_NE(label(93), "NA");
        EXPECT_NE(label(93), "0");
    }
}

TEST_F(PictureToolbarTest, UploadImageOpensTheUploadWindowWhenThereIsOne)
{
    open();
    // No upload window has been set, so this click does nothing.
    tool(4); // no window yet: nothing happens
    int opened = 0;
    // The callback only counts opens, so the second click must open exactly once.
    pictures.toolbar().set_upload_window([&] { ++opened; });
    tool(4);
    EXPECT_EQ(opened, 1);
}

TEST_F(PictureToolbarTest, BrowseOfAFileThatIsNoPictureStillStoresItsPath)
{
    open();
    const QString text = book.folder() + "/pics/notes.jpg";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Text under a .jpg name, which cannot decode as a picture.
    f.write("plain text");
    f.close();
    files.answers = {text};
    tool(5);
    // Browse stores the path even though the slot loads no picture from it.
    EXPECT_EQ(stored("seller", "pic_location"), text);
    EXPECT_FALSE(slot(0).picture().loaded());
}

}

// A path typed into Browse's and Save Image As's dialogs may reach /proc,
// where a read of kmsg waits for good (as root): each dialog lists the
// folder, names its files' types from their names alone, and Escape closes it.
TEST_F(PictureToolbarTest, TypingIntoProcKeepsEachDialogAnswering)
{
    slot_zero_clicked();
    // A real chooser dialog takes the place of the scripted answers for this test.
    ui::FileChooserDialog own_dialogs(&window);
    pictures.set_file_chooser(own_dialogs);
    const QString before = dump("seller") + dump("Bidder");
    // A picture under a name that says nothing of what it is.
    const QString probe = book.folder() + QStringLiteral("/pics/lot17 scan");
    ASSERT_TRUE(QFile::copy(front, probe));
    for (int tool_index : {5, 3}) {
        SCOPED_TRACE(tool_index);
        const test::TypedIntoDialog seen =
            test::type_into_file_dialog([&] { tool(tool_index); }, QStringLiteral("/proc/"), QStringLiteral("kmsg"), probe);
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.listed);
        EXPECT_TRUE(seen.cancelled);
        EXPECT_FALSE(seen.probe_type.isEmpty());
        // The dialog's type must differ from the content-based type that QMimeDatabase gives the
        // probe; the message only explains a failure.
        EXPECT_NE(seen.probe_type, QMimeDatabase().mimeTypeForFile(probe).comment()) << "the type came from the file's bytes";
    }
    // Both dialogs were closed by Escape, so no row changed and no box was shown.
    EXPECT_EQ(dump("seller") + dump("Bidder"), before);
    EXPECT_TRUE(prompter().shown.empty());
}
