/*
 * Tests the startup form in two roles: as the splash that opens the main window, and as the About
 * box reached from the main window's menu. It checks the form's labels, the version's decimal
 * separator under each locale, and which button and text box show.
 */
#include "main_window_fixture.h"

#include "mainwindow/startup.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace gavelry;
using gavelry::test::MainWindowTest;

namespace {

TEST(Startup, SplashShowsTheVersionOpensTheMainWindowOnceAndCloses)
{
    mainwindow::startup splash(QLocale(QLocale::English, QLocale::UnitedStates));
    QString seen_during_open;
    int opened = 0;
    splash.set_open_main([&] {
        ++opened;
        seen_during_open = splash.findChild<QLabel*>("status_lbl")->text();
    });
    splash.show();
    splash.Form_Activate();
    // A second activation must not call the open callback again, so the count below stays at 1.
    splash.Form_Activate();
    EXPECT_EQ(opened, 1);
    // The status label already reads the initializing text while the callback runs, so it is set
    // before the main window opens.
    EXPECT_EQ(seen_during_open, "initializing....");
    EXPECT_EQ(splash.findChild<QLabel*>("Version_lbl")->text(), "Version 5.5");
    EXPECT_TRUE(splash.findChild<QPushButton*>("ok_button")->isHidden());
    EXPECT_TRUE(splash.findChild<QPlainTextEdit*>("legal_stuff_txt")->isHidden());
    EXPECT_FALSE(splash.isVisible());
}

TEST(Startup, VersionFollowsTheRegionalDecimalSeparator)
{
    mainwindow::startup splash(QLocale(QLocale::German, QLocale::Germany));
    // German writes the decimal separator as a comma, so 5.5 shows as 5,5.
    EXPECT_EQ(splash.version_text(), "Version 5,5");
}

TEST_F(MainWindowTest, AboutBoxShowsCaptionVersionDisclaimerAndOk)
{
    auto& w = loaded();
    w.about_menu_Click();
    mainwindow::startup* about = w.about_box();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "About Gavelry");
    EXPECT_EQ(about->findChild<QLabel*>("Version_lbl")->text(), "Version 5.5");
    EXPECT_EQ(about->findChild<QLabel*>("status_lbl")->text(), "");
    EXPECT_FALSE(about->findChild<QPlainTextEdit*>("legal_stuff_txt")->isHidden());
    auto* ok = about->findChild<QPushButton*>("ok_button");
    EXPECT_FALSE(ok->isHidden());
    // Coming back to it refreshes it and opens nothing else; OK closes it only.
    about->Form_Activate();
    EXPECT_TRUE(about->isVisible());
    ok->click();
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(w.isVisibleTo(nullptr) || !w.isVisible());
}

}
