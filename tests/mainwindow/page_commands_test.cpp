#include "seller_window.h"

#include "mainwindow/pages.h"
#include "mainwindow/view_bar.h"
#include "navigation/list_bar.h"
#include "platform/db/data_control.h"
#include "lister/widgets/lister_page.h"
#include "views/auction_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("brassandbronze_uk");
const std::string ebay_token = "AgAAAA**brass&bronze==";

// The account's auctions: two in progress, one ended and paid.
struct Listing {
    const char* item;
    const char* title;
    const char* bidder;
    qint64 price;
    int completed;
};
const Listing listings[] = {
    {"110588213401", "Victorian brass door knobs, set of 3, reclaimed, with spindles and fixing screws", nullptr, 4250000, 0},
    {"110588213402", "brass", nullptr, 120000, 0},
    {"110588213403", "Art Deco chrome desk lamp with green glass shade, working, rewired 2021, 1930s", "brassandcopper_collectables",
     8900000, 1},
};

class PageCommands : public test::SellerWindow {
protected:
    PageCommands() : SellerWindow(seller, ebay_token)
    {
        for (const Listing& l : listings)
            book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, pending, quantity, Title, Id, Price, "
                                             "Minbid, Completed, start, \"End\") VALUES (?, ?, 'eBay', 0, 1, ?, ?, ?, ?, ?, "
                                             "'2026-12-07 18:00:00', '2026-12-17 18:00:00')"),
                              {QString::fromLatin1(l.item), seller, QString::fromUtf8(l.title),
                               l.bidder ? QVariant(QString::fromLatin1(l.bidder)) : QVariant(), l.price, l.price, l.completed});
        // The rows were added behind the open window: the view reads them.
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }

    mainwindow::ViewBar& bar() { return window().view_bar(); }
    QTabWidget& tabs() { return window().SSTab1(); }
    void key(Qt::Key k) { QTest::keyClick(&window(), k); }
    // A status view picked from its list with the keyboard.
    void status_view(const QString& status)
    {
        QComboBox& list = *bar().Auction_status_lst;
        list.setFocus();
        while (list.currentText() != status && list.currentIndex() > 0)
            QTest::keyClick(&list, Qt::Key_Up);
        while (list.currentText() != status && list.currentIndex() < list.count() - 1)
            QTest::keyClick(&list, Qt::Key_Down);
        ASSERT_EQ(ctx().selection.status, status);
    }
    // An entry of a list of the free filter, reached with the arrow keys.
    void pick(QComboBox& list, const QString& entry)
    {
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Home);
        while (list.currentText() != entry && list.currentIndex() < list.count() - 1)
            QTest::keyClick(&list, Qt::Key_Down);
        ASSERT_EQ(list.currentText(), entry);
    }
    void filter_value(const QString& text)
    {
        QLineEdit& value = *bar().Filter_value_txt;
        value.setFocus();
        value.selectAll();
        QTest::keyClicks(&value, text);
    }
    void enter_in_value() { QTest::keyClick(bar().Filter_value_txt, Qt::Key_Return); }
    QStringList titles_shown()
    {
        db::DataControl& rows = window().auction_views().seller();
        QStringList titles;
        for (qint64 i = 0; i < rows.record_count(); ++i)
            titles << rows.row(i).value(QStringLiteral("Title")).toString();
        titles.sort();
        return titles;
    }
    QString shown_texts() const
    {
        QStringList texts;
        for (const auto& s : book.prompter.shown)
            texts << s.title + QStringLiteral(": ") + s.text;
        return texts.join(QStringLiteral(" | "));
    }
};

// Enter in the value box runs the free filter as it then stands: a new
// comparison or field with the same value is a new filter, not the rows of
// the last one.
struct RefilterCase {
    const char* name;
    // Picked in the field or comparison list before Enter; empty: none.
    const char* field;
    const char* compare;
    std::vector<int> listings; // shown afterwards
};

void PrintTo(const RefilterCase& c, std::ostream* os) { *os << c.name; }

class EnterRunsTheFilter : public PageCommands, public ::testing::WithParamInterface<RefilterCase> {};

TEST_P(EnterRunsTheFilter, AsItNowStands)
{
    const RefilterCase& c = GetParam();
    pick(*bar().field_lst, QStringLiteral("Title"));
    pick(*bar().compare_lst, QStringLiteral("like"));
    filter_value(QStringLiteral("brass"));
    enter_in_value();
    ASSERT_TRUE(bar().Apply_flt_chk->isChecked());
    QStringList first{QString::fromUtf8(listings[0].title), QString::fromUtf8(listings[1].title)};
    first.sort();
    ASSERT_EQ(titles_shown(), first);

    if (*c.field)
        pick(*bar().field_lst, QString::fromLatin1(c.field));
    if (*c.compare)
        pick(*bar().compare_lst, QString::fromLatin1(c.compare));
    bar().Filter_value_txt->setFocus();
    enter_in_value();

    QStringList expected;
    for (int i : c.listings)
        expected << QString::fromUtf8(listings[i].title);
    expected.sort();
    EXPECT_EQ(titles_shown(), expected);
    EXPECT_TRUE(bar().Apply_flt_chk->isChecked());
    EXPECT_TRUE(book.prompter.shown.empty()) << shown_texts().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EnterRunsTheFilter,
    ::testing::Values(RefilterCase{"NewComparison", "", "=", {1}}, RefilterCase{"NewField", "High Bidder ID", "", {2}},
                      RefilterCase{"NewFieldAndComparison", "High Bidder ID", "=", {}},
                      // The same filter again keeps its rows.
                      RefilterCase{"NothingNew", "", "", {0, 1}}),
    [](const ::testing::TestParamInfo<RefilterCase>& info) { return std::string(info.param.name); });

// "Lot*": the star is any text, as the user writes it.
TEST_F(PageCommands, AStarInALikeValueIsAnyText)
{
    pick(*bar().field_lst, QStringLiteral("Title"));
    pick(*bar().compare_lst, QStringLiteral("like"));
    filter_value(QStringLiteral("Victorian*knobs"));
    enter_in_value();
    EXPECT_EQ(titles_shown(), QStringList{QString::fromUtf8(listings[0].title)});
}

// A filter the book cannot read fails alone: the next tick of "Apply
// Filter" is a move again, which stores the title typed on Auction Details
// and not left before it shows the rows.
TEST_F(PageCommands, AFilterAfterASyntaxErrorStoresWhatWasTypedFirst)
{
    QCheckBox& apply = *bar().Apply_flt_chk;
    ASSERT_EQ(bar().compare_lst->currentText(), QString());
    QTest::mouseClick(&apply, Qt::LeftButton);
    ASSERT_EQ(book.prompter.shown.size(), 1u) << shown_texts().toStdString();
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Syntax Error"));
    book.prompter.shown.clear();
    QTest::mouseClick(&apply, Qt::LeftButton);
    ASSERT_FALSE(apply.isChecked());
    ASSERT_EQ(titles_shown().size(), 3);

    pick(*bar().compare_lst, QStringLiteral("like"));
    filter_value(QStringLiteral("carriage clock"));
    const qint64 rowid = current_rowid();
    key(Qt::Key_F3);
    ASSERT_EQ(window().current_page(), mainwindow::auction_details_page);
    const QString typed = QStringLiteral("Victorian brass carriage clock with key, eight-day movement, running, 1890s");
    auto& title = w<QLineEdit>("title_txt_0");
    title.setFocus();
    title.selectAll();
    QTest::keyClicks(&title, typed);

    QTest::mouseClick(&apply, Qt::LeftButton);
    EXPECT_TRUE(book.prompter.shown.empty()) << shown_texts().toStdString();
    EXPECT_TRUE(apply.isChecked());
    EXPECT_EQ(stored(rowid, "Title").toString(), typed);
    EXPECT_EQ(titles_shown(), QStringList{typed});
}

// While Setup is open only its own commands run: typing in the free
// filter's value box neither unticks it nor runs the view.
TEST_F(PageCommands, TheFreeFilterWaitsWhileSetupIsOpen)
{
    pick(*bar().field_lst, QStringLiteral("Title"));
    pick(*bar().compare_lst, QStringLiteral("like"));
    filter_value(QStringLiteral("brass"));
    enter_in_value();
    ASSERT_EQ(titles_shown().size(), 2);

    key(Qt::Key_F11);
    ASSERT_EQ(window().current_page(), mainwindow::setup_page);
    const QString status = book.status_bar.status();
    QTest::keyClicks(bar().Filter_value_txt, QStringLiteral("x"));
    QTest::keyClick(bar().Filter_value_txt, Qt::Key_Return);
    QTest::keyClicks(bar().field_lst, QStringLiteral("It"));
    QTest::keyClicks(bar().compare_lst, QStringLiteral("="));

    EXPECT_EQ(window().current_page(), mainwindow::setup_page);
    EXPECT_TRUE(bar().Apply_flt_chk->isChecked());
    EXPECT_EQ(bar().Filter_value_txt->text(), QStringLiteral("brass"));
    EXPECT_EQ(bar().field_lst->currentText(), QStringLiteral("Title"));
    EXPECT_EQ(bar().compare_lst->currentText(), QStringLiteral("like"));
    EXPECT_EQ(titles_shown().size(), 2);
    EXPECT_EQ(book.status_bar.status(), status);
    EXPECT_TRUE(book.prompter.shown.empty()) << shown_texts().toStdString();
}

// A command run from a page that it greys: the page it ends on is shown
// first, so no other page's checks run on the way. The Lister then stays
// grey for its key too.
TEST_F(PageCommands, ClearAllBulkTagsFromTheListerAsksFirstAndKeepsTheListerGrey)
{
    key(Qt::Key_F7);
    ASSERT_EQ(window().current_page(), mainwindow::lister_page);
    ASSERT_EQ(window().ctListBar1().item_caption(4, 4), QStringLiteral("Clear All Bulk Tags"));
    book.prompter.answers.push_back(core::PromptAnswer::No);
    int page_at_question = -1;
    book.prompter.on_message = [&] { page_at_question = window().current_page(); };
    composed.click_list_bar(4, 4);
    book.prompter.on_message = nullptr;

    ASSERT_EQ(book.prompter.shown.size(), 1u) << shown_texts().toStdString();
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Removing Bulk Listing Tags"));
    EXPECT_EQ(page_at_question, mainwindow::list_page);
    EXPECT_EQ(window().current_page(), mainwindow::list_page);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Remove bulk listing tags cancelled "));
    EXPECT_FALSE(tabs().isTabEnabled(mainwindow::lister_page));

    key(Qt::Key_F7);
    EXPECT_EQ(window().current_page(), mainwindow::list_page);
    EXPECT_FALSE(tabs().isTabEnabled(mainwindow::lister_page));
    key(Qt::Key_F3);
    EXPECT_EQ(window().current_page(), mainwindow::auction_details_page);
}

// The buyer layout greys the Lister: its key leaves it shut.
TEST_F(PageCommands, TheListerKeyDoesNothingInTheBuyerLayout)
{
    QComboBox& type = *bar().Auction_type_lst;
    type.setFocus();
    QTest::keyClick(&type, Qt::Key_Down);
    ASSERT_EQ(ctx().selection.auction_type, QStringLiteral("Bidder"));
    ASSERT_FALSE(tabs().isTabEnabled(mainwindow::lister_page));
    key(Qt::Key_F3);
    key(Qt::Key_F7);
    EXPECT_EQ(window().current_page(), mainwindow::auction_details_page);
    EXPECT_FALSE(tabs().isTabEnabled(mainwindow::lister_page));
}

// With no current row the boxes bound to the seller row take no typing (it
// would go nowhere); the account's listing preferences stay open. Advanced
// Edit shows no earlier row's dates there.
TEST_F(PageCommands, WithNoRowTheRecordBoxesTakeNoTyping)
{
    const std::pair<const char*, int> record_boxes[] = {
        {"title_txt_0", mainwindow::auction_details_page},   {"Minbid_txt_0", mainwindow::auction_details_page},
        {"Reserve_txt_0", mainwindow::auction_details_page}, {"comments_txt_0", mainwindow::contact_details_page},
        {"title_txt_2", mainwindow::lister_page},            {"Minbid_txt_2", mainwindow::lister_page},
        {"Quantity_txt_2", mainwindow::lister_page},         {"Description1_txt_2", mainwindow::lister_page},
        {"category_no_txt_0", mainwindow::lister_page},
    };
    // Advanced Edit on a row, then a view without rows.
    composed.click_list_bar(2, 3);
    ASSERT_EQ(window().current_page(), mainwindow::auction_details_page);
    auto& end_date = w<QDateEdit>("ctDEdit1_1");
    ASSERT_EQ(end_date.date(), QDate(2026, 12, 17));
    status_view(QStringLiteral("Template Auctions"));
    ASSERT_EQ(window().auction_views().seller().record_count(), 0);
    EXPECT_EQ(end_date.date(), end_date.minimumDate());
    EXPECT_EQ(w<QDateEdit>("ctDEdit1_2").date(), w<QDateEdit>("ctDEdit1_2").minimumDate());

    for (const auto& [name, page] : record_boxes) {
        QWidget& box = w<QWidget>(name);
        show_page(page);
        box.setFocus();
        QTest::keyClicks(&box, QStringLiteral("12,5x"));
        if (auto* line = qobject_cast<QLineEdit*>(&box))
            EXPECT_EQ(line->text(), QString()) << name;
        else
            EXPECT_EQ(static_cast<QPlainTextEdit&>(box).toPlainText(), QString()) << name;
    }
    EXPECT_FALSE(w<QWidget>("duration_lst_1").isEnabled());
    EXPECT_FALSE(w<QWidget>("auction_ended_chk_0").isEnabled());

    // The account's own box takes typing.
    auto& costs = w<QLineEdit>("Ipurhase_S_and_H_txt");
    show_page(mainwindow::lister_page);
    QTabWidget& lister_tabs = composed.lister.page().SSTab2();
    lister_tabs.setCurrentWidget(lister_tabs.findChild<QWidget*>(QStringLiteral("shipping_tab")));
    QTest::mouseClick(&w<QRadioButton>("shipping_cost_opt_1"), Qt::LeftButton);
    costs.setFocus();
    costs.selectAll();
    QTest::keyClicks(&costs, QStringLiteral("4.95"));
    EXPECT_EQ(costs.text(), QStringLiteral("4.95"));

    // A row again: the boxes take typing.
    status_view(QStringLiteral("All Auctions"));
    auto& title = w<QLineEdit>("title_txt_2");
    show_page(mainwindow::lister_page);
    title.setFocus();
    title.selectAll();
    QTest::keyClicks(&title, QStringLiteral("Brass"));
    EXPECT_EQ(title.text(), QStringLiteral("Brass"));
    EXPECT_TRUE(w<QWidget>("duration_lst_1").isEnabled());
    EXPECT_TRUE(book.prompter.shown.empty()) << shown_texts().toStdString();
}

}
