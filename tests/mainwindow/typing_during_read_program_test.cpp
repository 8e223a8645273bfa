#include "three_accounts_window.h"

#include "core/clean_close.h"
#include "core/settings_store.h"
#include "mainwindow/view_bar.h"
#include "platform/db/database.h"
#include "support/program_home.h"
#include "support/program_on_display.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <utility>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("catskill_curios");
constexpr int listings = 200000;

// The seller's 200,000 listings beside the home's one, as a large book
// holds them: one in four a lamp, ended, sold or running.
void fill_listings(const test::ProgramHome& home)
{
    {
        db::Database book = db::Database::open_existing(home.book);
        db::Transaction tx(book);
        auto st = book.prepare("INSERT INTO seller (item, Title, username, site, Completed, Trans_comp, pending, Price, start, "
                               "\"End\", transactionid) VALUES (?, ?, ?, 'eBay', ?, ?, 0, ?, ?, ?, 0)");
        const QString titles[] = {
            QStringLiteral("Victorian brass oil lamp, cranberry glass shade, converted to electric, lot %1"),
            QStringLiteral("Roseville Pinecone vase, blue, shape 121-7, 1930s, no chips or crazing, lot %1"),
            QStringLiteral("Ship's bell with bracket, 8 inch, marked HMS Ajax, polished, original rope, lot %1"),
            QStringLiteral("Art deco chrome desk clock, Smiths, eight day movement, keeps good time, lot %1"),
        };
        for (int i = 0; i < listings; ++i) {
            const QString end = QStringLiteral("2026-%1-%2 %3:00:00")
                                    .arg(1 + i % 12, 2, 10, QChar('0'))
                                    .arg(1 + (i / 12) % 28, 2, 10, QChar('0'))
                                    .arg(i % 24, 2, 10, QChar('0'));
            st.execute({QString::number(120000000000LL + i), titles[i % 4].arg(i), seller, i % 3 == 0 ? 0 : 1, i % 3 == 2 ? 1 : 0,
                        qint64(i % 1000) * 10000 + 9900, end, end});
        }
        tx.commit();
    }
    // Closed cleanly by the last run: no check of every page at start.
    core::SettingsStore settings(home.settings);
    core::CleanCloseRecord(settings).closed(home.book);
}

enum class Order { title, end };

struct OrderCase {
    const char* name;
    Order order;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// The window laid out as the program lays it out, for where its filter box
// and the grid's Title header are.
class TypingDuringReadOnTheProgram : public test::ThreeAccountsWindow, public ::testing::WithParamInterface<OrderCase> {
protected:
    // Inside the filter box at its right end: a click there puts the cursor after its text.
    QPoint filter_end()
    {
        QLineEdit& box = *composed.window.view_bar().Filter_value_txt;
        return box.mapTo(&composed.window, QPoint(box.width() - 6, box.height() / 2));
    }
    // "like" picked as the program is given it: Shift+Tab from the filter
    // box to the comparison list, its first letter, Tab back.
    void like_picked_by_keys()
    {
        mainwindow::ViewBar& bar = composed.window.view_bar();
        bar.Filter_value_txt->setFocus();
        for (const auto& [key, modifiers] : like_keys)
            QTest::keyClick(composed.window.windowHandle(), key, modifiers);
        EXPECT_EQ(bar.compare_lst->currentText().toStdString(), "like");
        EXPECT_TRUE(bar.Filter_value_txt->hasFocus());
    }
    static constexpr std::pair<Qt::Key, Qt::KeyboardModifiers> like_keys[] = {
        {Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_L, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier}};
    QPoint title_header()
    {
        composed.window.set_current_page(mainwindow::list_page);
        QApplication::processEvents();
        QHeaderView& header = *grid().horizontalHeader();
        const int title = column("Title");
        return header.viewport()->mapTo(&composed.window,
                                        QPoint(header.sectionViewportPosition(title) + header.sectionSize(title) / 2, header.height() / 2));
    }
};

}

// A 200,000-row book. Title order: a filter applied, then "xyz brass" typed
// at 40 ms a key; its first key takes the filter off and the whole account
// is sorted again meanwhile. End order: "lamp", Return and "xyz brass" at
// 40 ms a key, the filtered view read while the rest is typed. Either way
// the box holds every key, in order.
TEST_P(TypingDuringReadOnTheProgram, TheFilterBoxHoldsEveryKeyTypedWhileTheViewIsRead)
{
    if (!test::display_tools_found())
        GTEST_SKIP() << "Xvfb and xdotool run this test";
    if (!test::close_requests_built())
        GTEST_SKIP() << "the test reads the display's clipboard through Xlib, which this build lacks";
    like_picked_by_keys();
    const QPoint box = filter_end();
    const QPoint header = title_header();
    test::OwnDisplay display;
    if (display.name().isEmpty())
        GTEST_SKIP() << "Xvfb started no display";
    QTemporaryDir home;
    const test::ProgramHome made = test::seller_program_home(home.path(), seller);
    fill_listings(made);
    test::ProgramOnDisplay program(display.name(), made.env, home.path() + "/prompts.log");
    ASSERT_TRUE(program.window_up()) << program.errors();

    program.click_at(box);
    program.keys({"shift+Tab", "l", "Tab"});
    if (GetParam().order == Order::title) {
        program.type(QStringLiteral("lamp"));
        program.keys({"Return"});
        QTest::qWait(4000);
        program.click_at(header);
        QTest::qWait(4000);
        program.click_at(box);
        program.keys({"End"});
        program.xdotool({"type", "--delay", "40", "xyz brass"});
    } else {
        // The line's end is typed as Return.
        program.xdotool({"type", "--delay", "40", "lamp\nxyz brass"});
    }
    QTest::qWait(4000);
    program.keys({"ctrl+a", "ctrl+c"});
    EXPECT_EQ(program.copied().toStdString(), "lampxyz brass");
    EXPECT_TRUE(program.boxes().isEmpty()) << program.boxes().join('\n').toStdString();
    EXPECT_TRUE(program.alive()) << program.errors();
}

INSTANTIATE_TEST_SUITE_P(Orders, TypingDuringReadOnTheProgram,
                         ::testing::Values(OrderCase{"TitleOrder", Order::title}, OrderCase{"EndOrder", Order::end}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });
