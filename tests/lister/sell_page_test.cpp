/*
 * Checks the listing-page helpers. escape_listing_text turns markup characters into entities.
 * sell_page_text wraps a description and a footer in a fixed page whose lines end in CRLF.
 * write_sell_page writes such a page to a path, returning nothing on success and a non-empty
 * message on failure. The write tests build each page with sell_page_text, write it, and read the
 * file back byte for byte.
 */
#include "lister/editor/sell_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gavelry::lister;

namespace {

// Reads a whole file for comparison; an unopenable path yields a marker text, so an equality check
// fails with a visible value instead of matching an empty page.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ampersand has to be replaced before the other characters, else the & inside a freshly made
// &lt; would become &amp;lt;; here "<1950s>" must come out as &lt;1950s&gt; with a single layer.
TEST(SellPage, MarkupIsEscapedOnceWithTheAmpersandFirst)
{
    EXPECT_EQ(escape_listing_text(QStringLiteral("Tin \"Robot\" <1950s> & box")),
              "Tin &quot;Robot&quot; &lt;1950s&gt; &amp; box");
    EXPECT_EQ(escape_listing_text(QStringLiteral("Mill & Co <Depot>")), "Mill &amp; Co &lt;Depot&gt;");
    // Already escaped text is escaped again, not taken for markup; apostrophes stay.
    EXPECT_EQ(escape_listing_text(QStringLiteral("&lt;O'Neil's&gt;")), "&amp;lt;O'Neil's&amp;gt;");
}

// The page ends each fixed line in CRLF, joins the footer directly to the description with no
// break, and closes the joined text with one CRLF before </blockquote>.
TEST(SellPage, NineLinesWithTheFooterStraightAfterTheDescription)
{
    EXPECT_EQ(sell_page_text(QStringLiteral("Mint, £12 paid"), QStringLiteral("<hr>Ships in 2 days")),
              QStringLiteral("<html>\r\n\r\n<head>\r\n<title>ListItemForSale</title>\r\n</head>\r\n<blockquote>\r\n"
                             "Mint, £12 paid<hr>Ships in 2 days\r\n</blockquote>\r\n</form></body></html>\r\n"));
}

// A lone LF and an existing CRLF each become exactly one CRLF; the expression matches any LF that
// has no CR before it, so it finds none in the page.
TEST(SellPage, TheDescriptionsOwnLineBreaksBecomeCrLf)
{
    const QString page = sell_page_text(QStringLiteral("one\ntwo\r\nthree"), QString());
    EXPECT_TRUE(page.contains(QStringLiteral("<blockquote>\r\none\r\ntwo\r\nthree\r\n</blockquote>")));
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
}

// With no description the footer follows the opening line directly; with neither description nor
// footer, the blockquote holds only the closing CRLF.
TEST(SellPage, AnEmptyDescriptionLeavesTheFooterAlone)
{
    EXPECT_TRUE(sell_page_text(QString(), QStringLiteral("F")).contains(QStringLiteral("<blockquote>\r\nF\r\n</blockquote>")));
    EXPECT_TRUE(sell_page_text(QString(), QString()).contains(QStringLiteral("<blockquote>\r\n\r\n</blockquote>")));
}

// A long page is written and then a short one at the same path; the file must hold exactly the
// short page's bytes, with nothing of the first left over, and be the only file in the folder.
TEST(SellPage, IsWrittenAsUtf8AndASecondWriteReplacesTheFirst)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/sellitem.htm");
    ASSERT_FALSE(write_sell_page(path, sell_page_text(QStringLiteral("first, a much longer description"), QString())));
    ASSERT_FALSE(write_sell_page(path, sell_page_text(QStringLiteral("£5"), QString())));

    EXPECT_EQ(read(path), sell_page_text(QStringLiteral("£5"), QString()).toUtf8());
    // The pound sign must appear as its two-byte UTF-8 sequence followed by 5.
    EXPECT_TRUE(read(path).contains("\xC2\xA3" "5"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sellitem.htm"});
}

// A folder already holding the target name makes the write fail with a message; the folder must
// survive, and no file may appear beside it.
TEST(SellPage, AFolderInTheWayIsReportedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/sellitem.htm");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sellitem.htm")));

    const auto failure = write_sell_page(path, sell_page_text(QStringLiteral("x"), QString()));

    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

// Writing into a parent folder that does not exist returns a failure.
TEST(SellPage, AMissingFolderIsReported)
{
    QTemporaryDir dir;
    EXPECT_TRUE(write_sell_page(dir.path() + QStringLiteral("/gone/sellitem.htm"), QStringLiteral("x")));
}

}
