/*
 * Tests the saved-view file. write_gy_ini stores a SavedView as five CRLF-ended text lines, and
 * read_gy_ini parses a file back into a GyIniRead that carries the view and an ini_read_failed
 * flag. gy_ini_wanted decides when a view is worth storing. The GyIni fixture gives each test its
 * own temporary folder and the file path inside it, so no test sees another's file. The cases
 * cover the exact bytes written, quoting of commas and quotes, the field-reading rule for
 * hand-made files, file permissions, and that a failed write keeps the earlier file whole with no
 * stray files beside it.
 */
#include "core/saved_view_file.h"
#include "platform/db/private_files.h"
#include "platform/secrets/file_secret_store.h"
#include "support/file_size_limit.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace gavelry::core;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray read_bytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from this helper; the calling test carries on and
    // reads whatever is on disk.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The fields are, in order, view type, userid, status, query and site. As the bytes expected by
// the first test show, gy_ini_query_line appends " order by end desc" to the query text it is
// given.
SavedView seller_view()
{
    return {"Seller", "bob_sells", "Auctions Ended - Transaction in Progress",
            gy_ini_query_line("Select * From seller where Completed = no and username = 'bob_sells' and site = 'eBay'"), "eBay"};
}

// Compares one field at a time, so a failure names both the field and the case label.
void expect_view(const SavedView& got, const SavedView& want, const char* name)
{
    EXPECT_EQ(got.view_type, want.view_type) << name;
    EXPECT_EQ(got.userid, want.userid) << name;
    EXPECT_EQ(got.status, want.status) << name;
    EXPECT_EQ(got.query, want.query) << name;
    EXPECT_EQ(got.site, want.site) << name;
}

class GyIni : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // gy_ini_name() is appended straight to the folder path, so it must carry its own separator;
    // the failed-write test expects the folder to list just gy.ini.
    QString path = dir.path() + gy_ini_name();
};

}

TEST_F(GyIni, SellerViewIsFiveCrLfLines)
{
    ASSERT_TRUE(write_gy_ini(path, seller_view()));
    // Only the userid line is quoted here, and the other lines have no comma or quote to protect.
    // Every line ends in CRLF, the last one included.
    EXPECT_EQ(read_bytes(path), QByteArray("Seller\r\n"
                                           "\"bob_sells\"\r\n"
                                           "Auctions Ended - Transaction in Progress\r\n"
                                           "Select * From seller where Completed = no and username = 'bob_sells' and site = 'eBay' order by end desc\r\n"
                                           "eBay\r\n"));
    const GyIniRead back = read_gy_ini(path);
    EXPECT_FALSE(back.ini_read_failed);
    expect_view(back.view, seller_view(), "round trip");
}

TEST_F(GyIni, EachWriteReplacesTheWholeFile)
{
    SavedView longer = seller_view();
    // The 500-character status makes the first file longer than the second. If the rewrite did not
    // truncate, the old tail would still follow the new site line.
    longer.status = QString(500, 'x');
    ASSERT_TRUE(write_gy_ini(path, longer));
    ASSERT_TRUE(write_gy_ini(path, seller_view()));
    expect_view(read_gy_ini(path).view, seller_view(), "rewritten");
    EXPECT_TRUE(read_bytes(path).endsWith("\r\neBay\r\n"));
}

TEST_F(GyIni, LineWithACommaIsQuotedSoTheSiteStaysInPlace)
{
    SavedView view = seller_view();
    view.userid = "bob,jr";
    view.query = gy_ini_query_line("Select * From seller where username = 'bob,jr' and site = 'eBay'");
    ASSERT_TRUE(write_gy_ini(path, view));
    // A comma in an unquoted line would end the field on reading and push the rest into the site,
    // as the comma_in_unquoted_line case shows. So the writer wraps the query line in quotes.
    EXPECT_TRUE(read_bytes(path).contains("\r\n\"Select * From seller where username = 'bob,jr' and site = 'eBay' order by end desc\"\r\n"));
    const GyIniRead back = read_gy_ini(path);
    EXPECT_FALSE(back.ini_read_failed);
    expect_view(back.view, view, "comma");
}

TEST_F(GyIni, UnicodeUseridRoundTrips)
{
    SavedView view = seller_view();
    view.userid = QString::fromUtf8("verkäufer-ß");
    ASSERT_TRUE(write_gy_ini(path, view));
    expect_view(read_gy_ini(path).view, view, "unicode");
}

TEST_F(GyIni, UseridsAndLinesWithQuotesAndCommasRoundTripExactly)
{
    // Each id is put into a quoted line (userid), a plain line (status) and the query, so every
    // kind of line must survive embedded quotes, commas and edge blanks byte for byte.
    const char* const ids[] = {"bob\"s,shop", "\"", "\"\"", ",", "a\"\"b", " lead\"", "trail\" ", "\",\""};
    for (const char* id : ids) {
        SavedView view = seller_view();
        view.userid = QString::fromUtf8(id);
        view.status = QString::fromUtf8(id);
        view.query = QStringLiteral("Select * From seller where username = '") + QString::fromUtf8(id) + QStringLiteral("'");
        ASSERT_TRUE(write_gy_ini(path, view)) << id;
        const GyIniRead read = read_gy_ini(path);
        EXPECT_FALSE(read.ini_read_failed) << id;
        expect_view(read.view, view, id);
    }
}

TEST_F(GyIni, TheFileIsPrivate)
{
    ASSERT_TRUE(write_gy_ini(path, seller_view()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

namespace {

// view is the expected result even when failed is true, because a short file still returns the
// fields read before it ran out.
struct FieldCase {
    const char* name;
    QByteArray file;
    bool failed;
    SavedView view;
};

}

TEST_F(GyIni, FieldReadingRule)
{
    // Leading blanks and tabs are skipped, and trailing ones are kept. A quoted field keeps its
    // commas and blanks, and text after the closing quote is dropped up to the line end. A comma
    // ends a field and the rest of that line becomes the next field, so "select a, b" yields query
    // "select a" and site "b", and the real site line is never read. Fewer than five fields sets
    // the failure flag but keeps what was read.
    const std::vector<FieldCase> cases = {
        {"leading_blanks_skipped", "  Seller\r\n\t\"bob\"\r\n   All Auctions\r\n q\r\n  eBay\r\n", false, {"Seller", "bob", "All Auctions", "q", "eBay"}},
        {"trailing_blanks_kept", "Seller  \r\n\"bob\"\r\nAll\r\nq\r\neBay \r\n", false, {"Seller  ", "bob", "All", "q", "eBay "}},
        {"quotes_keep_commas_and_blanks", "Seller\r\n\" bob, jr \"\r\nAll\r\nq\r\neBay\r\n", false, {"Seller", " bob, jr ", "All", "q", "eBay"}},
        {"text_after_closing_quote_dropped", "Seller\r\n\"bob\"junk\r\nAll\r\nq\r\neBay\r\n", false, {"Seller", "bob", "All", "q", "eBay"}},
        {"unquoted_userid", "Seller\r\nbob\r\nAll\r\nq\r\neBay\r\n", false, {"Seller", "bob", "All", "q", "eBay"}},
        {"comma_leaves_rest_for_next_field", "Seller,\"bob\",All\r\nq\r\neBay\r\n", false, {"Seller", "bob", "All", "q", "eBay"}},
        {"comma_in_unquoted_line_moves_the_rest_on", "Seller\r\n\"bob\"\r\nAll\r\nselect a, b\r\neBay\r\n", false, {"Seller", "bob", "All", "select a", "b"}},
        {"empty_line_is_an_empty_field", "Seller\r\n\"bob\"\r\n\r\nq\r\neBay\r\n", false, {"Seller", "bob", "", "q", "eBay"}},
        {"lf_line_ends", "Seller\n\"bob\"\nAll\nq\neBay\n", false, {"Seller", "bob", "All", "q", "eBay"}},
        {"no_line_end_after_site", "Seller\r\n\"bob\"\r\nAll\r\nq\r\neBay", false, {"Seller", "bob", "All", "q", "eBay"}},
        {"quote_not_closed", "Seller\r\n\"bob\r\nAll\r\nq\r\neBay\r\n", false, {"Seller", "bob", "All", "q", "eBay"}},
        {"four_lines", "Seller\r\n\"bob\"\r\nAll\r\nq\r\n", true, {"Seller", "bob", "All", "q", ""}},
        {"three_lines", "Bidder\r\n\"bob\"\r\nWatching\r\n", true, {"Bidder", "bob", "Watching", "", ""}},
        {"empty_file", "", true, {}},
    };
    for (const FieldCase& c : cases) {
        write_bytes(path, c.file);
        const GyIniRead got = read_gy_ini(path);
        EXPECT_EQ(got.ini_read_failed, c.failed) << c.name;
        expect_view(got.view, c.view, c.name);
    }
}

// Both a path with no file and a path that is a directory must set the failure flag.
TEST_F(GyIni, MissingOrUnreadableFileFails)
{
    EXPECT_TRUE(read_gy_ini(path).ini_read_failed);
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_TRUE(read_gy_ini(path).ini_read_failed);
}

// FileSizeLimit is scoped so the limit lifts before the file is read back. The 64 KiB query
// exceeds the 4096-byte cap, so the write stops part-way. Listing the folder afterwards shows that
// no temporary or partial file was left behind.
TEST_F(GyIni, FailedWriteLeavesTheEarlierFileWhole)
{
    ASSERT_TRUE(write_gy_ini(path, seller_view()));
    const QByteArray before = read_bytes(path);

    SavedView huge = seller_view();
    huge.query = QString(64 * 1024, 'q');
    QString error;
    bool written = true;
    {
        // The disk "fills up" half-way through the new file.
        gavelry::test::FileSizeLimit limit(4096);
        written = write_gy_ini(path, huge, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"gy.ini"}));
}

// A whole file the program keeps beside the book, written again on a disk
// that is full: the few bytes of the new file go into the file's buffer, and
// the disk refuses them only when they are flushed. The earlier file stays
// whole and nothing else is left in the folder; the cause is the program's.
TEST(WholeFileOnAFullDisk, TheEarlierFileStaysWhole)
{
    // Each writer is run twice on the same path: once on an empty disk, then again after the disk
    // is filled. write returns an empty string on success, or the cause text on failure.
    struct Writer {
        const char* name;
        const char* file;
        // Writes the file; the cause when it could not ("" once written).
        std::function<QString(const QString& path, bool again)> write;
    };
    const Writer writers[] = {
        {"gy.ini", "gy.ini",
         [](const QString& path, bool again) {
             SavedView view = seller_view();
             if (again)
                 view.status = "Template Auctions";
             QString why;
             return write_gy_ini(path, view, &why) ? QString() : why;
         }},
        {"a private file (the sent-letter journal)", "sent_letters.json",
         [](const QString& path, bool again) {
             try {
                 // write_private_file reports failure by throwing std::runtime_error, so the
                 // lambda turns it into the cause-string convention.
                 gavelry::db::write_private_file(path, again ? QByteArray("[{\"to\":\"kittiwake_antiques\"}]") : QByteArray("[]"));
                 return QString();
             } catch (const std::runtime_error& e) {
                 return QString::fromUtf8(e.what());
             }
         }},
        {"the secret file", "secrets.json",
         [](const QString& path, bool again) {
             try {
                 // The secret store's failures are caught as any std::exception.
                 gavelry::secrets::FileSecretStore(path).write("kittiwake_antiques", again ? "AgAAAA**second" : "AgAAAA**first");
                 return QString();
             } catch (const std::exception& e) {
                 return QString::fromUtf8(e.what());
             }
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/books";
        ASSERT_TRUE(QDir().mkpath(folder));
        // SmallDisk gives the folder a 64 KiB filesystem. Where that cannot be set up, the test is
        // skipped and the reason from absent() is shown.
        gavelry::test::SmallDisk disk(folder, 64 * 1024);
        if (!disk.mounted())
            GTEST_SKIP() << disk.absent().toStdString();
        const QString path = folder + "/" + w.file;
        ASSERT_EQ(w.write(path, false), QString());
        const QByteArray before = read_bytes(path);
        // An empty first file would look the same as one lost by the failed write, so the
        // comparison needs real content.
        ASSERT_FALSE(before.isEmpty());
        {
            // Unbuffered makes each 4096-byte block go straight to the disk. The loop stops at the
            // first short or failed write, which leaves the disk full. The file closes when the
            // block ends.
            QFile filler(folder + "/filler");
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        }
        const QString why = w.write(path, true);
        // Every writer must name a full disk in its cause, ignoring case. Only the secret store is
        // held to the exact sentence.
        EXPECT_TRUE(why.contains("the disk is full", Qt::CaseInsensitive)) << why.toStdString();
        // The cause alone, in a sentence: the box says what was not stored, and no path.
        if (QLatin1String(w.file) == QLatin1String("secrets.json")) {
            EXPECT_EQ(why, "The disk is full.");
        }
        EXPECT_EQ(read_bytes(path), before);
        // Hidden is included so that a dot-named temporary file left behind would also fail the
        // check.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"filler", w.file}));
    }
}

TEST_F(GyIni, WriteIntoAMissingFolderFails)
{
    QString error;
    EXPECT_FALSE(write_gy_ini(dir.path() + "/gone/gy.ini", seller_view(), &error));
    EXPECT_FALSE(error.isEmpty());
}

// True only for a positive row count, no free filter, and a view type that is exactly "Seller";
// the comparison is case-sensitive.
TEST(GyIniWanted, OnlyASellerViewWithRowsAndNoFreeFilter)
{
    EXPECT_TRUE(gy_ini_wanted(1, false, "Seller"));
    EXPECT_FALSE(gy_ini_wanted(0, false, "Seller"));
    EXPECT_FALSE(gy_ini_wanted(5, true, "Seller"));
    EXPECT_FALSE(gy_ini_wanted(5, false, "Bidder"));
    EXPECT_FALSE(gy_ini_wanted(5, false, "seller"));
}
