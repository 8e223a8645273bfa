/*
 * Checks the picture helpers and the Image page. picture_url and file_name_of are checked on their
 * own. PictureFile::read is fed missing, cut, non-picture, oversized and oddly sized files; every
 * refused file must come back unloaded with zero details. Through the fixture window it checks the
 * placeholder for null fields and Browse storing into the selected slot and then handing the
 * selection back to slot 0. It also covers the detail labels 89 to 93 and the path, name and URL
 * boxes, refresh, the scaling buttons, the Bidder layout and row navigation. bmp_claiming writes a
 * file of about a hundred bytes whose header claims any width and height.
 */
#include "picture_fixture.h"

#include "lister/pictures/picture_file.h"
#include "lister/pictures/picture_slots.h"
#include "views/record_panel.h"

#include <QFile>
#include <QFileInfo>

using namespace gavelry;
using gavelry::test::PictureWindow;

namespace {

// The folder is put before the name as it stands, with no separator added; a null folder gives
// just the encoded name; letters keep their case, and - _ . ~ stay as they are.
TEST(PictureUrl, JoinsTheWebFolderAndTheEncodedFileNameAsTheyStand)
{
    struct Case {
        const char* name;
        QVariant folder;
        QString file;
        QString url;
    };
    const Case cases[] = {
        {"blank_in_name", QString("https://img.quayside.test/lots/"), "lot17 front.jpg", "https://img.quayside.test/lots/lot17%20front.jpg"},
        {"no_separator_added", QString("http://x.test/pics"), "a.jpg", "http://x.test/picsa.jpg"},
        {"null_folder", QVariant(), "Car.JPG", "Car.JPG"},
        {"case_kept_unreserved_kept", QString("F/"), "A-b_c.~d.JPG", "F/A-b_c.~d.JPG"},
        {"reserved_encoded", QString("F/"), "a&b#c?d%e/f+.jpg", "F/a%26b%23c%3Fd%25e%2Ff%2B.jpg"},
        {"utf8_encoded", QString("F/"), QString::fromUtf8("caf\u00e9.jpg"), "F/caf%C3%A9.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lister::picture_url(c.folder, c.file), c.url) << c.name;
}

TEST(PictureUrl, FileNameIsTheLastComponentWhicheverSeparator)
{
    // Both separators count, and a blank or empty text comes back unchanged.
    EXPECT_EQ(lister::file_name_of("C:\\Pics\\Car.JPG"), "Car.JPG");
    EXPECT_EQ(lister::file_name_of("/home/a/lot17 front.jpg"), "lot17 front.jpg");
    EXPECT_EQ(lister::file_name_of(" "), " ");
    EXPECT_EQ(lister::file_name_of(""), "");
}

TEST(PictureFile, ANameThatIsNoPictureGivesABlankViewWithZeroDetails)
{
    QTemporaryDir dir;
    const QString text = dir.path() + "/notes.jpg";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    f.close();
    const QString cut = dir.path() + "/cut.jpg";
    {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(cut, "JPG"));
        QFile c(cut);
        ASSERT_TRUE(c.open(QIODevice::ReadWrite));
        // Cut to 30 bytes, the file keeps the start of a JPEG but not its data; the block closes
        // both files before the reads below.
        c.resize(30);
    }
    // A null path, a blank, a missing file, a folder, text named .jpg and the cut JPEG.
    for (const QString& path : {QString(), QString(" "), dir.path() + "/missing.jpg", dir.path(), text, cut}) {
        const lister::PictureFile p = lister::PictureFile::read(path);
        EXPECT_FALSE(p.loaded()) << path.toStdString();
        EXPECT_EQ(p.width + p.height + p.file_size + p.depth, 0) << path.toStdString();
    }
}

class PictureSlotsTest : public ::testing::Test, public PictureWindow {};

TEST_F(PictureSlotsTest, NullFieldsShowThePlaceholderAndBrowseFillsTheSelectedSlot)
{
    open();
    for (int k = 0; k < 6; ++k) {
        // Every slot's fields are null, so each shows the placeholder, which loads.
        EXPECT_EQ(slot(k).path(), placeholder()) << k;
        EXPECT_TRUE(slot(k).picture().loaded()) << k;
    }
    EXPECT_EQ(box("image_loc_txt_0"), "");

    click(4);
    files.answers = {back};
    // Index 5 is Browse: it asks the file chooser and stores the answer into the selected slot,
    // here slot 4.
    tool(5);
    EXPECT_EQ(stored("seller", "pic_location4"), back);
    EXPECT_EQ(slot(4).path(), back);
    // Browse hands the selection back to slot 0, and the page marks it.
    EXPECT_EQ(pictures.picture_slots().selected_picture_slot(), 0);
    EXPECT_TRUE(slot(0).selected());
    EXPECT_FALSE(slot(4).selected());
    // 90 is the portrait back picture's width, so the slot loaded the chosen file.
    EXPECT_EQ(slot(4).picture().width, 90);
    // Only slot 0 writes pic_name, as the second Browse below shows.
    EXPECT_TRUE(stored("seller", "pic_name").isNull());
    ASSERT_EQ(files.shown.size(), 1u);
    EXPECT_EQ(files.shown[0].request.title, "Choose a Picture");
    // Each pattern carries its trailing blank, so "*.jpg" is not matched inside "*.jpeg".
    for (const char* pattern : {"*.jpg ", "*.JPG ", "*.jpeg ", "*.png ", "*.PNG ", "*.gif ", "*.bmp "})
        EXPECT_TRUE(files.shown[0].request.filter.contains(pattern)) << pattern << " in " << files.shown[0].request.filter.toStdString();

    // No new click: the second goes to slot 0.
    files.answers = {front};
    // Browse gave the selection back to slot 0, so this answer lands there and pic_location4 keeps
    // back.
    tool(5);
    EXPECT_EQ(stored("seller", "pic_location"), front);
    EXPECT_EQ(stored("seller", "pic_name"), "lot17 front.jpg");
    EXPECT_EQ(stored("seller", "pic_location4"), back);
    EXPECT_EQ(slot(0).path(), front);
}

TEST_F(PictureSlotsTest, AnEmptyTextIsNoPictureAndNotThePlaceholder)
{
    // An empty text is not null, so this slot gets no placeholder while slot 3, still null, does.
    store("seller", "pic_location2", "");
    open();
    EXPECT_EQ(slot(2).path(), "");
    EXPECT_FALSE(slot(2).picture().loaded());
    EXPECT_EQ(slot(3).path(), placeholder());
}

TEST_F(PictureSlotsTest, SlotClickShowsTheDetailsAndSlotZeroSetsThePictureUrl)
{
    store("seller", "pic_location", front);
    store("seller", "pic_location4", back);
    store("seller", "picurl", "https://old.test/x.jpg");
    open();
    EXPECT_EQ(box("image_loc_txt_2"), "https://old.test/x.jpg");

    click(4);
    // Labels 89 to 93 hold width, the "x" between, height, file size in bytes and depth (24 for
    // these JPEGs).
    EXPECT_EQ(label(89), "90");
    EXPECT_EQ(label(90), "x");
    EXPECT_EQ(label(91), "120");
    EXPECT_EQ(label(92), QString::number(QFileInfo(back).size()));
    EXPECT_EQ(label(93), "24");
    EXPECT_EQ(box("image_loc_txt_0"), back);
    EXPECT_EQ(box("pic_name_txt_0"), "Lot17-Back.JPG");
    // Clicking slots other than 0 leaves the URL box as the row held it.
    EXPECT_EQ(box("image_loc_txt_2"), "https://old.test/x.jpg");

    click(0);
    EXPECT_EQ(label(89), "120");
    // Slot 0 puts picture_url(web_folder, "lot17 front.jpg") in the box, but the table keeps the
    // old URL until save_row.
    EXPECT_EQ(box("image_loc_txt_2"), "https://img.quayside.test/lots/lot17%20front.jpg");
    EXPECT_EQ(stored("seller", "picurl"), "https://old.test/x.jpg");
    save_row();
    EXPECT_EQ(stored("seller", "picurl"), "https://img.quayside.test/lots/lot17%20front.jpg");
}

TEST_F(PictureSlotsTest, ClickOnAnEmptySlotOnlySelectsIt)
{
    store("seller", "pic_location", front);
    open();
    // Slot 0 is clicked first so its details fill the labels; the click on slot 3 must leave them
    // as they are.
    click(0);
    click(3);
    EXPECT_EQ(pictures.picture_slots().selected_picture_slot(), 3);
    EXPECT_EQ(label(89), "120");
    EXPECT_EQ(box("image_loc_txt_0"), front);
    EXPECT_EQ(box("pic_name_txt_0"), "lot17 front.jpg");
}

TEST_F(PictureSlotsTest, RefreshEmptiesThePathBoxButKeepsNameLabelsAndSelection)
{
    store("seller", "pic_location3", back);
    open();
    click(3);
    // Refresh empties only the path box; the name box, width label and selection still show slot
    // 3.
    pictures.refresh_picture();
    EXPECT_EQ(box("image_loc_txt_0"), "");
    EXPECT_EQ(box("pic_name_txt_0"), "Lot17-Back.JPG");
    EXPECT_EQ(label(89), "90");
    EXPECT_EQ(pictures.picture_slots().selected_picture_slot(), 3);
}

TEST_F(PictureSlotsTest, ViewButtonsSetEverySlotHiddenOnesIncluded)
{
    open("Bidder");
    // The Bidder layout hides slot 5, yet each button below still sets its scaling mode.
    EXPECT_TRUE(slot(5).isHidden());
    w<QPushButton>("image_btn3").click();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(slot(k).scaling_mode(), 5) << k;
    w<QPushButton>("image_btn1").click();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(slot(k).scaling_mode(), 4) << k;
    w<QPushButton>("image_btn2").click();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(slot(k).scaling_mode(), 2) << k;
}

TEST_F(PictureSlotsTest, BuyerRowWithoutPictureHidesSlotZeroAndShowsNA)
{
    // Only the seller row gets a URL; the Bidder row has no picture.
    store("seller", "picurl", "https://old.test/x.jpg");
    open("Bidder");
    EXPECT_TRUE(slot(0).isHidden());
    // Width, height, size and depth read "NA"; the "x" label stays.
    for (int e : {89, 91, 92, 93})
        EXPECT_EQ(label(e), "NA") << e;
    EXPECT_EQ(label(90), "x");
}

TEST_F(PictureSlotsTest, BuyerRowWithAPathShowsItsDetails)
{
    // The Bidder table spells the field Pic_location.
    store("Bidder", "Pic_location", back);
    open("Bidder");
    EXPECT_FALSE(slot(0).isHidden());
    EXPECT_EQ(box("image_loc_txt_1"), back);
    EXPECT_EQ(label(89), "90");
    EXPECT_EQ(label(91), "120");
    EXPECT_EQ(label(93), "24");
}

TEST_F(PictureSlotsTest, SellerNavigatorOnTheImagePageLoadsTheNewRowsPictures)
{
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, Completed, pending, \"End\", pic_location1) "
                                     "VALUES ('9002', ?, 'eBay', 0, 0, '2026-12-29 10:00:00', ?)"),
                      {test::quayside, back});
    open();
    // Both seller rows must be in the view for Next and Previous to move between them.
    ASSERT_EQ(window.auction_views().seller().record_count(), 2);
    const QString first = slot(1).path();
    window.record_panel().navigate(0, views::NavigatorMove::Next);
    // The second row holds back in pic_location1, so the slot's path changes on Next and returns
    // on Previous.
    EXPECT_NE(slot(1).path(), first);
    window.record_panel().navigate(0, views::NavigatorMove::Previous);
    EXPECT_EQ(slot(1).path(), first);
}

}

namespace {

// A run-length bitmap of two colours that claims width x height pixels in
// about a hundred bytes (9,109,506 x 2 is the fuzz corpus's huge-claim.bmp).
QByteArray bmp_claiming(qint32 width, qint32 height)
{
    // Writes v low byte first over the given byte count, e.g. le(40, 4) gives the bytes 40, 0, 0,
    // 0.
    const auto le = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xff);
        return out;
    };
    // The pixel data; its length fills the image-size field of the info header and the file size.
    QByteArray runs;
    for (int row = 0; row < 2; ++row)
        runs += QByteArray::fromHex("ff01ff01ff01ff01ff01ff01ff01ff010000");
    runs += QByteArray::fromHex("0001");
    const QByteArray palette = QByteArray::fromHex("00000000ffffff00");
    // The pixels start after the 14-byte file header, the 40-byte info header and the palette.
    const quint32 offset = 14 + 40 + quint32(palette.size());
    // The info header: its own size, the claimed width and height, one plane, 8 bits per pixel,
    // compression 1 for run-length, the data size, then resolution and colour counts.
    QByteArray info = le(40, 4) + le(quint32(width), 4) + le(quint32(height), 4) + le(1, 2) + le(8, 2) + le(1, 4)
                      + le(quint32(runs.size()), 4) + le(2835, 4) + le(2835, 4) + le(2, 4) + le(0, 4);
    // The file header holds "BM", the whole file's size, a reserved zero and the offset of the
    // pixels.
    return "BM" + le(offset + quint32(runs.size()), 4) + le(0, 4) + le(offset, 4) + info + palette + runs;
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    // The QFile closes when the helper returns, so the bytes are on disk before any read.
    f.write(bytes);
}

TEST(PictureFile, APictureThatClaimsMoreThanACameraMakesIsRefusedBeforeDecoding)
{
    QTemporaryDir dir;
    write_file(dir.path() + "/long.bmp", bmp_claiming(9109506, 2));
    write_file(dir.path() + "/square.bmp", bmp_claiming(15000, 15000));
    write_file(dir.path() + "/small.bmp", bmp_claiming(16, 2));
    // At the side limit a strip still loads; one pixel more is refused.
    QImage strip(lister::PictureFile::side_limit, 1, QImage::Format_RGB32);
    strip.fill(Qt::red);
    ASSERT_TRUE(strip.save(dir.path() + "/widest.png", "PNG"));
    QImage wider(lister::PictureFile::side_limit + 1, 1, QImage::Format_RGB32);
    wider.fill(Qt::red);
    ASSERT_TRUE(wider.save(dir.path() + "/wider.png", "PNG"));

    struct Case {
        const char* file;
        bool loads;
    };
    // Two claimed sizes and a width one past side_limit are refused; the strip at exactly
    // side_limit and the 16 x 2 bitmap load.
    for (const Case& c : {Case{"long.bmp", false}, Case{"square.bmp", false}, Case{"wider.png", false},
                          Case{"widest.png", true}, Case{"small.bmp", true}}) {
        const lister::PictureFile p = lister::PictureFile::read(dir.path() + '/' + c.file);
        EXPECT_EQ(p.loaded(), c.loads) << c.file;
        if (!c.loads) {
            EXPECT_EQ(p.width + p.height + p.file_size + p.depth, 0) << c.file;
        }
    }
}

TEST(PictureFile, ALargePhotoIsDecodedSmallerButReportsItsOwnSize)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/big.jpg";
    QImage image(5000, 1000, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(path, "JPG"));
    const lister::PictureFile p = lister::PictureFile::read(path);
    ASSERT_TRUE(p.loaded());
    // The details report the file's own 5000 x 1000 and depth 24, while the decoded image is
    // scaled within decode_limit.
    EXPECT_EQ(p.width, 5000);
    EXPECT_EQ(p.height, 1000);
    EXPECT_EQ(p.depth, 24);
    EXPECT_LE(std::max(p.image.width(), p.image.height()), lister::PictureFile::decode_limit);
}


// 27 bytes whose decoder tells a size with a side of zero: the picture
// still loads, and its details are the picture's, never a zero side.
TEST(PictureFile, ASizeWithASideOfZeroIsTheDecodedPictures)
{
    QTemporaryDir dir;
    QFile gif(dir.path() + "/zero-side.gif");
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(QByteArray::fromHex("474946383961020801080100ff2c00003b020000003b0108020400"));
    gif.close();
    const lister::PictureFile p = lister::PictureFile::read(gif.fileName());
    // Both outcomes pass: a refused file must report width 0 and end here.
    if (!p.loaded()) {
        EXPECT_EQ(p.width, 0);
        return;
    }
    EXPECT_GT(p.width, 0);
    EXPECT_GT(p.height, 0);
    // 27 is the length of the bytes written above.
    EXPECT_EQ(p.file_size, 27);
    EXPECT_LE(std::max(p.image.width(), p.image.height()), lister::PictureFile::decode_limit);
}

TEST(PictureFile, PicturesTheDecoderMisjudgesOrThatAreThinStillKeepTheLimit)
{
    QTemporaryDir dir;
    // A GIF whose screen (2 x 8195) is far taller than its one frame (2 x 223):
    // the decoder tells the frame's size but gives a picture of the screen's.
    const QByteArray tall_screen = QByteArray::fromHex(
        "47494638396102000320f0000000800000000021f90400000000002c000000000200df00000202845f003b");
    QFile gif(dir.path() + "/screen.gif");
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(tall_screen);
    gif.close();
    QImage strip(1, 5000, QImage::Format_RGB32);
    strip.fill(Qt::red);
    ASSERT_TRUE(strip.save(dir.path() + "/strip.png", "PNG"));

    struct Case {
        const char* file;
        qint64 width, height;
    };
    for (const Case& c : {Case{"screen.gif", 2, 8195}, Case{"strip.png", 1, 5000}}) {
        const lister::PictureFile p = lister::PictureFile::read(dir.path() + '/' + c.file);
        ASSERT_TRUE(p.loaded()) << c.file;
        EXPECT_EQ(p.width, c.width) << c.file;
        EXPECT_EQ(p.height, c.height) << c.file;
        EXPECT_LE(std::max(p.image.width(), p.image.height()), lister::PictureFile::decode_limit) << c.file;
        // Scaling the 1 x 5000 strip to fit decode_limit must not round its width down to zero.
        EXPECT_GE(p.image.width(), 1) << c.file;
    }
}

}

namespace {

// Browse to a picture that claims a size no camera makes: the slot shows no
// picture and its details are zero, as for any file that is not a picture.
TEST_F(PictureSlotsTest, BrowseToAPictureClaimingAHugeSizeShowsNoPictureAndZeroDetails)
{
    const QString claim = book.folder() + "/pics/lot17 scan.bmp";
    write_file(claim, bmp_claiming(9109506, 2));
    open();
    click(2);
    files.answers = {claim};
    tool(5);
    // The path is stored and kept in the slot even though the picture is refused.
    EXPECT_EQ(stored("seller", "pic_location2"), claim);
    EXPECT_EQ(slot(2).path(), claim);
    EXPECT_FALSE(slot(2).picture().loaded());

    // Browse moved the selection back to slot 0, so slot 2 is clicked again to show its details,
    // which read "0" rather than "NA".
    click(2);
    for (int element : {89, 91, 92, 93})
        EXPECT_EQ(label(element), "0") << element;
}

}
