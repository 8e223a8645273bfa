#include "mainwindow/status_panels.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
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
    EXPECT_EQ(bar.panel(1)->text(), "Couldn't import ini file. Default values loaded.");
    EXPECT_EQ(bar.panel(4)->text(), "Total: $0.00");
    texts.show_status("Records Returned: 3");
    EXPECT_EQ(bar.panel(1)->text(), "Records Returned: 3");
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
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 5, bar.height() / 2));
    EXPECT_EQ(QApplication::clipboard()->text(), "Importing Auctions Completed.  2 Auctions Added.  0 Auctions Updated.");
    texts.show_status("");
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(5, bar.height() / 2));
    EXPECT_EQ(QApplication::clipboard()->text(), "");
}

}
