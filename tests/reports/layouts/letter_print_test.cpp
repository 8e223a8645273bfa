/*
 * Tests print_letter's stored rows and its paginated output. The first test prints letters for two
 * accounts on one site. It checks that Bulk keeps one flagged row per account holding the latest
 * text, and that a report shows only its own letter. The second test feeds a body of over 6000
 * characters and checks that every page repeats the header and stays inside the printable width.
 * It then writes a PDF and reads it back through pdftotext.
 */
#include "layout_lines.h"
#include "platform/report/paginator.h"
#include "platform/report/page_painter.h"
#include "reports/layouts/letter_print.h"
#include "support/temp_book.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

TEST(LetterPrint, EachAccountAndSiteKeepsOnePrintRowAndSeesOnlyItsOwn)
{
    test::TempBook book;
    db::Database& db = book.db();
    print_letter(db, {QStringLiteral("First letter of A"), QStringLiteral("a@x.example"), QStringLiteral("Hello A")}, QStringLiteral("acct_a"),
                 QStringLiteral("eBay"));
    print_letter(db, {QStringLiteral("Letter of A, again; it's fine"), QStringLiteral("a@x.example"), QStringLiteral("Hello A")},
                 QStringLiteral("acct_a"), QStringLiteral("eBay"));
    auto b = print_letter(db, {QStringLiteral("Letter of B"), QStringLiteral("b@x.example"), QStringLiteral("Hello B")}, QStringLiteral("acct_b"),
                          QStringLiteral("eBay"));
    // The second print for acct_a replaced the first rather than adding a row.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bulk WHERE printletter = 1 AND username = 'acct_a'")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT emailtext FROM Bulk WHERE username = 'acct_a'")).toString(),
              QStringLiteral("Letter of A, again; it's fine"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bulk WHERE printletter = 1 AND username = 'acct_b'")).toInt(), 1);
    // Only b's report is rendered, so any acct_a text here would show it seeing another account's
    // letter.
    const QString text = test::lines_of(report::Paginator::run(*b, db)).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Letter of B")));
    EXPECT_FALSE(text.contains(QStringLiteral("Letter of A")));
}

TEST(LetterPrint, LongParagraphWrapsOntoASecondPageUnderTheHeader)
{
    test::TempBook book;
    QString body;
    // Each repeat is 18 characters, so the loop stops at 334 repeats, or 6012 characters.
    while (body.size() < 6000)
        body += QStringLiteral("lorem ipsum dolor ");
    auto r = print_letter(book.db(), {body, QStringLiteral("a@x.example"), QStringLiteral("Long one")}, QStringLiteral("acct"),
                          QStringLiteral("eBay"));
    const report::DisplayList list = report::Paginator::run(*r, book.db());
    ASSERT_GE(list.pages.size(), 2u);
    for (const report::DisplayPage& page : list.pages) {
        QStringList texts;
        for (const report::DisplayItem& item : page.items) {
            texts << item.text;
            // Inside the printable width.
            EXPECT_LE(item.rect.right(), list.page.paper_width() - list.page.right_margin + 1);
        }
        // Continuation pages must carry the same To:/Subject: labels and the subject text as the
        // first page.
        EXPECT_TRUE(texts.contains(QStringLiteral("To:")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Subject:")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Long one")));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("letter.pdf"));
    report::write_pdf(list, pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Fails if pdftotext does not finish within 20 seconds.
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    // Two or more Subject: headers show the header on more than one PDF page; on failure the first
    // 600 characters are printed.
    EXPECT_GE(printed.count(QStringLiteral("Subject:")), 2) << printed.left(600).toStdString();
    // Accepts 300 of the 334 repeats, so pairs split across wrapped lines do not fail the check.
    EXPECT_GE(printed.count(QStringLiteral("lorem ipsum")), 300);
}

}
}
