#include "core/command_start.h"
#include "core/status_bar.h"
#include "core/typed_boxes.h"

#include "platform/db/database.h"
#include "support/book_lock.h"
#include "support/scripted_prompter.h"
#include "support/temp_book.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace gavelry;
using core::CommandKind;

namespace {

// The start over one box and a row whose saving is recorded.
class CommandStartTest : public ::testing::Test {
protected:
    CommandStartTest()
    {
        core::TypedBoxes::Box box;
        box.name = QStringLiteral("Minbid_txt_0");
        box.caption = QStringLiteral("Min Bid");
        box.title = QStringLiteral("Invalid Entry");
        box.refused = [this] {
            steps << QStringLiteral("check");
            return refused;
        };
        registration = boxes.add(std::move(box));
        start.set_row_saver([this] {
            steps << QStringLiteral("save");
            return saved;
        });
    }

    test::ScriptedPrompter prompter;
    core::TypedBoxes boxes{prompter};
    core::CommandStart start{boxes};
    core::MemoryStatusBar status_bar;
    core::CommandOutcome outcome{prompter, status_bar};
    core::CommandTable table{start, outcome};
    core::TypedBoxes::Registration registration;
    QStringList steps;
    bool refused = false;
    bool saved = true;
};

}

// A command that stores saves the row first and then asks the gate; a move
// asks the gate first and saves only when it may leave; a command that only
// shows does neither. A refusal or a failed save stops it.
TEST_F(CommandStartTest, EachKindStartsInItsOrder)
{
    struct Case {
        CommandKind kind;
        bool refused;
        bool saved;
        bool goes_on;
        QStringList steps;
    };
    const QString save = QStringLiteral("save");
    const QString check = QStringLiteral("check");
    const Case cases[] = {
        {CommandKind::stores, false, true, true, {save, check}},
        {CommandKind::stores, true, true, false, {save, check}},
        {CommandKind::stores, false, false, false, {save}},
        {CommandKind::moves, false, true, true, {check, save}},
        {CommandKind::moves, true, true, false, {check}},
        {CommandKind::moves, false, false, false, {check, save}},
        {CommandKind::shows, true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        steps.clear();
        refused = c.refused;
        saved = c.saved;
        EXPECT_EQ(start.begin(c.kind), c.goes_on);
        EXPECT_EQ(start.stopped(), !c.goes_on);
        EXPECT_EQ(steps, c.steps);
    }
}

// A control wired through the table runs its command only through the
// start, and leaves the table with the control.
TEST_F(CommandStartTest, AWiredControlRunsThroughTheStartAndLeavesWithIt)
{
    auto control = std::make_unique<QTimer>();
    control->setObjectName(QStringLiteral("send_now"));
    int ran = 0;
    int stopped = 0;
    table.wire(control.get(), &QTimer::timeout, CommandKind::stores, [&ran] { ++ran; }, [&stopped] { ++stopped; });
    table.declare(QStringLiteral("seller_grid"), CommandKind::stores);

    // The timer stands in for a button: its timeout is the click.
    control->setSingleShot(true);
    const auto click = [&control] {
        control->start(0);
        QCoreApplication::processEvents();
    };
    click();
    refused = true;
    click();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(stopped, 1);

    QStringList names;
    for (const auto& e : table.entries())
        names << e.name;
    EXPECT_EQ(names, QStringList({QStringLiteral("send_now"), QStringLiteral("seller_grid")}));
    control.reset();
    ASSERT_EQ(table.entries().size(), 1u);
    EXPECT_EQ(table.entries()[0].name, QStringLiteral("seller_grid"));
}

// A command says how it ended and then moves the page, whose refresh writes
// its own status: what the command said is shown after that, once, even when
// it ran inside another command.
TEST_F(CommandStartTest, WhatACommandDidIsShownOnceItHasEndedOverThePagesStatus)
{
    const QString said = QStringLiteral("Mail sent, but the auction status could not be updated: database is locked");
    const auto command = [&] {
        outcome.report({said, said, QStringLiteral("Send Now")});
        status_bar.show_status(QStringLiteral("Displaying current auction .... Mulitlist TAB View."));
        EXPECT_TRUE(prompter.shown.empty());
    };
    EXPECT_TRUE(table.run(CommandKind::stores, [&] { table.run(CommandKind::stores, command); }));
    EXPECT_EQ(status_bar.status(), said);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Send Now"));
    EXPECT_EQ(prompter.shown[0].text, said);

    // The next command says nothing of its own: nothing is shown again.
    EXPECT_TRUE(table.run(CommandKind::stores, [&] { status_bar.show_status(QStringLiteral("Email Page")); }));
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(status_bar.status(), QStringLiteral("Email Page"));
}

// A command that meets a locked book it does not handle itself ends in one
// box naming it, and the program goes on; the same command runs once the
// lock is gone.
TEST(CommandTable, AFailureTheCommandLeftUncaughtEndsInABoxNamingIt)
{
    test::TempBook book;
    book.db().execute(QStringLiteral("PRAGMA busy_timeout = 100"));
    core::CommandStart start{book.context().typed_boxes};
    core::CommandOutcome outcome{book.prompter, book.context().status_bar};
    core::CommandTable table{start, outcome};
    QAction preview(QStringLiteral("Preview &Auction"));
    preview.setObjectName(QStringLiteral("ctbutton_1"));
    int stored = 0;
    table.wire(&preview, &QAction::triggered, CommandKind::stores, [&] {
        book.db().execute(QStringLiteral("UPDATE setup SET taxrate = 7.5"));
        ++stored;
    });

    auto lock = std::make_unique<test::HeldBookLock>(book.path());
    EXPECT_NO_THROW(preview.trigger());
    auto& shown = book.prompter.shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown[0].title, QStringLiteral("Unable to Save"));
    EXPECT_TRUE(shown[0].text.startsWith(QLatin1String("\"Preview Auction\" was not completed: the book could not be written.\n"
                                                       "What you typed is kept; the command can be run again.\n")))
        << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.endsWith(QLatin1String("\nThe book is in use by another program."))) << shown[0].text.toStdString();
    EXPECT_EQ(stored, 0);

    lock.reset();
    shown.clear();
    preview.trigger();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(stored, 1);
}

// Quit's question names what is left by its reason, each reason once,
// starting with a capital and ending with the question.
TEST(QuitQuestion, NamesEachThingLeftUnderItsReason)
{
    using core::Unsaved;
    const QString row = QStringLiteral("the changes to this auction");
    const QString location = QStringLiteral("the item location");
    const QString setup = QStringLiteral("Setup's boxes");
    const QString busy = QStringLiteral("the book is in use by another program");
    const QString full = QStringLiteral("the disk is full");
    const Unsaved location_busy{location, busy, true};
    const QString min_bid = QStringLiteral("Min Bid holds text that is no amount");
    const QString reserve = QStringLiteral("Reserve holds text that is no amount");
    struct Case {
        std::vector<Unsaved> unsaved;
        QString question;
        QStringList refused = {};
    };
    const Case cases[] = {
        // One thing alone is "it"; two or a plural thing are "them".
        {{}, QStringLiteral("Min Bid holds text that is no amount. Quit without saving it?"), {min_bid}},
        {{location_busy}, QStringLiteral("The item location could not be saved: the book is in use by another program. "
                                         "Quit without saving it?")},
        {{}, QStringLiteral("Min Bid holds text that is no amount; Reserve holds text that is no amount. Quit without saving them?"),
         {min_bid, reserve}},
        {{location_busy}, QStringLiteral("Min Bid holds text that is no amount; the item location could not be saved: the book "
                                         "is in use by another program. Quit without saving them?"), {min_bid}},
        {{location_busy, location_busy}, QStringLiteral("The item location could not be saved: the book is in use by another "
                                                        "program. Quit without saving it?")},
        {{{row, busy}}, QStringLiteral("The changes to this auction could not be saved: the book is in use by another program. "
                                       "Quit without saving them?")},
        {{{row, full}, {location, full}},
         QStringLiteral("The changes to this auction and the item location could not be saved: the disk is full. "
                        "Quit without saving them?")},
        {{{row, busy}, {location, busy}, {setup, busy}},
         QStringLiteral("The changes to this auction, the item location and Setup's boxes could not be saved: the book is in use "
                        "by another program. Quit without saving them?")},
        {{{row, busy}, {setup, full}, {location, busy}},
         QStringLiteral("The changes to this auction and the item location could not be saved: the book is in use by another "
                        "program; Setup's boxes could not be saved: the disk is full. Quit without saving them?")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::quit_question(c.unsaved, c.refused), c.question);
}

// Quit saves every holder, asks once about those that could not save, and
// drops them only on Yes; with nothing left it asks nothing.
TEST_F(CommandStartTest, QuitSavesEveryHolderAndAsksOnceAboutTheRest)
{
    struct Holder {
        const char* key;
        std::optional<core::Unsaved> left;
    };
    const Holder holders[] = {
        {"row", core::Unsaved{QStringLiteral("the changes to this auction"), QStringLiteral("the disk is full")}},
        {"lister", std::nullopt},
        {"setup", core::Unsaved{QStringLiteral("Setup's boxes"), QStringLiteral("the disk is full")}},
    };
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        steps.clear();
        prompter.shown.clear();
        for (const Holder& h : holders) {
            const QString key = QLatin1String(h.key);
            start.hold_pending(key, {[this, key, left = h.left] {
                                         steps << QStringLiteral("save ") + key;
                                         return left;
                                     },
                                     [this, key] { steps << QStringLiteral("drop ") + key; }});
        }
        prompter.answers.push_back(yes ? core::PromptAnswer::Yes : core::PromptAnswer::No);
        EXPECT_EQ(start.begin(CommandKind::quits), yes);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, QStringLiteral("The changes to this auction and Setup's boxes could not be saved: the disk "
                                                         "is full. Quit without saving them?"));
        QStringList expected{QStringLiteral("check"), QStringLiteral("save row"), QStringLiteral("save lister"),
                             QStringLiteral("save setup")};
        if (yes)
            expected << QStringLiteral("drop row") << QStringLiteral("drop setup");
        EXPECT_EQ(steps, expected);
    }
    // Released, or with all saved, nothing is asked.
    start.release_pending(QStringLiteral("row"));
    start.release_pending(QStringLiteral("setup"));
    prompter.shown.clear();
    EXPECT_TRUE(start.begin(CommandKind::quits));
    EXPECT_TRUE(prompter.shown.empty());
}

// A box holding refused text never holds Quit: the holders save what they
// can, and the one question names the box first; No brings the box forward
// and stays, Yes leaves, and the same Quit's next road asks nothing again.
TEST_F(CommandStartTest, QuitNamesARefusedBoxInItsOneQuestion)
{
    int forward = 0;
    core::TypedBoxes::Box bid;
    bid.name = QStringLiteral("Minbid_txt_0");
    bid.caption = QStringLiteral("Min Bid");
    bid.title = QStringLiteral("Invalid Entry");
    bid.refused = [this] { return refused; };
    // An amount box: it says why beyond its kind.
    bid.beyond = [] { return QString(); };
    bid.bring_forward = [&forward] { ++forward; };
    registration = boxes.add(std::move(bid));
    refused = true;
    std::optional<core::Unsaved> location;
    start.hold_pending(QStringLiteral("location"), {[&location] { return location; }, [] {}});

    prompter.answers.push_back(core::PromptAnswer::No);
    EXPECT_FALSE(start.begin(CommandKind::quits));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Min Bid holds text that is no amount. Quit without saving it?"));
    EXPECT_EQ(prompter.shown[0].buttons, core::PromptButtons::YesNoDefaultNo);
    EXPECT_EQ(forward, 1);

    location = core::Unsaved{QStringLiteral("the item location"), QStringLiteral("the book is in use by another program")};
    prompter.answers.push_back(core::PromptAnswer::Yes);
    EXPECT_TRUE(start.begin(CommandKind::quits));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, QStringLiteral("Min Bid holds text that is no amount; the item location could not be saved: "
                                                     "the book is in use by another program. Quit without saving them?"));
    EXPECT_EQ(forward, 1);
    location.reset();
    EXPECT_TRUE(start.begin(CommandKind::quits));
    EXPECT_EQ(prompter.shown.size(), 2u);
    // A move still stops at it.
    EXPECT_FALSE(start.begin(CommandKind::moves));
    start.release_pending(QStringLiteral("location"));
}

// A holder that saves for commands (the details page's item location) is
// saved by a move and by a store after the row, never by a command that only
// shows; the first holder whose save stays stops the command, and no holder
// after it is asked, so the command says one refusal.
TEST_F(CommandStartTest, AMoveOrAStoreSavesEveryHolderAndTheFirstThatStaysStopsIt)
{
    bool location_saved = true;
    start.hold_pending(QStringLiteral("row"), {[] { return std::optional<core::Unsaved>(); }, [] {}});
    start.hold_pending(QStringLiteral("item location"), {[] { return std::optional<core::Unsaved>(); }, [] {},
                                                         [&] {
                                                             steps << QStringLiteral("save location");
                                                             return location_saved;
                                                         }});
    start.hold_pending(QStringLiteral("other"), {[] { return std::optional<core::Unsaved>(); }, [] {},
                                                 [&] {
                                                     steps << QStringLiteral("save other");
                                                     return true;
                                                 }});
    struct Case {
        CommandKind kind;
        bool location_saved;
        bool goes_on;
        QStringList steps;
    };
    const Case cases[] = {
        {CommandKind::moves, true, true, {"check", "save", "save location", "save other"}},
        {CommandKind::moves, false, false, {"check", "save", "save location"}},
        {CommandKind::stores, true, true, {"save", "check", "save location", "save other"}},
        {CommandKind::stores, false, false, {"save", "check", "save location"}},
        {CommandKind::shows, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        SCOPED_TRACE(c.location_saved);
        steps.clear();
        location_saved = c.location_saved;
        EXPECT_EQ(start.begin(c.kind), c.goes_on);
        EXPECT_EQ(steps, c.steps);
    }
    // Released, it is asked no more.
    start.release_pending(QStringLiteral("item location"));
    steps.clear();
    EXPECT_TRUE(start.begin(CommandKind::moves));
    EXPECT_EQ(steps, (QStringList{"check", "save", "save other"}));
}
