#include "core/typed_boxes.h"

#include "support/scripted_prompter.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

using namespace gavelry;
using core::TypedBoxes;

namespace {

// A box as its owner sees it: its text, whether that text was typed and is
// refused, where it is.
struct FakeBox {
    QString text;
    bool refused = false;
    bool counts = true;
    bool in_sight = true;
    int brought_forward = 0;
};

class TypedBoxesTest : public ::testing::Test {
protected:
    TypedBoxes::Registration add(FakeBox& b, const char* name, const char* caption, const char* page,
                                 core::TypedKind kind = core::TypedKind::number)
    {
        TypedBoxes::Box box;
        box.name = QLatin1String(name);
        box.caption = QLatin1String(caption);
        box.title = QStringLiteral("Invalid Entry");
        box.kind = kind;
        box.refused = [&b] { return b.refused; };
        box.counts = [&b] { return b.counts; };
        box.in_sight = [&b] { return b.in_sight; };
        box.page = [page] { return QLatin1String(page); };
        box.bring_forward = [&b] { ++b.brought_forward; };
        return gate.add(std::move(box));
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& s : prompter.shown)
            out << s.text;
        return out;
    }
    // The next turn of the event loop.
    static void next_turn() { QCoreApplication::processEvents(); }

    test::ScriptedPrompter prompter;
    TypedBoxes gate{prompter};
};

// One caption a box, wherever it is named: the gate brings the box forward,
// so the seller reads it on its page.
TEST_F(TypedBoxesTest, TheFirstRefusedBoxStopsTheCommandNamedByItsCaptionInSightOrNot)
{
    FakeBox reserve{QStringLiteral("1O.00")}, tax{QStringLiteral("7,5x")}, quantity{QStringLiteral("2.5")};
    const auto r1 = add(reserve, "Reserve_txt_0", "Reserve", "Auction Details");
    const auto r2 = add(tax, "Ipurhase_sales_tax_txt", "Sales Tax", "Lister");
    const auto r3 = add(quantity, "Quantity_txt_2", "Quantity", "Lister", core::TypedKind::whole_number);
    EXPECT_TRUE(gate.allow_command()) << "nothing refused";

    reserve.refused = tax.refused = quantity.refused = true;
    reserve.in_sight = false;
    tax.counts = false; // a closed dialog's box
    // The box in sight comes first, however late it joined.
    EXPECT_FALSE(gate.allow_command());
    quantity.refused = false;
    next_turn();
    EXPECT_FALSE(gate.allow_command());
    EXPECT_EQ(texts(), QStringList({"\"Quantity\" must be a whole number.", "\"Reserve\" must be a number."}));
    EXPECT_EQ(prompter.shown[1].icon, core::PromptIcon::Critical);
    EXPECT_EQ(prompter.shown[1].title, "Invalid Entry");
    EXPECT_EQ(quantity.brought_forward, 1);
    EXPECT_EQ(reserve.brought_forward, 1);
    EXPECT_EQ(tax.brought_forward, 0);

    reserve.refused = false;
    EXPECT_TRUE(gate.allow_command());
    EXPECT_EQ(prompter.shown.size(), 2u);
}

// The click on a command takes the keyboard from the box: the box named as
// it was left is not named again by that command, but by the next one.
TEST_F(TypedBoxesTest, ABoxNamedAsItWasLeftIsNotNamedAgainInTheSameTurn)
{
    FakeBox bid{QStringLiteral("9x"), true};
    const auto r = add(bid, "Minbid_txt_2", "Starting Bid", "Lister");
    gate.tell_left(QStringLiteral("Minbid_txt_2"));
    EXPECT_FALSE(gate.allow_command());
    EXPECT_EQ(texts(), QStringList({"\"Starting Bid\" must be a number."}));
    EXPECT_EQ(bid.brought_forward, 1) << "the keyboard goes back to it";

    next_turn();
    EXPECT_FALSE(gate.allow_command());
    EXPECT_EQ(prompter.shown.size(), 2u);
}

// A box left holding refused text is named, and takes the keyboard back,
// once the click or key that left it is done (never from inside it), so the
// correction typed next lands in it; a box corrected meanwhile, or one that
// no longer counts, is not named and stays where it is.
TEST_F(TypedBoxesTest, ABoxNamedAsItIsLeftTakesTheKeyboardBack)
{
    FakeBox bid{QStringLiteral("12.345"), true}, region{QStringLiteral("XX-Nowhere"), true};
    const auto r1 = add(bid, "Minbid_txt_0", "Min Bid", "Auction Details");
    const auto r2 = add(region, "list_region_combo_line", "List Items Regionally", "Lister", core::TypedKind::list_entry);
    gate.tell_left(QStringLiteral("Minbid_txt_0"));
    EXPECT_TRUE(prompter.shown.empty()) << "not inside the leaving";
    EXPECT_EQ(bid.brought_forward, 0);
    next_turn();
    EXPECT_EQ(texts(), QStringList({"\"Min Bid\" must be a number."}));
    EXPECT_EQ(bid.brought_forward, 1);

    gate.tell_left(QStringLiteral("Minbid_txt_0"));
    bid.refused = false;
    gate.tell_left(QStringLiteral("list_region_combo_line"));
    region.counts = false;
    next_turn();
    EXPECT_EQ(bid.brought_forward, 1);
    EXPECT_EQ(region.brought_forward, 0);
    EXPECT_EQ(prompter.shown.size(), 1u) << texts().join(" | ").toStdString();
}

// One move, one box: a box left by the move and met by its gate in the same
// event is named by the gate alone, and a gate met again in that event
// (inside the box's own loop a timer runs) names nothing more.
TEST_F(TypedBoxesTest, OneMoveShowsOneBoxWhereverItIsLeftFrom)
{
    FakeBox bid{QStringLiteral("5,555"), true};
    const auto r = add(bid, "Minbid_txt_0", "Min Bid", "Auction Details");
    // The box's own event loop, as a real message box runs it.
    prompter.on_message = [] { next_turn(); };
    gate.tell_left(QStringLiteral("Minbid_txt_0"));
    EXPECT_TRUE(gate.naming_pending()) << "the input that comes meanwhile is the move's";
    EXPECT_FALSE(gate.allow_command());
    EXPECT_FALSE(gate.naming_pending());
    EXPECT_FALSE(gate.allow_command()) << "the page change meets the gate again";
    next_turn();
    EXPECT_EQ(prompter.shown.size(), 1u) << texts().join(" | ").toStdString();
    EXPECT_EQ(bid.brought_forward, 4) << "by each gate, and again once the move's event ended";
    prompter.on_message = nullptr;
}

// A box left as a list's drop-down or a menu opens is not named while it is
// open; once it has closed, the one box comes, the box taking the keyboard
// back. An entry chosen from the
// menu meets the gate first: still one box.
TEST_F(TypedBoxesTest, ABoxLeftForADropDownIsNamedOnceItHasClosed)
{
    FakeBox bid{QStringLiteral("5.555"), true};
    const auto r = add(bid, "Minbid_txt_0", "Min Bid", "Auction Details");
    bool open = true;
    int unnamed = 0;
    gate.set_elsewhere([&open] { return open; });
    const auto wait_turns = [] {
        for (int i = 0; i < 4; ++i) {
            QThread::msleep(60);
            next_turn();
        }
    };
    gate.tell_left(QStringLiteral("Minbid_txt_0"), [&unnamed] { ++unnamed; });
    wait_turns();
    EXPECT_TRUE(prompter.shown.empty()) << "a drop-down open is no leaving";
    EXPECT_EQ(bid.brought_forward, 0);
    open = false;
    wait_turns();
    EXPECT_EQ(texts(), QStringList({"\"Min Bid\" must be a number."}));
    EXPECT_EQ(bid.brought_forward, 1);
    EXPECT_EQ(unnamed, 0);
    EXPECT_FALSE(gate.naming_pending());

    open = true;
    gate.tell_left(QStringLiteral("Minbid_txt_0"));
    wait_turns();
    open = false;
    EXPECT_FALSE(gate.allow_command()) << "the entry chosen in the menu";
    wait_turns();
    EXPECT_EQ(prompter.shown.size(), 2u) << texts().join(" | ").toStdString();
}

// Quit names every box that counts and holds refused text, in the gate's
// order, in words that say what the box takes; it tells nothing itself.
TEST_F(TypedBoxesTest, QuitsWordsNameEveryRefusedBox)
{
    FakeBox bid{QStringLiteral("abc"), true}, region{QStringLiteral("XX-Nowhere"), true}, quantity{QStringLiteral("2.5"), true},
        item{QStringLiteral("12O"), true}, rate{QStringLiteral("7,5x"), true}, closed{QStringLiteral("x"), true};
    const auto r1 = add(region, "list_region_combo_line", "List Items Regionally", "Lister", core::TypedKind::list_entry);
    const auto r2 = add(bid, "Minbid_txt_0", "Min Bid", "Auction Details");
    const auto r3 = add(quantity, "Quantity_txt_2", "Quantity", "Lister", core::TypedKind::whole_number);
    const auto r4 = add(item, "itemno_txt_0", "Item Number", "Adv. Edit", core::TypedKind::item_number);
    const auto r5 = add(rate, "setup_txt_27", "Sales Tax Percentage Rate", "Setup");
    const auto r6 = add(closed, "frmcharges/charges_1", "Shipping", "Taxes and Charges");
    closed.counts = false;
    region.in_sight = false;
    QStringList words;
    for (const TypedBoxes::Box& box : gate.all_refused())
        words << TypedBoxes::leftover_text(box);
    EXPECT_EQ(words, QStringList({"Min Bid holds text that is no number", "Quantity holds text that is no whole number",
                                  "Item Number holds text that is no eBay item number",
                                  "Sales Tax Percentage Rate holds text that is no number",
                                  "List Items Regionally holds text that is none of its list's entries"}));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(core::typed_leftover(QStringLiteral("Min Bid"), core::TypedKind::number, true),
              "Min Bid holds text that is no amount");
}

// Each move of the user's out of a box holding refused text shows its one
// box, past the same unchanged text too: a move is told from the next by the
// event loop's turn, never by the text. Within one move (Return, then the
// row's save the same key ran; or the gate met first) one box; a box whose
// text reads is not named.
TEST_F(TypedBoxesTest, EachMoveOutOfARefusedBoxShowsItsOneBox)
{
    FakeBox shipping{QStringLiteral("12,3x"), true};
    const auto r = add(shipping, "charges_1", "Shipping", "Taxes and Charges");
    const QString name = QStringLiteral("charges_1");
    // The box's own event loop, as a real message box runs it.
    prompter.on_message = [] { next_turn(); };
    gate.left(name);
    gate.left(name);
    next_turn();
    EXPECT_EQ(prompter.shown.size(), 1u) << "two leavings heard in one move";
    next_turn();
    gate.left(name);
    next_turn();
    EXPECT_EQ(prompter.shown.size(), 2u) << "a later move past the same text";
    next_turn();

    // A click on a command leaves the box, then the command meets the gate.
    gate.left(name);
    gate.tell_left(name);
    EXPECT_FALSE(gate.allow_command());
    next_turn();
    next_turn();
    EXPECT_EQ(prompter.shown.size(), 3u) << "the move's gate named it already";
    EXPECT_EQ(texts(), QStringList(3, QStringLiteral("\"Shipping\" must be a number.")));
    next_turn();

    shipping.refused = false;
    gate.left(name);
    next_turn();
    EXPECT_EQ(prompter.shown.size(), 3u) << "text that reads";
    prompter.on_message = nullptr;
}

TEST_F(TypedBoxesTest, WhatIsStillTypedIsReadFirstAndAGoneBoxCountsNoMore)
{
    FakeBox rate{QStringLiteral("7,5x")};
    auto registration = add(rate, "setup_txt_27", "Sales Tax Percentage Rate", "Setup");
    auto reading = gate.add_reading([&rate] { rate.refused = true; });
    EXPECT_FALSE(gate.allow_command()) << "the reading found the text refused";

    registration = {};
    EXPECT_TRUE(gate.allow_command());
    reading = {};
    // Registrations that outlive the gate leave nothing behind.
    auto gate2 = std::make_unique<TypedBoxes>(prompter);
    FakeBox late{QStringLiteral("x"), true};
    TypedBoxes::Box box;
    box.name = QStringLiteral("late");
    box.refused = [&late] { return late.refused; };
    auto kept = gate2->add(std::move(box));
    gate2.reset();
}

}
