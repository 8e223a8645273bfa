#include "seller_window.h"

#include "mainwindow/pages.h"
#include "platform/ui/scroll_into_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("catskill_curios");
const std::string ebay_token = "AgAAAA**catskill&curios==";

// The box left holding text the program refuses.
enum class Held { min_bid, region_list };
// The road the seller takes away from it.
enum class Road { f2, f4, f9, tab_click, quick_import };

struct RoadCase {
    const char* name;
    Held held;
    Road road;
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

// What each held box is typed, how it is refused, and its correction.
struct HeldBox {
    int page;
    QString typed;
    QString title;
    QString refusal;
    QString correction;
};

HeldBox held_box(Held held)
{
    if (held == Held::min_bid)
        return {mainwindow::auction_details_page, QStringLiteral("12.345"), QStringLiteral("Invalid Entry"),
                QStringLiteral("\"Min Bid\" must be an amount with at most two decimals."), QStringLiteral("12.34")};
    return {mainwindow::lister_page, QStringLiteral("XX-Nowhere"), QStringLiteral("Listing Preferences"),
            QStringLiteral("\"List Items Regionally\" must be one of the list's entries."), QStringLiteral("NY-New York")};
}

// The window main composes over a seller's book with one live auction, current.
class RefusedBoxWindow : public test::SellerWindow {
protected:
    RefusedBoxWindow() : SellerWindow(seller, ebay_token)
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, Minbid, "
                                         "Price, start, \"End\") VALUES ('110588213471', 'Roseville Pinecone vase, blue, "
                                         "shape 121-7, 1930s, no chips or crazing', ?, 'eBay', 0, 0, 1, 450000, 0, "
                                         "'2026-12-12 18:00:00', '2026-12-19 18:00:00')"),
                          {seller});
        rowid = book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong();
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        select_row(rowid);
        shown().clear();
    }

    QLineEdit& min_bid() { return w<QLineEdit>("Minbid_txt_0"); }
    QComboBox& region() { return w<QComboBox>("list_region_combo"); }
    QLineEdit& line_of(Held held) { return held == Held::min_bid ? min_bid() : *region().lineEdit(); }
    QVariant stored_region() { return book.db().scalar(QStringLiteral("SELECT listregionally FROM setup WHERE Userid = ?"), {seller}); }

    // The key a user presses while typing in the box.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, k, modifiers);
        QApplication::processEvents();
    }
    static void type(const QString& text)
    {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClicks(at, text);
    }

    // The box's page by its key, the box clicked, its text selected and typed over.
    void type_into(Held held, const QString& text)
    {
        const HeldBox box = held_box(held);
        press_key(box.page == mainwindow::lister_page ? Qt::Key_F7 : Qt::Key_F3);
        ASSERT_EQ(window().current_page(), box.page);
        if (held == Held::region_list)
            open_lister_tab("schedule_tab");
        QLineEdit& line = line_of(held);
        ui::scroll_into_view(line);
        QApplication::processEvents();
        QTest::mouseClick(&line, Qt::LeftButton, {}, line.rect().center());
        QApplication::processEvents();
        ASSERT_TRUE(line.hasFocus());
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
        ASSERT_EQ(line.text(), text);
    }

    void take(Road road)
    {
        switch (road) {
        case Road::f2: key(Qt::Key_F2); break;
        case Road::f4: key(Qt::Key_F4); break;
        case Road::f9: key(Qt::Key_F9); break;
        case Road::tab_click: {
            QTabBar& tabs = *window().SSTab1().tabBar();
            QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(mainwindow::list_page).center());
            break;
        }
        case Road::quick_import: click_list_bar({1, 3}); break;
        }
        QApplication::processEvents();
    }

    qint64 rowid = -1;
};

class RefusedBoxKeepsThePage : public RefusedBoxWindow, public ::testing::WithParamInterface<RoadCase> {};

}

// Every road away from a box holding refused text stops: one box names it,
// and after OK the page is the box's, the box keeps the keyboard with its
// text selected, and the correction typed next lands there and is stored by
// the next move, which then goes.
TEST_P(RefusedBoxKeepsThePage, TheMoveStopsAndTheCorrectionLandsInTheBox)
{
    const RoadCase& c = GetParam();
    const HeldBox box = held_box(c.held);
    const QVariant bid_before = stored(rowid, "Minbid");
    const QVariant region_before = stored_region();
    type_into(c.held, box.typed);
    if (HasFatalFailure())
        return;
    shown().clear();
    const std::size_t sent = ebay.requests().size();

    take(c.road);

    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, box.title);
    EXPECT_EQ(shown()[0].text, box.refusal);
    EXPECT_EQ(window().current_page(), box.page);
    QLineEdit& line = line_of(c.held);
    EXPECT_EQ(line.text(), box.typed);
    EXPECT_TRUE(line.hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    EXPECT_EQ(line.selectedText(), box.typed);
    EXPECT_EQ(ebay.requests().size(), sent) << "nothing is sent";
    EXPECT_EQ(stored(rowid, "Minbid"), bid_before);
    EXPECT_EQ(stored_region(), region_before);

    shown().clear();
    type(box.correction);
    EXPECT_EQ(line.text(), box.correction);
    key(Qt::Key_Return);
    EXPECT_TRUE(shown().empty()) << shown_texts();

    key(Qt::Key_F2);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(window().current_page(), mainwindow::list_page);
    if (c.held == Held::min_bid) {
        EXPECT_EQ(stored(rowid, "Minbid").toLongLong(), 123400);
    } else {
        EXPECT_EQ(stored_region().toString(), QStringLiteral("34"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoad, RefusedBoxKeepsThePage,
    ::testing::Values(RoadCase{"MinBidF2", Held::min_bid, Road::f2}, RoadCase{"MinBidF4", Held::min_bid, Road::f4},
                      RoadCase{"MinBidF9", Held::min_bid, Road::f9}, RoadCase{"MinBidTabClick", Held::min_bid, Road::tab_click},
                      RoadCase{"MinBidQuickImport", Held::min_bid, Road::quick_import},
                      RoadCase{"RegionListF2", Held::region_list, Road::f2},
                      RoadCase{"RegionListF4", Held::region_list, Road::f4},
                      RoadCase{"RegionListF9", Held::region_list, Road::f9},
                      RoadCase{"RegionListTabClick", Held::region_list, Road::tab_click},
                      RoadCase{"RegionListQuickImport", Held::region_list, Road::quick_import}),
    [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// A refusal by Tab keeps the keyboard in the refused box, its text selected,
// instead of handing it to the next box; a click into the list, which has
// the keyboard already, selects its text again, so the entry typed next
// replaces it whole instead of landing inside it.
TEST_F(RefusedBoxWindow, ARefusalByTabKeepsTheBoxAndAClickIntoItSelectsItsText)
{
    for (const Held held : {Held::min_bid, Held::region_list}) {
        const HeldBox box = held_box(held);
        SCOPED_TRACE(box.refusal.toStdString());
        type_into(held, box.typed);
        if (HasFatalFailure())
            return;
        shown().clear();
        key(Qt::Key_Tab);
        ASSERT_EQ(shown().size(), 1u) << shown_texts();
        EXPECT_EQ(shown()[0].text, box.refusal);
        QLineEdit& line = line_of(held);
        EXPECT_TRUE(line.hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        EXPECT_EQ(line.selectedText(), box.typed);

        if (held == Held::region_list) {
            // Where the seller's mouse lands, inside the text.
            QTest::mouseClick(&line, Qt::LeftButton, {}, QPoint(line.width() / 3, line.height() / 2));
            QApplication::processEvents();
            EXPECT_EQ(line.selectedText(), box.typed);
        }
        shown().clear();
        type(box.correction);
        EXPECT_EQ(line.text(), box.correction);
        key(Qt::Key_Tab);
        EXPECT_TRUE(shown().empty()) << shown_texts();
        EXPECT_FALSE(line.hasFocus()) << "an entry taken lets the keyboard go on";
    }
}

// A list of the Lister is named by one caption wherever the refusal comes
// from: as it is left, by a button of the Lister while another of its tabs
// shows, by a list bar command and by a page key.
TEST_F(RefusedBoxWindow, AListerListIsNamedByOneCaption)
{
    const HeldBox box = held_box(Held::region_list);
    type_into(Held::region_list, box.typed);
    if (HasFatalFailure())
        return;
    shown().clear();
    key(Qt::Key_Tab);
    open_lister_tab("display_tab");
    QApplication::processEvents();
    click("ctbutton_1");
    click_list_bar({1, 3});
    press_key(Qt::Key_F9);
    ASSERT_EQ(shown().size(), 4u) << shown_texts();
    for (const auto& s : shown()) {
        EXPECT_EQ(s.text, box.refusal);
        EXPECT_EQ(s.title, box.title);
    }
    EXPECT_EQ(window().current_page(), mainwindow::lister_page);
    EXPECT_EQ(region().currentText(), box.typed);
    EXPECT_TRUE(region().lineEdit()->hasFocus());
}
