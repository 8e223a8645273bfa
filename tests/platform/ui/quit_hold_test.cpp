#include "platform/ui/busy_cursor.h"
#include "platform/ui/quit_hold.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace gavelry;

namespace {

// A window with a Quit button, which is its way out, and another button.
class QuitWindow : public ::testing::Test {
protected:
    QuitWindow()
    {
        auto* buttons = new QVBoxLayout(&window);
        buttons->addWidget(quit);
        buttons->addWidget(refresh);
        QObject::connect(quit, &QPushButton::clicked, [this] { ++quits; });
        QObject::connect(refresh, &QPushButton::clicked, [this] { ++refreshes; });
        hold.add_way_out([this](QObject* target, QEvent* event) -> ui::QuitHold::Road {
            if (target != quit || event->type() != QEvent::MouseButtonRelease)
                return {};
            return [this] { quit->click(); };
        });
        window.show();
        QApplication::setActiveWindow(&window);
    }

    static void turn()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    QWidget window;
    QPushButton* quit = new QPushButton(QStringLiteral("Quit"), &window);
    QPushButton* refresh = new QPushButton(QStringLiteral("Refresh"), &window);
    ui::QuitHold hold{window};
    int quits = 0;
    int refreshes = 0;
};

}

// Quit clicked twice during a wait inside a wait runs once, after the
// outer one, and is said held once; the other click made with it is dropped.
TEST_F(QuitWindow, QuitMadeInANestedWaitRunsOnceAfterTheOuterWait)
{
    const QSignalSpy held(&hold, &ui::QuitHold::held);
    std::optional<ui::BusyCursor> outer(std::in_place);
    {
        const ui::BusyCursor inner;
        QTest::mouseClick(quit, Qt::LeftButton);
        EXPECT_EQ(held.count(), 1);
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTest::mouseClick(quit, Qt::LeftButton);
        turn();
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(held.count(), 1) << "the second Quit is the same request";
    }
    turn();
    EXPECT_EQ(quits, 0) << "the outer wait still runs";
    outer.reset();
    EXPECT_EQ(quits, 0) << "taken from the event loop, after what the command does next";
    turn();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(refreshes, 0);
    QTest::mouseClick(quit, Qt::LeftButton);
    EXPECT_EQ(quits, 2) << "no wait: the click acts at once";
}

// A wait that begins before the held Quit was taken keeps it until its own end.
TEST_F(QuitWindow, AWaitThatFollowsKeepsTheHeldQuitUntilItEnds)
{
    std::optional<ui::BusyCursor> first(std::in_place);
    EXPECT_TRUE(hold.hold([this] { quit->click(); }));
    first.reset();
    {
        const ui::BusyCursor second;
        turn();
        EXPECT_EQ(quits, 0);
    }
    turn();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(hold.hold([this] { quit->click(); })) << "no wait: nothing is held";
    turn();
    EXPECT_EQ(quits, 1);
}

// The boxes a command shows once its wait has ended (a failure, then its
// second box) run loops of their own: the Quit made during the wait runs
// after both are answered and the command has returned, once. The command
// runs from inside an event loop, as the window runs every command: outside
// any loop a box's own loop would be the outermost one.
TEST_F(QuitWindow, AHeldQuitWaitsForTheBoxesShownAfterTheWait)
{
    std::vector<int> quits_under_box;
    int quits_at_return = -1;
    QEventLoop window_loop;
    QTimer::singleShot(0, &window, [&] {
        std::optional<ui::BusyCursor> wait(std::in_place);
        QTest::mouseClick(quit, Qt::LeftButton);
        wait.reset();
        for (const char* title : {"eBay Call Failed", "Unable to complete Import"}) {
            QMessageBox box(QMessageBox::Critical, QLatin1String(title), QStringLiteral("The server answered with HTTP status 500."),
                            QMessageBox::Ok, &window);
            QTimer::singleShot(250, &box, [&] {
                quits_under_box.push_back(quits);
                box.accept();
            });
            box.exec();
        }
        quits_at_return = quits;
        window_loop.quit();
    });
    window_loop.exec();
    EXPECT_EQ(quits_under_box, (std::vector<int>{0, 0}));
    EXPECT_EQ(quits_at_return, 0) << "the command has not returned yet";
    QTest::qWait(200);
    EXPECT_EQ(quits, 1);
    QTest::qWait(200);
    EXPECT_EQ(quits, 1);
}

// A command run from the window's loop: a box it showed after its wait is
// answered but its loop not yet left (no box is up any more, the command's
// next box may follow). The held Quit waits until the command has returned.
TEST_F(QuitWindow, AHeldQuitWaitsWhileABoxAnsweredIsLeavingItsLoop)
{
    int quits_inside = -1;
    QEventLoop window_loop;
    QTimer::singleShot(0, &window, [&] {
        std::optional<ui::BusyCursor> wait(std::in_place);
        QTest::mouseClick(quit, Qt::LeftButton);
        wait.reset();
        QEventLoop leaving;
        QTimer::singleShot(300, &leaving, &QEventLoop::quit);
        leaving.exec();
        quits_inside = quits;
        QTimer::singleShot(300, &window_loop, &QEventLoop::quit);
    });
    window_loop.exec();
    EXPECT_EQ(quits_inside, 0);
    EXPECT_EQ(quits, 1);
}
