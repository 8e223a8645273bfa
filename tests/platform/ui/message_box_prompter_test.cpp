#include "platform/ui/busy_cursor.h"
#include "platform/ui/file_chooser_dialog.h"
#include "platform/ui/message_box_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace gavelry;

namespace {

// The progress box shown over the window: no modal window, the wait keeps
// the window from input.
QProgressDialog* shown_progress_box()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QProgressDialog*>(top); box && box->isVisible())
            return box;
    return nullptr;
}

Qt::CursorShape pointer()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// Once the question is on screen: notes the pointer, then answers with `answer`.
Qt::CursorShape pointer_while_asked(const std::function<void()>& ask, const std::function<void(QWidget*)>& answer)
{
    Qt::CursorShape seen = Qt::BlankCursor;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            poll.stop();
            seen = pointer();
            answer(box);
        }
    });
    poll.start();
    ask();
    return seen;
}

TEST(MessageBoxPrompter, AQuestionAsksWithTheOrdinaryPointerAndTheHourglassComesBack)
{
    ui::MessageBoxPrompter prompter;
    const ui::BusyCursor busy; // a command that checks for updates, say
    bool yes = false;
    const Qt::CursorShape during = pointer_while_asked(
        [&] {
            yes = prompter.ask_yes_no(QStringLiteral("A new version (5.6) is available for download.\n"
                                                     "Do you want to go to the Announcements page now?"),
                                      QStringLiteral("Update Available"));
        },
        [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(yes);
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(pointer(), Qt::WaitCursor);

    std::optional<QString> typed;
    const Qt::CursorShape typing = pointer_while_asked(
        [&] { typed = prompter.input(QStringLiteral("Auction Number"), QStringLiteral("Enter the item number:"), QString()); },
        [](QWidget* box) {
            auto* dialog = qobject_cast<QInputDialog*>(box);
            dialog->setTextValue(QStringLiteral("296104871122"));
            dialog->accept();
        });
    EXPECT_EQ(typed, QStringLiteral("296104871122"));
    EXPECT_EQ(typing, Qt::ArrowCursor);
    EXPECT_EQ(pointer(), Qt::WaitCursor);
}

TEST(MessageBoxPrompter, WithoutAnHourglassTheBoxLeavesThePointerAlone)
{
    ui::MessageBoxPrompter prompter;
    pointer_while_asked([&] { prompter.info(QStringLiteral("Completed.")); },
                        [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Return takes the box's default: Yes on a plain question, No where a Yes
// would record something that may not have happened.
TEST(MessageBoxPrompter, ReturnAnswersTheDefaultOfTheQuestion)
{
    ui::MessageBoxPrompter prompter;
    for (const auto& [buttons, expected] : {std::pair{core::PromptButtons::YesNoDefaultNo, core::PromptAnswer::No},
                                            std::pair{core::PromptButtons::YesNo, core::PromptAnswer::Yes}}) {
        QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
        EXPECT_EQ(prompter.message(core::PromptIcon::Question, QStringLiteral("Send Now"), QStringLiteral("Did you send the letter?"), buttons),
                  expected);
    }
}

// A closed box (a message, an input, a file chooser) leaves the window it
// was asked from active with the keyboard where it was, so a box typed in afterwards
// is left (and stores) as the user moves on. Nothing else activates it
// where no window manager runs.
TEST(MessageBoxPrompter, AClosedBoxGivesTheKeyboardBackToTheWindowItWasAskedFrom)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* location = new QLineEdit(&window);
    auto* subtitle = new QLineEdit(&window);
    layout->addWidget(location);
    layout->addWidget(subtitle);
    int left = 0;
    QObject::connect(location, &QLineEdit::editingFinished, [&left] { ++left; });
    window.show();
    QApplication::setActiveWindow(&window);
    ui::MessageBoxPrompter prompter(&window);
    ui::FileChooserDialog files(&window);
    const core::FileRequest picture{QStringLiteral("Select Picture"), QStringLiteral("Pictures (*.jpg)"), QString(), QString()};
    const struct {
        const char* name;
        std::function<void()> ask;
        Qt::Key close;
    } asks[] = {
        {"message", [&] { prompter.critical(QStringLiteral("Enter an auction location"), QStringLiteral("No Location Entered")); }, Qt::Key_Return},
        {"input", [&] { prompter.input(QStringLiteral("Auction Number"), QStringLiteral("Enter the item number:"), QString()); }, Qt::Key_Return},
        {"open file", [&] { files.open_file(picture); }, Qt::Key_Escape},
        {"save file", [&] { files.save_file(picture); }, Qt::Key_Escape},
    };
    for (const auto& [name, ask, close] : asks) {
        SCOPED_TRACE(name);
        location->setFocus();
        location->clear();
        left = 0;
        QApplication::processEvents();
        const Qt::Key key = close;
        QTimer::singleShot(0, [key] { QTest::keyClick(QApplication::activeModalWidget(), key); });
        ask();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &window);
        ASSERT_EQ(QApplication::focusWidget(), location);
        QTest::keyClicks(location, QStringLiteral("Springfield"));
        QTest::keyClick(location, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), subtitle);
        EXPECT_EQ(left, 1);
    }
}

// Paint events that reach a widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget& w) { w.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Long work shows a window over the program's window that says what runs,
// with its progress and the hourglass, while the program's window goes on
// painting; it goes once the work has ended.
TEST(MessageBoxPrompter, LongWorkShowsAWindowSayingWhatRunsWhileTheWindowPaints)
{
    QWidget window;
    window.resize(480, 320);
    window.show();
    ui::MessageBoxPrompter prompter(&window);
    Paints paints(window);
    QElapsedTimer clock;
    clock.start();
    QString said;
    int value = -1;
    Qt::CursorShape during = Qt::BlankCursor;
    // The work ends once its window has been seen and the program's window
    // painted since, however slowly this machine shows them; a minute at most.
    bool seen = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (seen)
            return;
        if (auto* box = shown_progress_box()) {
            seen = true;
            said = box->windowTitle() + u'|' + box->labelText();
            value = box->value();
            during = pointer();
            paints.count = 0;
            window.update();
        }
    });
    look.start();
    prompter.show_work(QStringLiteral("Backup Database"), QStringLiteral("Backing up the database..."), [&] {
        const qint64 ms = clock.elapsed();
        return core::WorkShown{std::min<qint64>(ms, 900), 900, (seen && paints.count > 0) || ms >= 60000};
    }, {});
    EXPECT_EQ(said, QStringLiteral("Backup Database|Backing up the database..."));
    EXPECT_GT(value, 0);
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_GT(paints.count, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(pointer(), Qt::ArrowCursor);
}

}

namespace {

// Work that counts says how far it has come: the window's text follows
// the work's own, the text it opened with standing till then.
TEST(MessageBoxPrompter, LongWorkThatCountsSaysHowFarItHasCome)
{
    QWidget window;
    window.resize(480, 320);
    window.show();
    ui::MessageBoxPrompter prompter(&window);
    QStringList said;
    // Each text the window shows, looked at as it changes; the work moves on
    // only once its text has been seen, however slowly this machine shows
    // it, and ends once the second has been (a minute at most).
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&said] {
        if (auto* box = shown_progress_box(); box && (said.isEmpty() || said.back() != box->labelText()))
            said << box->labelText();
    });
    look.start();
    QElapsedTimer clock;
    clock.start();
    prompter.show_work(QStringLiteral("Update Categories"), QStringLiteral("Reading getallUKcategories.xml ..... please wait"), [&] {
        const bool given_up = clock.elapsed() >= 60000;
        if (said.isEmpty() && !given_up)
            return core::WorkShown{0, 0, false};
        return core::WorkShown{600, 1100, said.size() >= 2 || given_up, QStringLiteral("Writing 600 of 1,100 categories ..... please wait")};
    }, {});
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0], QStringLiteral("Reading getallUKcategories.xml ..... please wait"));
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("Writing ")) && said[1].endsWith(QStringLiteral(" of 1,100 categories ..... please wait")))
        << said[1].toStdString();
}

}
