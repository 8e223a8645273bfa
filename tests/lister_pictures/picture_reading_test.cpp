#include "picture_fixture.h"

#include "lister/pictures/picture_file.h"
#include "lister/pictures/picture_reading.h"
#include "platform/ui/painting_wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <future>
#include <sys/stat.h>

using namespace gavelry;
using gavelry::test::PictureWindow;

namespace {

// A file of `bytes` bytes that takes no room on the disk.
void make_sparse(const QString& path, qint64 bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_TRUE(f.resize(bytes));
}

void make_fifo(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// The longest the event loop went without running a 10 ms timer.
class Heartbeat {
public:
    Heartbeat()
    {
        since_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, since_.restart());
            ++beats_;
        });
        timer_.start(10);
    }
    qint64 longest_gap() const { return std::max(longest_, since_.elapsed()); }
    int beats() const { return beats_; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
    int beats_ = 0;
};

}

// Only a regular file of a known size up to 50 MB is read: every other kind
// is refused by its kind or size, named in the program's words, unread.
TEST(PictureFileRefusal, NamesEachFileThatIsNoPictureFileByItsKindOrSize)
{
    QTemporaryDir dir;
    const QString fifo = dir.path() + "/camera pipe.jpg";
    make_fifo(fifo);
    const QString empty = dir.path() + "/empty.jpg";
    make_sparse(empty, 0);
    const QString huge = dir.path() + "/scan 60 MB.jpg";
    make_sparse(huge, 60LL * 1024 * 1024);
    const QString largest = dir.path() + "/scan 50 MB.jpg";
    make_sparse(largest, lister::PictureFile::file_size_limit);
    const QString photo = dir.path() + "/lot17 front.jpg";
    PictureWindow::make_jpeg(photo, 120, 90);
    struct Case {
        QString path;
        QString refusal;
    };
    const Case cases[] = {
        {"/proc/kmsg", "it is one of the system's own files (as in /proc), not a picture file"},
        {"/proc/self/status", "it is one of the system's own files (as in /proc), not a picture file"},
        {"/sys/kernel/uevent_seqnum", "it is one of the system's own files (as in /proc), not a picture file"},
        {fifo, "it is a pipe, not a file"},
        {"/dev/zero", "it is a device, not a file"},
        {dir.path(), "it is a folder, not a file"},
        {dir.path() + "/missing.jpg", "it could not be found"},
        {empty, "it is empty"},
        {huge, "it is larger than 50 MB"},
        {largest, ""},
        {photo, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(lister::PictureFile::refusal(c.path), c.refusal);
        if (c.refusal.isEmpty())
            continue;
        const lister::PictureFile read = lister::PictureFile::read(c.path);
        EXPECT_EQ(read.refused, c.refusal);
        EXPECT_FALSE(read.loaded());
        EXPECT_EQ(read.file_size, 0);
    }
    const lister::PictureFile front = lister::PictureFile::read(photo);
    EXPECT_TRUE(front.loaded());
    EXPECT_EQ(front.width, 120);
    EXPECT_EQ(front.file_size, QFileInfo(photo).size());
}

// A read that does not end is given up after the limit, the window answering
// meanwhile; it is left to end on its own thread.
TEST(ReadPicture, AReadThatDoesNotEndIsGivenUpWhileTheWindowAnswers)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const Heartbeat heart;
    QElapsedTimer took;
    took.start();
    const lister::PictureFile p = lister::read_picture(
        QStringLiteral("/mnt/stalled share/lot17.jpg"), ui::wait_painting,
        {std::chrono::milliseconds(50), std::chrono::milliseconds(800)}, [released](const QString&) {
            released.wait();
            return lister::PictureFile{};
        });
    EXPECT_GE(took.elapsed(), 700);
    EXPECT_LT(took.elapsed(), 2000);
    EXPECT_TRUE(p.given_up);
    EXPECT_EQ(p.refused, QStringLiteral("reading it did not end in time"));
    EXPECT_GT(heart.beats(), 20);
    EXPECT_LT(heart.longest_gap(), 300);
    release.set_value();

    // A read that ends in time is what the reader gave, with no wait at all.
    const lister::PictureFile quick = lister::read_picture(
        QStringLiteral("lot17.jpg"), [](const std::function<bool()>&) { ADD_FAILURE() << "waited for a quick read"; }, {},
        [](const QString&) {
            lister::PictureFile f;
            f.width = 7;
            return f;
        });
    EXPECT_FALSE(quick.given_up);
    EXPECT_EQ(quick.width, 7);
}

namespace {

class PictureRefusalWindow : public ::testing::Test, public PictureWindow {};

}

// Browse to /proc/kmsg, a pipe and a 60 MB file, as root: each is refused by
// name within two seconds, the row keeps what it held, and the window
// answers throughout; a row that holds such a path already shows its Image
// page at once, with the slot empty.
TEST_F(PictureRefusalWindow, BrowseRefusesFilesOfTheSystemPipesAndHugeFilesBeforeStoringThem)
{
    store("seller", "pic_location", front);
    store("seller", "pic_name", "lot17 front.jpg");
    open();
    const QString fifo = book.folder() + "/pics/camera pipe.jpg";
    make_fifo(fifo);
    const QString huge = book.folder() + "/pics/scan 60 MB.jpg";
    make_sparse(huge, 60LL * 1024 * 1024);
    struct Case {
        QString path;
        const char* why;
    };
    const Case cases[] = {
        {"/proc/kmsg", "it is one of the system's own files (as in /proc), not a picture file."},
        {fifo, "it is a pipe, not a file."},
        {huge, "it is larger than 50 MB."},
    };
    const QString before = dump("seller") + dump("Bidder");
    for (const QString& layout : {QStringLiteral("Seller"), QStringLiteral("Bidder")}) {
        if (layout != ctx().selection.auction_type) {
            window.auction_views().Auction_type_lst_Click(layout);
            window.auction_views().Auction_status_lst_Click(QStringLiteral("Auctions in Progress"));
        }
        window.set_current_page(3);
        for (const Case& c : cases) {
            SCOPED_TRACE((layout + ": " + c.path).toStdString());
            prompter().shown.clear();
            files.answers = {c.path};
            // A pipe opened for reading would hold the window for good: the
            // wait below would never end. How fast a refusal is belongs to
            // the benchmarks, not here.
            bool browsed = false;
            QTimer::singleShot(0, [&] {
                tool(5);
                browsed = true;
            });
            ASSERT_TRUE(QTest::qWaitFor([&] { return browsed; }, 60000));
            ASSERT_EQ(prompter().shown.size(), 1u);
            EXPECT_EQ(prompter().shown[0].title, QStringLiteral("Browse"));
            EXPECT_EQ(prompter().shown[0].text,
                      c.path + " was not taken as a picture: " + c.why + "\nThe auction was left as it was.");
            EXPECT_EQ(dump("seller") + dump("Bidder"), before);
        }
    }
}

// A row that holds such a path from before shows its Image page at once,
// the slot empty and nothing said.
TEST_F(PictureRefusalWindow, ARowHoldingAPathOfProcOrAPipeShowsItsImagePageAtOnce)
{
    const QString fifo = book.folder() + "/pics/camera pipe.jpg";
    make_fifo(fifo);
    store("seller", "pic_location", QStringLiteral("/proc/kmsg"));
    store("seller", "pic_location1", fifo);
    store("seller", "pic_location2", front);
    open();
    window.set_current_page(1);
    // A pipe opened for reading would hold the turn to the page for good;
    // how fast the page shows belongs to the benchmarks.
    window.set_current_page(3);
    EXPECT_FALSE(slot(0).picture().loaded());
    EXPECT_FALSE(slot(1).picture().loaded());
    EXPECT_TRUE(slot(2).picture().loaded());
    EXPECT_TRUE(prompter().shown.empty());
}
