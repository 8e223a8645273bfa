#include "core/locale_helpers.h"
#include "core/money.h"
#include "letters/widgets/letters_wiring.h"
#include "mail/widgets/feedback_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "platform/db/data_control.h"
#include "setup/accounts_wiring.h"
#include "support/temp_book.h"
#include "support/window_controls.h"
#include "views/auction_views.h"
#include <QCoreApplication>

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

const QString harbour = QStringLiteral("harbourfinds");

// Ended sales of one account, two of them to the same buyer, one without bids.
struct Sale {
    const char* item;
    const char* title;
    qint64 price; // ten-thousandths
    const char* email;
    const char* end;
    int reserve_met;
};
const Sale sales[] = {
    {"330012447101", "Pewter tankard, Sheffield hallmark 1890s, engraved initials J.W.R., 1 pint, excellent", 245000,
     "tankard.buyer@example.org", "2025-11-18 19:30:00", 1},
    {"330012447102", "Brass ship's bell with bracket, 8 inch, marked HMS Ajax, polished, original clapper rope", 410000,
     "carol.m@example.com", "2025-11-17 20:00:00", 1},
    {"330012447103", "Victorian oak writing slope with brass corners and inkwells, key included, restored", 1250000,
     "carol.m@example.com", "2025-11-16 21:15:00", 1},
    {"330012447104", "Stoneware jar, salt glaze, Doulton Lambeth, 30 cm, small chip to rim, collection only", 0,
     "No Bids", "2025-11-15 18:45:00", 0},
    {"330012447105", "Copper kettle 1920s with brass handle and original lid, some dents, still holds water", 64500,
     "h.mueller@example.de", "2025-11-14 17:00:00", 1},
};

// The main window over that book, wired as the program does for these commands.
class BookFollow : public testing::Test {
public:
    BookFollow()
    {
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        book.clock.set(QDateTime(QDate(2025, 11, 20), QTime(10, 0)));
        window.set_launcher([](const QString&, const QStringList&) { return true; });
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?, UserEmail = 'sales@harbourfinds.test', name = 'Harbour Finds', "
                                         "taxrate = 5"),
                          {harbour});
        ctx().rs_setup.requery();
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        for (const Sale& s : sales)
            book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, email, Id, "
                                             "quantity_sold, Price, fee_final_value, \"End\", start, name, address) "
                                             "VALUES (?, ?, ?, 'eBay', 1, ?, ?, 'buyer', 1, ?, 12000, ?, '2025-11-10 10:00:00', "
                                             "'Carol Meyer', ?)"),
                              {QString::fromLatin1(s.item), QString::fromLatin1(s.title), harbour, s.reserve_met,
                               QString::fromLatin1(s.email), s.price, QString::fromLatin1(s.end),
                               QStringLiteral("Carol Meyer\r\nFlat 4\r\n12 Mill Lane\r\nLeeds LS1 4AB\r\nUnited Kingdom")});
    }

    void open()
    {
        ASSERT_TRUE(window.Form_Load());
        window.Form_Activate();
        test::pick_account(window, harbour);
        window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }

    db::DataControl& rows() { return window.auction_views().seller(); }
    qint64 current_rowid() { return rows().has_current() ? rows().rowid_at(rows().current_index()) : -1; }

    // The grid, Total, record panel and status boxes equal a fresh query of the book.
    void expect_shows_the_book()
    {
        db::DataControl& shown = rows();
        db::DataControl fresh(book.db());
        fresh.set_record_source(shown.table(), shown.where(), shown.order_sql());
        fresh.refresh();
        ASSERT_EQ(shown.record_count(), fresh.record_count());
        EXPECT_EQ(window.auction_views().record_count(), fresh.record_count());
        auto& grid = test::control<QTableView>(window, QStringLiteral("seller_grid"));
        EXPECT_EQ(grid.model()->rowCount(), fresh.record_count());
        for (qint64 i = 0; i < fresh.record_count(); ++i) {
            const db::Record& a = shown.row(i);
            const db::Record& b = fresh.row(i);
            for (const char* f : {"item", "Price", "name", "fee_final_value", "Contact", "Payment"})
                EXPECT_EQ(a.value(QLatin1String(f)), b.value(QLatin1String(f))) << "row " << i << " field " << f;
        }
        QString where_sql = shown.where().sql;
        const QVariant sum = book.db().scalar(QStringLiteral("SELECT SUM(Price) FROM seller") +
                                                  (where_sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where_sql),
                                              shown.where().values);
        EXPECT_EQ(book.status_bar.total(), QStringLiteral("Total: ") + core::Money::from_db(sum).to_currency_string(ctx().locale));
        if (!shown.has_current())
            return;
        const auto row = book.db().rows(QStringLiteral("SELECT item, name, Contact FROM seller WHERE rowid = ?"), {current_rowid()}).front();
        EXPECT_EQ(test::control<QLineEdit>(window, QStringLiteral("itemno_txt_0")).text(), row.value(QStringLiteral("item")).toString());
        EXPECT_EQ(test::control<QCheckBox>(window, QStringLiteral("contact_chk_0")).isChecked(),
                  row.value(QStringLiteral("Contact")).toLongLong() != 0);
    }

    QAction& action(const QString& name) { return test::control<QAction>(window, name); }
    QAction& toolbar_action(const char* toolbar, const char* text)
    {
        for (QAction* a : test::control<QToolBar>(window, QLatin1String(toolbar)).actions())
            if (a->text() == QLatin1String(text))
                return *a;
        throw std::runtime_error(std::string("no toolbar action ") + text);
    }

    core::AppContext& ctx() { return book.context(); }

    test::TempBook book;
    mainwindow::frmmainfrm window{ctx()};
    setup::AccountsWiring& accounts = setup::install_accounts(window);
    letters::LettersWiring& letters = letters::install_letters(window);
    mail::FeedbackWiring feedback{ctx(), window};
};

struct WritingCommand {
    const char* name;
    // Run on the window; the rows that the command writes behind the view.
    std::function<void(BookFollow&)> run;
    // The current auction (the writing slope) stays in the view.
    bool current_stays;
};

class WritingCommands : public BookFollow, public testing::WithParamInterface<WritingCommand> {};

}

TEST_P(WritingCommands, EndWithTheViewReadAgainAndTheSameAuctionCurrent)
{
    open();
    // The third row, the writing slope sold to Carol, is current.
    rows().move_to_rowid(book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = '330012447103'")).toLongLong());
    window.auction_views().move_to_row(core::ViewTable::seller, rows().current_index());
    const qint64 before = current_rowid();
    book.prompter.answers.clear();
    GetParam().run(*this);
    QCoreApplication::processEvents();
    expect_shows_the_book();
    if (GetParam().current_stays)
        EXPECT_EQ(current_rowid(), before);
    else
        EXPECT_NE(current_rowid(), before);
}

INSTANTIATE_TEST_SUITE_P(
    BookFollow, WritingCommands,
    ::testing::Values(
        // Copy Address writes Carol's name and address into her other sale.
        WritingCommand{"copy_address",
                       [](BookFollow& t) {
                           t.book.db().execute(QStringLiteral("UPDATE seller SET name = 'Carol M. Meyer' WHERE item = '330012447103'"));
                           t.toolbar_action("ctToolBar2", "Copy Address").trigger();
                       },
                       true},
        WritingCommand{"remove_fees", [](BookFollow& t) { t.action(QStringLiteral("remove_fees_mnu")).trigger(); }, true},
        // A purge shows its view again from the top.
        WritingCommand{"purge_no_bids", [](BookFollow& t) { t.action(QStringLiteral("purge_nobid_mnu")).trigger(); }, false},
        WritingCommand{"remove_cost_of_no_bids", [](BookFollow& t) { t.action(QStringLiteral("update_ship_cost_mnu")).trigger(); }, true},
        WritingCommand{"delete_auction", [](BookFollow& t) { t.action(QStringLiteral("del_mnu")).trigger(); }, false},
        // Another program's write (an import run elsewhere): the next command of the menus reads it.
        WritingCommand{"tab_shortcut_after_a_write",
                       [](BookFollow& t) {
                           t.book.db().execute(QStringLiteral("UPDATE seller SET Price = 99990000, Contact = 1"));
                           t.action(QStringLiteral("tab_shortcuts_2_mnu")).trigger();
                       },
                       true},
        WritingCommand{"setup_save",
                       [](BookFollow& t) {
                           t.window.set_current_page(8);
                           test::control<QPushButton>(t.window, QStringLiteral("setup_btn_0")).click();
                       },
                       true}),
    [](const auto& info) { return std::string(info.param.name); });
