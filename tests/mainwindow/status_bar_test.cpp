/*
 * Tests how the window's status bar shows texts held by a StatusPanels or a core MemoryStatusBar.
 * Texts written before show_texts_of binds the bar appear at once, and later writes follow. Line
 * breaks show as blanks while the held text keeps them. The first panel's tool tip carries a long
 * text whole, as wrapped rich text. A click anywhere on the bar copies the first panel's text, as
 * written, to the clipboard.
 */
#include "mainwindow/status_panels.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

using namespace gavelry::mainwindow;

namespace {

TEST(StatusBar, TextsWrittenBeforeTheWindowShowAndFollowAfterwards)
{
    StatusPanels texts;
    texts.show_status("Couldn't import ini file. Default values loaded.");
    texts.show_total("Total: $0.00");
    WindowStatusBar bar;
    bar.show_texts_of(texts);
    // Panel 1 shows the status text and panel 4 the total.
    EXPECT_EQ(bar.panel(1)->text(), "Couldn't import ini file. Default values loaded.");
    EXPECT_EQ(bar.panel(4)->text(), "Total: $0.00");
    texts.show_status("Records Returned: 3");
    EXPECT_EQ(bar.panel(1)->text(), "Records Returned: 3");
}

TEST(StatusBar, TheOneLinePanelShowsLineBreaksAsBlanksAndTheCopyKeepsThem)
{
    const QString backup =
        "The database was backed up to\n/home/jurgen/.local/share/gavelry/backup/lv-20261213-094427.mdb";
    const QString shown =
        "The database was backed up to /home/jurgen/.local/share/gavelry/backup/lv-20261213-094427.mdb";
    const QString mail = "POP3/SMTP mail error. Error message is 554 5.7.1 Relay access denied\r\nfor "
                         "kaeufer@example.de\rtry later";
    // Each break, whether \n, \r\n or a lone \r, becomes one blank: "denied\r\nfor" shows as
    // "denied for".
    const QString mail_shown =
        "POP3/SMTP mail error. Error message is 554 5.7.1 Relay access denied for kaeufer@example.de try later";
    // Written before the window exists, and while it shows.
    StatusPanels texts;
    texts.show_status(backup);
    WindowStatusBar bar;
    bar.show_texts_of(texts);
    EXPECT_EQ(bar.panel(1)->text(), shown);
    texts.show_status(mail);
    EXPECT_EQ(bar.panel(1)->text(), mail_shown);
    // Only the panel changes the text; the source still returns it with its breaks.
    EXPECT_EQ(texts.status(), mail);
    // A bar that keeps its own texts is shown the same way.
    gavelry::core::MemoryStatusBar memory;
    memory.show_status(backup);
    WindowStatusBar other;
    other.show_texts_of(memory);
    EXPECT_EQ(other.panel(1)->text(), shown);
    // A click copies the text as written, line breaks and all.
    other.resize(800, 24);
    other.show();
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(5, other.height() / 2));
    EXPECT_EQ(QApplication::clipboard()->text(), backup);
}

// eBay's answer to a retried listing (488) is longer than the panel at a
// small laptop's width: the panel's tool tip carries it whole, wrapped, and
// a title with markup in it stays plain text.
TEST(StatusBar, TheFirstPanelsToolTipCarriesALongTextWholeAndWrapped)
{
    const QString held = "eBay listed this item earlier as number 110588213477, before its answer was lost: "
                         "it is recorded now. eBay holds the listing as it was first sent: changes made since "
                         "were not sent. <b>Pair of Georgian silver candlesticks</b> & box";
    StatusPanels texts;
    WindowStatusBar bar;
    bar.show_texts_of(texts);
    bar.resize(1366, 24);
    bar.show();
    texts.show_status(held);
    QApplication::processEvents();
    QLabel& first = *bar.panel(1);
    // This holds only if the text is wider than the panel at 1366 pixels, which the tool tip
    // checks below rely on.
    EXPECT_GT(first.fontMetrics().horizontalAdvance(first.text()), first.contentsRect().width()) << "the panel cuts it";
    const QString tip = first.toolTip();
    EXPECT_TRUE(Qt::mightBeRichText(tip)) << "a rich-text tool tip wraps its lines";
    QTextDocument read;
    read.setHtml(tip);
    // Reading the tip back as HTML yields the text exactly, so its "<b>" and "&" were escaped
    // rather than rendered.
    EXPECT_EQ(read.toPlainText(), held);
    texts.show_status("Records Returned: 3");
    EXPECT_EQ(QTextDocumentFragment::fromHtml(first.toolTip()).toPlainText(), "Records Returned: 3");
}

TEST(StatusBar, AClickOnAnyPanelCopiesTheFirstPanelsText)
{
    StatusPanels texts;
    WindowStatusBar bar;
    bar.show_texts_of(texts);
    bar.resize(800, 24);
    bar.show();
    texts.show_status("Importing Auctions Completed.  2 Auctions Added.  0 Auctions Updated.");
    texts.show_total("Total: $18.00");
    // Five pixels from the right edge lands on the last panel, yet the copy is still the status,
    // not the total.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 5, bar.height() / 2));
    EXPECT_EQ(QApplication::clipboard()->text(), "Importing Auctions Completed.  2 Auctions Added.  0 Auctions Updated.");
    texts.show_status("");
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(5, bar.height() / 2));
    // An empty status still replaces the clipboard, with the empty string.
    EXPECT_EQ(QApplication::clipboard()->text(), "");
}

}
