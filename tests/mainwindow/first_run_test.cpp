#include "composed_window.h"

#include "mainwindow/view_bar.h"
#include "setup/setup_wizard_dialog.h"
#include "support/book_lock.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace gavelry;

namespace {

// How the user leaves the wizard without saving it.
struct LeaveWizard {
    const char* name;
    const char* typed_userid;
    bool by_escape;
    // The answer to "Quit Gavelry?": Yes ends the program.
    bool quits = false;
};

std::ostream& operator<<(std::ostream& out, const LeaveWizard& c)
{
    return out << c.name;
}

const QString placeholder = QStringLiteral("No Userid Set");
const char* const five_line_address = "Linden Antiquitäten\nHauptstraße 12\nHinterhaus, 2. OG\n80331 München\nGermany";

// The first start on a fresh book, in the window main composes.
class FirstRunWindow : public ::testing::Test {
protected:
    FirstRunWindow()
    {
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        // The wizard is the dialog this test answers.
        composed.no_dialogs.stop();
    }

    core::AppContext& ctx() { return book.context(); }
    QStringList listed() const
    {
        const QComboBox& list = *composed.window.view_bar().Userid_lst;
        QStringList entries;
        for (int i = 0; i < list.count(); ++i)
            entries << list.itemText(i);
        return entries;
    }
    QStringList stored_userids()
    {
        QStringList ids;
        for (const auto& row : book.db().rows(QStringLiteral("SELECT Userid FROM setup ORDER BY rowid")))
            ids << row.value_at(0).toString();
        return ids;
    }

    // Typed key by key, letters beyond ASCII too, as a German keyboard types them.
    static void type(QWidget* box, const QString& text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void fill_and_save(setup::SetupWizardDialog& wizard)
    {
        fill(wizard);
        QTest::mouseClick(wizard.savebtn(), Qt::LeftButton);
    }
    // Every box emptied as the user empties it: all of it selected, then deleted.
    static void clear(setup::SetupWizardDialog& wizard)
    {
        for (int i = 0; i < 6; ++i) {
            wizard.box(i)->setFocus();
            QTest::keyClick(wizard.box(i), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(wizard.box(i), Qt::Key_Delete);
        }
        wizard.box(0)->setFocus();
    }
    static void fill(setup::SetupWizardDialog& wizard)
    {
        QTest::keyClicks(wizard.box(0), QStringLiteral("Linden_Antiques"));
        QTest::keyClicks(wizard.box(1), QStringLiteral("margarethe.linden@example.de"));
        QTest::keyClicks(wizard.box(2), QStringLiteral("Margarethe Linden"));
        const QStringList address = QString::fromUtf8(five_line_address).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < address.size(); ++i) {
            if (i > 0)
                QTest::keyClick(wizard.box(3), Qt::Key_Return);
            type(wizard.box(3), address[i]);
        }
        type(wizard.box(4), QStringLiteral("München, Bayern"));
        QTest::keyClicks(wizard.box(5), QStringLiteral("Margarethe"));
    }
    // The wizard once the user sees it: active, the keyboard in "eBay User Id".
    static setup::SetupWizardDialog* wizard_shown()
    {
        auto* wizard = qobject_cast<setup::SetupWizardDialog*>(QApplication::activeModalWidget());
        if (!wizard || !wizard->isVisible() || QApplication::focusWidget() != wizard->box(0))
            return nullptr;
        return wizard;
    }

    test::TempBook book;
    test::ComposedWindow composed{ctx()};
    bool ended = false;
};

// The wizard is left without a save, and comes back until it is saved.
class FirstRun : public FirstRunWindow, public ::testing::WithParamInterface<LeaveWizard> {};

TEST_P(FirstRun, AWizardLeftWithoutSavingWritesNothingAndAsksWhetherToQuit)
{
    const LeaveWizard& c = GetParam();
    int shown = 0;
    QStringList listed_when_back;
    QString account_when_back;
    QStringList stored_when_back;
    QStringList typed_when_back;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* wizard = wizard_shown();
        if (!wizard)
            return;
        ++shown;
        if (shown == 1) {
            QTest::keyClicks(wizard->box(0), QString::fromLatin1(c.typed_userid));
            if (c.by_escape)
                QTest::keyClick(wizard->box(0), Qt::Key_Escape);
            else
                wizard->close();
            return;
        }
        listed_when_back = listed();
        account_when_back = ctx().selection.userid;
        stored_when_back = stored_userids();
        typed_when_back = wizard->typed();
        clear(*wizard);
        fill_and_save(*wizard);
    });
    answer.start(20);
    // Closed without an account, the wizard asks whether to quit.
    book.prompter.answers.push_back(c.quits ? core::PromptAnswer::Yes : core::PromptAnswer::No);
    composed.window.set_program_end([this] { ended = true; });
    ASSERT_TRUE(composed.window.Form_Load());
    composed.window.show();
    composed.window.Form_Activate();

    if (c.quits) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000)) << "wizard shown " << shown << " time(s)";
        answer.stop();
        QTest::qWait(100);
        EXPECT_EQ(shown, 1) << "the wizard is not shown again";
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("Quit Gavelry?"));
        // Return keeps what was typed.
        EXPECT_EQ(book.prompter.shown[0].buttons,
                  *c.typed_userid ? core::PromptButtons::YesNoDefaultNo : core::PromptButtons::YesNo);
        EXPECT_FALSE(composed.window.isVisible());
        EXPECT_EQ(stored_userids(), QStringList{placeholder});
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown >= 2 && !QApplication::activeModalWidget(); }, 20000))
        << "wizard shown " << shown << " time(s); the list holds " << listed().join(QStringLiteral(", ")).toStdString();
    answer.stop();
    EXPECT_EQ(shown, 2);
    ASSERT_FALSE(book.prompter.shown.empty());
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("Quit Gavelry?"));
    EXPECT_EQ(book.prompter.shown[0].buttons, *c.typed_userid ? core::PromptButtons::YesNoDefaultNo : core::PromptButtons::YesNo);
    EXPECT_FALSE(ended);
    // The wizard came back with what was typed in it.
    EXPECT_EQ(typed_when_back.value(0), QString::fromLatin1(c.typed_userid));
    // Between the two: the list, the account and the book as they were.
    EXPECT_EQ(listed_when_back, QStringList{placeholder});
    EXPECT_EQ(account_when_back, placeholder);
    EXPECT_EQ(stored_when_back, QStringList{placeholder});
    // The second one saved: the account is the one saved, nothing else.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("linden_antiques")});
    EXPECT_EQ(ctx().selection.userid, QStringLiteral("linden_antiques"));
    EXPECT_EQ(stored_userids(), QStringList{QStringLiteral("linden_antiques")});
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT address FROM setup")).toString(),
              QString::fromUtf8(five_line_address));
}

INSTANTIATE_TEST_SUITE_P(Table, FirstRun,
                         ::testing::Values(LeaveWizard{"EscapeAfterATypedId", "typed_id", true},
                                           LeaveWizard{"EscapeWithNothingTyped", "", true},
                                           LeaveWizard{"CloseBoxAfterATypedId", "typed_id", false},
                                           LeaveWizard{"EscapeThenQuit", "typed_id", true, true},
                                           LeaveWizard{"CloseBoxThenQuit", "", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });


// Save while another program holds the book: the box says what was not done
// and why, in a sentence; the wizard stays with every box as typed, the book
// as it was, and the next Save, once the book is free, stores it all.
TEST_F(FirstRunWindow, ASaveOnABookInUseSaysSoAndKeepsWhatWasTyped)
{
    bool saved_again = false;
    bool open_after_refusal = false;
    QStringList typed_after_refusal;
    QStringList stored_after_refusal;
    std::vector<test::ScriptedPrompter::Shown> told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* wizard = wizard_shown();
        if (!wizard || saved_again)
            return;
        answer.stop();
        fill(*wizard);
        {
            test::HeldBookLock other_program(book.path());
            QTest::mouseClick(wizard->savebtn(), Qt::LeftButton);
            told = book.prompter.shown;
            open_after_refusal = wizard->isVisible();
            for (int box = 0; box < 6; ++box)
                typed_after_refusal << wizard->text(box);
            stored_after_refusal = stored_userids();
        }
        book.prompter.shown.clear();
        saved_again = true;
        QTest::mouseClick(wizard->savebtn(), Qt::LeftButton);
    });
    answer.start(20);
    composed.window.set_program_end([this] { ended = true; });
    ASSERT_TRUE(composed.window.Form_Load());
    composed.window.show();
    composed.window.Form_Activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved_again && !QApplication::activeModalWidget(); }, 20000));

    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(told[0].title, QStringLiteral("Simple Setup Wizard"));
    EXPECT_EQ(told[0].text, QStringLiteral("Your settings were not saved; what you typed stays in the wizard.\n"
                                           "The book is in use by another program."));
    EXPECT_TRUE(open_after_refusal);
    EXPECT_EQ(typed_after_refusal,
              (QStringList{QStringLiteral("Linden_Antiques"), QStringLiteral("margarethe.linden@example.de"),
                           QStringLiteral("Margarethe Linden"), QString::fromUtf8(five_line_address),
                           QStringLiteral("München, Bayern"), QStringLiteral("Margarethe")}));
    EXPECT_EQ(stored_after_refusal, QStringList{placeholder});

    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Simple Setup Wizard Complete"));
    EXPECT_FALSE(ended);
    EXPECT_EQ(stored_userids(), QStringList{QStringLiteral("linden_antiques")});
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT address FROM setup")).toString(), QString::fromUtf8(five_line_address));
}

}
