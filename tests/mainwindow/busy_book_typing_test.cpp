#include "seller_window.h"

#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "platform/db/data_control.h"
#include "views/auction_views.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("brocante_dupont");
const std::string ebay_token = "AgAAAA**brocante&dupont==";
// Twenty letters, typed at an ordinary pace.
const QString typed_name = QStringLiteral("Lucienne Dupont-Roux");
constexpr int key_delay_ms = 60;

constexpr int list_tab = mainwindow::list_page;
constexpr int details_tab = mainwindow::auction_details_page;
constexpr int contact_tab = mainwindow::contact_details_page;
constexpr int lister_tab = mainwindow::lister_page;

// The window main composes over a seller's book of a sale and a listing not
// yet submitted; another program may hold the book, or the disk may fill up.
// The program's own wait for a lock is left as it is.
class BusyBook : public test::SellerWindow {
protected:
    BusyBook() : SellerWindow(seller, ebay_token)
    {
        auto& db = book.db();
        db.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, quantity_sold, "
                                  "Reserve_met, Minbid, Price, email, Id, \"End\") VALUES ('110000000011', ?, ?, 'eBay', 1, 0, 1, "
                                  "1, 1, 150000, 1169900, 'amateur.lampes@example.fr', 'amateur_lampes', '2026-12-01 10:00:00')"),
                   {QStringLiteral("Lampe bouillotte en laiton et cuivre, abat-jour en verre gravé, électrifiée, vers 1900"), seller});
        sold_ = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        db.execute(QStringLiteral("INSERT INTO seller (Title, username, site, Completed, pending, quantity, Minbid, Length, "
                                  "category_no) VALUES ('Paire de chiens de Staffordshire, milieu XIXe siècle, 25 cm, sans "
                                  "restauration', ?, 'eBay', 0, 1, 1, 450000, 7, '37908')"),
                   {seller});
        unsubmitted_ = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        shown().clear();
    }

    // The book holds `text` in a field of the row or of the account.
    bool book_holds(qint64 rowid, const QString& text)
    {
        for (const auto& row : book.db().rows(QStringLiteral("SELECT * FROM seller WHERE rowid = ?"), {rowid}))
            for (const QVariant& value : row.values())
                if (value.toString() == text)
                    return true;
        for (const auto& row : book.db().rows(QStringLiteral("SELECT * FROM setup WHERE Userid = ?"), {seller}))
            for (const QVariant& value : row.values())
                if (value.toString() == text)
                    return true;
        return false;
    }

    QString status() { return ctx().status_bar.status(); }

    qint64 sold_ = -1;
    qint64 unsubmitted_ = -1;
};

// A box that takes text, where it is and which row it shows.
struct TextBox {
    const char* name;
    int page;
    const char* lister_tab; // the Lister's sub-page, or nullptr
    bool listing;           // the listing not yet submitted, else the sale
};

void PrintTo(const TextBox& b, std::ostream* os) { *os << b.name; }

class TypingOnABusyBook : public BusyBook, public ::testing::WithParamInterface<TextBox> {};

QString text_of(QWidget& box)
{
    if (auto* line = qobject_cast<QLineEdit*>(&box))
        return line->text();
    return static_cast<QPlainTextEdit&>(box).toPlainText();
}

}

// A name typed key by key into a text box while another program holds the
// book: every letter lands, no box opens while the keys are typed, the
// command after it says in one box that the book is busy and keeps the text,
// and once the book is free the next command stores all of it.
TEST_P(TypingOnABusyBook, EveryLetterLandsAndTheNextCommandStoresTheWholeText)
{
    const TextBox& c = GetParam();
    const qint64 rowid = c.listing ? unsubmitted_ : sold_;
    select_row(rowid);
    show_page(c.page);
    if (c.lister_tab)
        open_lister_tab(c.lister_tab);
    QWidget& box = w<QWidget>(c.name);
    ASSERT_TRUE(box.isVisible() && box.isEnabled()) << c.name;
    ASSERT_FALSE(book_holds(rowid, typed_name));
    shown().clear();
    lock();

    box.setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(&box))
        line->selectAll();
    else
        static_cast<QPlainTextEdit&>(box).selectAll();
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, typed_name, Qt::NoModifier, key_delay_ms);
    QApplication::processEvents();

    EXPECT_TRUE(shown().empty()) << "no box while a key is typed: " << shown_texts();
    EXPECT_EQ(text_of(box), typed_name) << "every letter lands";

    // A command while the book is busy: at most one box, the text stays.
    press_key(Qt::Key_F2);
    EXPECT_LE(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(text_of(box), typed_name);
    EXPECT_FALSE(book_holds(rowid, typed_name));
    shown().clear();

    unlock();
    press_key(Qt::Key_F2);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(window().current_page(), list_tab);
    EXPECT_TRUE(book_holds(rowid, typed_name)) << "the whole text is stored";
}

INSTANTIATE_TEST_SUITE_P(
    RecordPagesAndLister, TypingOnABusyBook,
    ::testing::Values(TextBox{"title_txt_0", details_tab, nullptr, false}, TextBox{"Description1_txt_0", details_tab, nullptr, false},
                      TextBox{"email_pnl_0", details_tab, nullptr, false}, TextBox{"ship_track_txt_0", contact_tab, nullptr, false},
                      TextBox{"payment_method_txt_0", contact_tab, nullptr, false},
                      TextBox{"hi_bidder_name_txt_0", contact_tab, nullptr, false},
                      TextBox{"hi_bidder_address_txt_0", contact_tab, nullptr, false},
                      TextBox{"comments_txt_0", contact_tab, nullptr, false},
                      TextBox{"status_log_txt_0", contact_tab, nullptr, false},
                      TextBox{"location_txt_0", details_tab, nullptr, false},
                      TextBox{"title_txt_2", lister_tab, nullptr, true}, TextBox{"subtitle_txt", lister_tab, nullptr, true},
                      TextBox{"Description1_txt_2", lister_tab, nullptr, true},
                      TextBox{"location_txt_1", lister_tab, "shipping_tab", true}),
    [](const auto& info) { return std::string(info.param.name); });

// On a full disk the name typed into the buyer's box is kept whole: the
// refusal is said in the status bar, not in a box that would take the next
// keys, the command after it says it once, and once there is room again the
// next command stores every letter.
TEST_F(BusyBook, ANameTypedOnAFullDiskKeepsEveryLetter)
{
    auto& db = book.db();
    // The disk fills up: the book may take no more pages, and the sale's
    // page is filled up to its last bytes by its status log.
    ASSERT_EQ(db.scalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
    const int pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    const auto grows = [&](int length) {
        db.execute(QStringLiteral("BEGIN IMMEDIATE"));
        db.execute(QStringLiteral("UPDATE seller SET status_log = ? WHERE rowid = ?"), {QString(length, QLatin1Char('x')), sold_});
        const bool more = db.scalar(QStringLiteral("PRAGMA page_count")).toInt() > pages;
        db.execute(QStringLiteral("ROLLBACK"));
        return more;
    };
    int fits = 0;
    int beyond = 8000;
    ASSERT_TRUE(grows(beyond));
    while (beyond - fits > 1) {
        const int mid = (fits + beyond) / 2;
        (grows(mid) ? beyond : fits) = mid;
    }
    db.execute(QStringLiteral("UPDATE seller SET status_log = ? WHERE rowid = ?"), {QString(fits, QLatin1Char('x')), sold_});
    db.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    select_row(sold_);
    show_page(contact_tab);
    auto& name = w<QLineEdit>("hi_bidder_name_txt_0");
    shown().clear();
    const QString plein = QStringLiteral("Plein Sud Brocante");

    name.setFocus();
    name.selectAll();
    QTest::keyClicks(&name, plein, Qt::NoModifier, key_delay_ms);
    QApplication::processEvents();

    EXPECT_TRUE(shown().empty()) << "no box while a key is typed: " << shown_texts();
    EXPECT_EQ(name.text(), plein) << "every letter lands";
    EXPECT_NE(stored(sold_, "Name").toString(), plein) << "the disk took no whole name";
    EXPECT_TRUE(status().contains(QLatin1String("the disk is full"))) << status().toStdString();

    // The next command says it once and keeps the name.
    press_key(Qt::Key_F3);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to Save"));
    EXPECT_TRUE(shown()[0].text.contains(QLatin1String("The disk is full"))) << shown()[0].text.toStdString();
    EXPECT_EQ(window().current_page(), contact_tab);
    EXPECT_EQ(name.text(), plein);
    shown().clear();

    // Room again: the next command stores every letter.
    db.scalar(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    press_key(Qt::Key_F3);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(window().current_page(), details_tab);
    EXPECT_EQ(stored(sold_, "Name").toString(), plein);
}

namespace {

// The list bar's View group of the seller's layout, and its items that ask
// for a page in the browser.
constexpr int view_group = 3;
struct PageRequest {
    const char* name;
    int item; // 0: the Help menu's View Gavelry Forum
};
void PrintTo(const PageRequest& r, std::ostream* os) { *os << r.name; }

class PageRequestOnABusyBook : public BusyBook, public ::testing::WithParamInterface<PageRequest> {
protected:
    PageRequestOnABusyBook() { book.settings.set("Browser", "maker_site", "https://maker.example.org"); }
};

}

// A page request with a title typed and the book locked: one box for the
// command, the page and the title stay; once the book is free the same
// command stores the title and shows the browser.
TEST_P(PageRequestOnABusyBook, ShowsOneBox)
{
    const PageRequest& r = GetParam();
    select_row(sold_);
    show_page(details_tab);
    const QString title = QStringLiteral("Lampe bouillotte en laiton, abat-jour vert, electrifiee, vers 1910, %1").arg(QLatin1String(r.name));
    auto& box = w<QLineEdit>("title_txt_0");
    type_in(box, title);
    lock();
    const auto request = [&] {
        if (r.item == 0)
            window().findChild<QAction*>(QStringLiteral("otwa_mnu"))->trigger();
        else
            composed.click_list_bar(view_group, r.item);
        QApplication::processEvents();
    };

    request();
    ASSERT_EQ(shown().size(), 1u) << "one box per command: " << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to Save"));
    EXPECT_EQ(window().current_page(), details_tab);
    EXPECT_EQ(box.text(), title);
    shown().clear();

    unlock();
    request();
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(window().current_page(), mainwindow::browser_page);
    EXPECT_EQ(stored(sold_, "Title").toString(), title);
}

INSTANTIATE_TEST_SUITE_P(Requests, PageRequestOnABusyBook,
                         ::testing::Values(PageRequest{"Search", 2}, PageRequest{"MyEbay", 4}, PageRequest{"Account", 5},
                                           PageRequest{"SystemStatus", 6}, PageRequest{"SupportForum", 7},
                                           PageRequest{"PayPal", 8}, PageRequest{"ForumMenu", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The item location typed and the book locked: a click on another of the
// Lister's sub-pages is no command and opens no box; the status bar says the
// location waits. The next command says it once; with the book free the
// next command stores it.
TEST_F(BusyBook, ASubPageClickWithTheLocationTypedOpensNoBox)
{
    select_row(unsubmitted_);
    open_lister_tab("shipping_tab");
    auto& location = w<QLineEdit>("location_txt_1");
    const QString typed = QStringLiteral("Saint-Ouen-sur-Seine 93400");
    type_in(location, typed);
    lock();

    QTabWidget& tabs = composed.lister.page().SSTab2();
    QTabBar& bar = *tabs.tabBar();
    const int other = tabs.currentIndex() == 0 ? 1 : 0;
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(other).center());
    QApplication::processEvents();

    EXPECT_EQ(tabs.currentIndex(), other);
    EXPECT_TRUE(shown().empty()) << "a click that is no command shows no box: " << shown_texts();
    EXPECT_TRUE(status().contains(QLatin1String("item location"))) << status().toStdString();
    EXPECT_EQ(location.text(), typed);

    press_key(Qt::Key_F2);
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(window().current_page(), lister_tab);
    shown().clear();

    unlock();
    press_key(Qt::Key_F2);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Location FROM setup WHERE Userid = ?"), {seller}).toString(), typed);
}

// The item location typed on the details page and the book locked: leaving
// the box opens none (the status bar says the location waits); F2 says it in
// one box and stays on the page with every letter; once the book is free the
// next F2 stores the whole location and moves.
TEST_F(BusyBook, ARefusedLocationOnTheDetailsPageStopsTheMoveInOneBox)
{
    select_row(sold_);
    show_page(details_tab);
    auto& location = w<QLineEdit>("location_txt_0");
    const QString typed = QStringLiteral("Saint-Ouen-sur-Seine 93400, marche Paul Bert");
    lock();
    type_in(location, typed);
    QTest::keyClick(&location, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(shown().empty()) << "leaving a box is no command: " << shown_texts();
    EXPECT_TRUE(status().contains(QLatin1String("item location"))) << status().toStdString();
    EXPECT_EQ(location.text(), typed);

    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        press_key(Qt::Key_F2);
        ASSERT_EQ(shown().size(), 1u) << "one box per command: " << shown_texts();
        EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to Save"));
        EXPECT_TRUE(shown()[0].text.startsWith(QLatin1String("The item location could not be saved.\n"))) << shown_texts();
        EXPECT_TRUE(shown()[0].text.endsWith(QLatin1String("\nThe book is in use by another program."))) << shown_texts();
        EXPECT_EQ(window().current_page(), details_tab);
        EXPECT_EQ(location.text(), typed);
        EXPECT_FALSE(book_holds(sold_, typed));
        shown().clear();
    }

    unlock();
    press_key(Qt::Key_F2);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(window().current_page(), list_tab);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Location FROM setup WHERE Userid = ?"), {seller}).toString(), typed);
    show_page(details_tab);
    EXPECT_EQ(location.text(), typed);
}

// A listing preference and the item location typed on the Lister are stored
// by a page move, as a row change stores them, with no row change after it.
TEST_F(BusyBook, APageMoveStoresTheListersPendingPreferences)
{
    const auto setup_value = [this](const char* field) {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM setup WHERE Userid = ?").arg(QLatin1String(field)), {seller});
    };
    int n = 0;
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) {
        SCOPED_TRACE(key);
        ++n;
        select_row(unsubmitted_);
        open_lister_tab("shipping_tab");
        QTest::mouseClick(&w<QRadioButton>("shipping_cost_opt_1"), Qt::LeftButton);
        auto& handling = w<QLineEdit>("Ipurhase_S_and_H_txt");
        auto& location = w<QLineEdit>("location_txt_1");
        type_in(handling, QStringLiteral("1%1.75").arg(n));
        QTest::keyClick(&handling, Qt::Key_Tab);
        const QString place = QStringLiteral("Saint-Ouen-sur-Seine 9340%1").arg(n);
        type_in(location, place);
        shown().clear();

        press_key(key);

        EXPECT_TRUE(shown().empty()) << shown_texts();
        EXPECT_NE(window().current_page(), lister_tab);
        EXPECT_EQ(setup_value("Location").toString(), place);
        EXPECT_EQ(setup_value("shipfee").toDouble(), 10 + n + 0.75);
    }
}
