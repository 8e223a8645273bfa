/*
 * Integration tests that compose the full main window over a temporary book as the application
 * does, with eBay calls going to a loopback server and mail going to a local peer. The fixture
 * fixes the clock and locale, seeds one seller account with five ended sales and two purchases,
 * and stores the same API token in the server and in the account secrets. A parameterised suite
 * runs one writing command per case from a chosen current auction. expect_shows_the_book then
 * requeries the book and compares it with the grid, the record values, the status bar Total and
 * the detail controls, and the test checks which row ends up current. A separate test covers the
 * shipping value the buyer's winning letter stores.
 */
#include "app/buyer_imports.h"
#include "app/fee_imports.h"
#include "app/seller_imports.h"
#include "core/account_secrets.h"
#include "core/locale_helpers.h"
#include "core/money.h"
#include "core/typed_numbers.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/stored_credentials.h"
#include "mail/widgets/bulk_mail_wiring.h"
#include "mail/widgets/send_now_wiring.h"
#include "navigation/list_bar.h"
#include "navigation/navigation_wiring.h"
#include "reports/charges/widgets/charges_wiring.h"
#include "reports/layout_registry.h"
#include "reports/layouts/report_layouts.h"
#include "reports/widgets/print_commands_wiring.h"
#include "sellerimport/transactions_import.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay_keys.h"
#include "support/fake_ebay/fake_ebay_transactions.h"
#include "support/mail_peer.h"
#include "letters/widgets/letters_wiring.h"
#include "lister/widgets/lister_wiring.h"
#include "mail/widgets/feedback_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "platform/db/data_control.h"
#include "setup/accounts_wiring.h"
#include "support/temp_book.h"
#include "support/window_controls.h"
#include "views/auction_views.h"
#include <QSet>
#include <QApplication>

#include <QAbstractItemModel>
#include <QAction>
#include <QDialog>
#include <QFocusEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <set>
#include <QTimer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using namespace gavelry;

// Failures show texts as text.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The account id: the setup Userid, the username of every seeded row, and the key for its stored
// token.
const QString harbour = QStringLiteral("harbourfinds");

// Ended sales of one account, two of them to the same buyer, one without bids.
struct Sale {
    // Bound into the Id column; it is empty only for the listing that got no bids.
    const char* buyer;
    const char* item;
    const char* title;
    // For example, 245000 is 24.50.
    qint64 price; // ten-thousandths
    // Bound into the email column; the unsold listing holds "No Bids" there.
    const char* email;
    const char* end;
    // 0 only for the unsold listing, the only row whose price is also 0.
    int reserve_met;
};
const Sale sales[] = {
    {"tankardfan_uk", "330012447101", "Pewter tankard, Sheffield hallmark 1890s, engraved initials J.W.R., 1 pint, excellent", 245000,
     "tankard.buyer@example.org", "2025-11-18 19:30:00", 1},
    {"carol_m_1971", "330012447102", "Brass ship's bell with bracket, 8 inch, marked HMS Ajax, polished, original clapper rope", 410000,
     "carol.m@example.com", "2025-11-17 20:00:00", 1},
    {"carol_m_1971", "330012447103", "Victorian oak writing slope with brass corners and inkwells, key included, restored", 1250000,
     "carol.m@example.com", "2025-11-16 21:15:00", 1},
    {"", "330012447104", "Stoneware jar, salt glaze, Doulton Lambeth, 30 cm, small chip to rim, collection only", 0,
     "No Bids", "2025-11-15 18:45:00", 0},
    {"hmueller_de", "330012447105", "Copper kettle 1920s with brass handle and original lid, some dents, still holds water", 64500,
     "h.mueller@example.de", "2025-11-14 17:00:00", 1},
};

// What the buyer account bought: two won auctions from two sellers.
struct Purchase {
    const char* seller;
    const char* seller_email;
    const char* item;
    const char* title;
    qint64 price;
    // A null pointer binds NULL rather than an amount.
    const char* ship_cost; // nullptr: Null, the shipping box empty
};
const Purchase purchases[] = {
    {"tinplate_toys_uk", "shop@tinplate-toys.example.co.uk", "220044810001", "Meccano outfit No. 6 in original red box with manual, 1950s, mostly complete, some rust", 385000, "6.50"},
    {"oswestry_rail", "sales@oswestry-rail.example.co.uk", "220044810002", "Hornby O gauge tinplate goods wagon, LMS brown, clockwork era, couplings intact, boxed", 142500, nullptr},
};

// Handed to the loopback server by add_token and written as the account's eBay token secret, so
// both sides hold the same text.
const std::string token = "AgAAAA**harbour<finds>&token==";

// The main window over that book, composed as main composes it, with eBay on
// loopback.
class BookFollow : public testing::Test {
public:
    // The order matters: locale, clock and launcher are set first, then the setup row and seeded
    // rows are written, and the eBay endpoints are configured last.
    BookFollow()
    {
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // Locale strings are read for the locale that was just set, so text the window builds
        // matches the assertions.
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        // A fixed clock keeps dates that commands compute, and the fee import's "last month", the
        // same on every run.
        book.clock.set(QDateTime(QDate(2025, 11, 20), QTime(10, 0)));
        // The launcher reports success without starting anything, so commands that open an
        // external program stay inside the test.
        window.set_launcher([](const QString&, const QStringList&) { return true; });
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?, UserEmail = 'sales@harbourfinds.test', name = 'Harbour Finds', "
                                         "taxrate = 5, countrylocation = 0"),
                          {harbour});
        // Rereads the setup record the context holds, so it sees the values just written directly
        // to the table.
        ctx().rs_setup.requery();
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        // Each sale is completed, with quantity 1, a final value fee of 12000 (1.20) and
        // transactionid 0. The buyer goes into Id, and every row gets the same name and
        // CRLF-separated address.
        for (const Sale& s : sales)
            book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, email, Id, "
                                             "quantity_sold, Price, fee_final_value, \"End\", start, name, address, transactionid) "
                                             "VALUES (?, ?, ?, 'eBay', 1, ?, ?, ?, 1, ?, 12000, ?, '2025-11-10 10:00:00', "
                                             "'Carol Meyer', ?, 0)"),
                              {QString::fromLatin1(s.item), QString::fromLatin1(s.title), harbour, s.reserve_met,
                               QString::fromLatin1(s.email), QString::fromLatin1(s.buyer), s.price, QString::fromLatin1(s.end),
                               QStringLiteral("Carol Meyer\r\nFlat 4\r\n12 Mill Lane\r\nLeeds LS1 4AB\r\nUnited Kingdom")});
        // The account is both username and Id of its purchases. ship_cost is parsed as typed text
        // in the US locale and stored in the book's integer form, or left NULL.
        for (const Purchase& p : purchases)
            book.db().execute(QStringLiteral("INSERT INTO Bidder (item, Title, username, site, Completed, Reserve_met, Price, quantity, "
                                             "Seller_id, Seller_email, Id, \"End\", start, ship_cost) "
                                             "VALUES (?, ?, ?, 'eBay', 1, 1, ?, 1, ?, ?, ?, '2025-11-12 20:00:00', '2025-11-05 20:00:00', ?)"),
                              {QString::fromLatin1(p.item), QString::fromLatin1(p.title), harbour, p.price,
                               QString::fromLatin1(p.seller), QString::fromLatin1(p.seller_email), harbour,
                               p.ship_cost ? QVariant(core::typed_amount(QString::fromLatin1(p.ship_cost), ctx().locale)->to_db()) : QVariant()});
        use_fake_ebay();
    }

    void use_fake_ebay()
    {
        test::point_production_keys_at(book.settings, ebay);
        // The server's official time is set one hour before the fixed clock.
        ebay.edit([](fake_ebay::State& s) { s.official_time = "2025-11-20T09:00:00.000Z"; });
        ebay.add_token(token);
        // The same token, stored as the account secret the window reads when it signs requests.
        core::write_account_secret(ctx(), harbour, core::AccountSecret::ebay_token, QString::fromStdString(token));
    }

    void open()
    {
        // Form_Load must report success before activation. The account is then picked and the
        // status set to "All Auctions", so every test starts on the account's full seller view.
        ASSERT_TRUE(window.Form_Load());
        window.Form_Activate();
        test::pick_account(window, harbour);
        window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }

    db::DataControl& rows()
    {
        // Chooses the seller or Bidder data control according to the current layout, so the
        // helpers below work on either view.
        return ctx().selection.seller_layout() ? window.auction_views().seller() : window.auction_views().Bidder();
    }
    // -1 marks "no current row", which is distinct from any rowid the book assigns.
    qint64 current_rowid() { return rows().has_current() ? rows().rowid_at(rows().current_index()) : -1; }
    QString current_item() { return rows().has_current() ? rows().value(QStringLiteral("item")).toString() : QString(); }

    // The grid, Total, record panel and status boxes equal a fresh query of the book.
    void expect_shows_the_book()
    {
        db::DataControl& shown = rows();
        const bool seller = ctx().selection.seller_layout();
        const QString table = seller ? QStringLiteral("seller") : QStringLiteral("Bidder");
        // Stops early on a layout mismatch, since every later comparison assumes this table.
        ASSERT_EQ(shown.table(), table);
        // The fresh control uses the shown control's table, where clause and order, so it lists
        // the same rows in the same order unless the shown data is stale.
        db::DataControl fresh(book.db());
        fresh.set_record_source(shown.table(), shown.where(), shown.order_sql());
        fresh.refresh();
        ASSERT_EQ(shown.record_count(), fresh.record_count());
        EXPECT_EQ(window.auction_views().record_count(), fresh.record_count());
        auto& grid = test::control<QTableView>(window, seller ? QStringLiteral("seller_grid") : QStringLiteral("buyer_grid"));
        EXPECT_EQ(grid.model()->rowCount(), fresh.record_count());
        // What the grid draws: the item and the counterpart of every row.
        const QAbstractItemModel& cells = *grid.model();
        // Each column is found by its header text, so the check does not depend on column order;
        // if two headers match, the last one wins.
        for (const auto& [header, field] : {std::pair{"Item", "item"}, seller ? std::pair{"Email", "email"} : std::pair{"Seller ID", "Seller_id"}}) {
            int column = -1;
            for (int c = 0; c < cells.columnCount(); ++c)
                if (cells.headerData(c, Qt::Horizontal).toString() == QLatin1String(header))
                    column = c;
            ASSERT_GE(column, 0) << header;
            // Bounded by both counts, so a row-count mismatch already reported above never indexes
            // past either model.
            for (int i = 0; i < std::min<int>(cells.rowCount(), int(fresh.record_count())); ++i)
                EXPECT_EQ(cells.index(i, column).data().toString(), fresh.row(i).value(QLatin1String(field)).toString())
                    << "grid row " << i << " " << header;
        }
        // Compared per row against the fresh query. The last two fields depend on the layout: fee
        // and charges for a sale, seller id and shipping for a purchase.
        const char* fields[] = {"item", "Price", "name", "Contact", "Payment", "status_log", "Comments", "Id", "email",
                                seller ? "fee_final_value" : "Seller_id", seller ? "total_charges" : "ship_cost"};
        for (qint64 i = 0; i < fresh.record_count(); ++i) {
            const db::Record& a = shown.row(i);
            const db::Record& b = fresh.row(i);
            for (const char* f : fields)
                EXPECT_EQ(a.value(QLatin1String(f)), b.value(QLatin1String(f))) << "row " << i << " field " << f;
        }
        // The view's own where clause is wrapped in parentheses, so its OR terms stay grouped when
        // more terms are ANDed on.
        QString where_sql = shown.where().sql;
        QStringList terms;
        if (!where_sql.isEmpty())
            terms << u'(' + where_sql + u')';
        // Each sale counted once: a listing row whose item has sale rows of the account is left out.
        if (seller)
            terms << QStringLiteral("NOT (IFNULL(transactionid, 0) = 0 AND EXISTS (SELECT 1 FROM seller AS sale WHERE "
                                    "sale.item = seller.item AND sale.username = seller.username AND sale.transactionid <> 0))");
        // The view's bound values are passed again because where_sql still contains their
        // placeholders.
        const QVariant sum = book.db().scalar(QStringLiteral("SELECT SUM(Price) FROM ") + table +
                                                  (terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "))),
                                              shown.where().values);
        // In the rows' one currency where the book knows it (the sales eBay UK reports are in pounds).
        // A row with no amount adds no currency; a row of no known currency counts as one of its own.
        const QString where_all = QStringLiteral(" WHERE ") + (terms + QStringList{QStringLiteral("Price IS NOT NULL")}).join(QStringLiteral(" AND "));
        QSet<QString> currencies;
        // Bidder has no bulk siteid or currency columns, so NULLs stand in their place and only
        // siteid decides the currency.
        for (const auto& r : book.db().rows(QStringLiteral("SELECT DISTINCT siteid, ") +
                                                (seller ? QStringLiteral("Bulk_list_siteid, currency") : QStringLiteral("NULL, NULL")) +
                                                QStringLiteral(" FROM ") + table + where_all,
                                            shown.where().values))
            currencies.insert(ebayapi::row_currency(r.value_at(0), r.value_at(1), r.value_at(2)));
        // A sign is used only when exactly one currency is known; an empty set or several
        // currencies give no sign.
        const QString sign = currencies.size() == 1 && !currencies.begin()->isEmpty() ? core::currency_sign(*currencies.begin()) : QString();
        const core::Money total = core::Money::from_db(sum);
        // Over several currencies, the sum and a note; over rows of no known site, the sum without a sign;
        // over no amount at all, the regional form.
        const bool unknown_only = currencies.size() == 1 && currencies.begin()->isEmpty();
        // For example, one known currency gives the currency form with its sign. An empty set,
        // meaning no priced rows, is neither "several" nor "unknown only", so it also takes the
        // currency form, with no sign.
        EXPECT_EQ(book.status_bar.total(), QStringLiteral("Total: ") + (currencies.size() > 1 ? total.to_number_string(ctx().locale) + QStringLiteral(" (several currencies)")
                                                                        : unknown_only         ? total.to_number_string(ctx().locale)
                                                                                               : total.to_currency_string(ctx().locale, sign)));
        // Without a current row, the record panel and boxes have nothing to show, so the checks
        // end here.
        if (!shown.has_current())
            return;
        // The record panel is checked against the stored row found by rowid, not against the shown
        // control's copy.
        const auto row = book.db().rows(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE rowid = ?"), {current_rowid()}).front();
        // Controls of the seller page end in _0 and controls of the buyer page end in _1.
        const QString n = seller ? QStringLiteral("_0") : QStringLiteral("_1");
        EXPECT_EQ(test::control<QLineEdit>(window, QStringLiteral("itemno_txt") + n).text(), row.value(QStringLiteral("item")).toString());
        EXPECT_EQ(test::control<QLineEdit>(window, QStringLiteral("hi_bidder_name_txt") + n).text(), row.value(QStringLiteral("name")).toString());
        EXPECT_EQ(test::control<QPlainTextEdit>(window, QStringLiteral("status_log_txt") + n).toPlainText(),
                  row.value(QStringLiteral("status_log")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // Each box must be checked exactly when its field is nonzero; NULL reads as 0, so it shows
        // unchecked.
        for (const auto& [box, field] : {std::pair{"contact_chk", "Contact"}, std::pair{"response_chk", "Response"},
                                         std::pair{"payment_chk", "Payment"}, std::pair{"trans_comp_chk", "Trans_comp"},
                                         std::pair{"feedback_chk", "Feedback"}})
            EXPECT_EQ(test::control<QCheckBox>(window, QLatin1String(box) + n).isChecked(),
                      row.value(QLatin1String(field)).toLongLong() != 0)
                << box;
    }

    QAction& action(const QString& name) { return test::control<QAction>(window, name); }
    // Found by visible text. If nothing matches it throws, and gtest reports the exception as a
    // test failure.
    QAction& toolbar_action(const char* toolbar, const char* text)
    {
        for (QAction* a : test::control<QToolBar>(window, QLatin1String(toolbar)).actions())
            if (a->text() == QLatin1String(text))
                return *a;
        throw std::runtime_error(std::string("no toolbar action ") + text);
    }

    // A click on the list bar's item, as the user makes it.
    void click_list_bar(int group, int item)
    {
        navigation::ListBar& bar = window.ctListBar1();
        // The group is opened and events processed first, so its list is laid out before the item
        // rectangle is measured.
        bar.open(group);
        QApplication::processEvents();
        // Clicks the centre of the item inside the list's viewport, where a user's click would
        // land.
        QTest::mouseClick(bar.item_list(group)->viewport(), Qt::LeftButton, {}, bar.item_rect(group, item).center());
    }

    // An item of a period menu, as chosen once the list bar opened it.
    void choose_period(navigation::PeriodMenu menu, const char* name)
    {
        QMenu* shown = window.navigation().period_menu(menu);
        // The list bar must already have opened this menu; otherwise there is nothing to choose
        // from.
        ASSERT_NE(shown, nullptr);
        for (QAction* a : shown->actions())
            if (a->objectName() == QLatin1String(name)) {
                // Only the first action with a matching object name is triggered.
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << name;
    }

    // The answer to the modal dialog the next command opens, once it shows.
    void when_dialog_opens(std::function<void(QDialog&)> answer)
    {
        // The timer fires inside the event loop of whichever command runs next, including a modal
        // dialog's own loop. It then polls for up to 100 × 20 ms, about two seconds, until a modal
        // dialog is active.
        QTimer::singleShot(50, &window, [answer = std::move(answer)] {
            for (int i = 0; i < 100; ++i) {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    answer(*dialog);
                    return;
                }
                // qWait keeps processing events, so the dialog can finish opening between polls.
                QTest::qWait(20);
            }
            ADD_FAILURE() << "no dialog opened";
        });
    }

    void show_buyer_view()
    {
        // Layout first, then status, so the Bidder rows are read for "All Auctions".
        window.auction_views().Auction_type_lst_Click(QStringLiteral("Bidder"));
        window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }

    void move_to_item(const QString& item)
    {
        const bool seller = ctx().selection.seller_layout();
        const QString table = seller ? QStringLiteral("seller") : QStringLiteral("Bidder");
        // The grid's row of that auction, as a click on it picks it.
        const qint64 rowid = book.db().scalar(QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" WHERE item = ?"), {item}).toLongLong();
        for (qint64 i = 0; i < rows().record_count(); ++i)
            if (rows().rowid_at(i) == rowid) {
                // Moves by the row's index in the current layout's data control, as a click on
                // that grid row would.
                window.auction_views().move_to_row(ctx().selection.layout(), i);
                return;
            }
        ADD_FAILURE() << "not in the view: " << item.toStdString();
    }

    // Add (1) or Rename (2) on the Setup page's toolbar, and the user id typed.
    void account_command(int button, const QString& userid)
    {
        // Page 8 holds the Setup form, whose toolbar provides Add and Rename.
        window.set_current_page(8);
        action(QStringLiteral("ctToolBar5_button_%1").arg(button)).trigger();
        auto& box = test::control<QLineEdit>(window, QStringLiteral("setup_txt_0"));
        box.setText(userid);
        // Leaving the box takes the typed id.
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&box, &left);
    }

    // The winning letter of the current sale, composed from the details page.
    void compose_winning_letter()
    {
        // Page 1 holds the sale details with the winning letter button.
        window.set_current_page(1);
        test::control<QPushButton>(window, QStringLiteral("send_winning_bid_letter_chk")).click();
    }

    core::AppContext& ctx() { return book.context(); }

    // Members are initialised in declaration order. The book exists before the window that takes
    // its context, the window before every wiring installed on it, accounts before lister, letters
    // before the mail lambdas that reach it, and report_layouts before print_commands.
    test::TempBook book;
    fake_ebay::FakeEbayServer ebay;
    // Created only in the bulk_mail_send preparation; every other case leaves it empty.
    std::unique_ptr<test::MailPeer> mail_peer;
    mainwindow::frmmainfrm window{ctx()};
    setup::AccountsWiring& accounts = setup::install_accounts(window);
    letters::LettersWiring& letters = letters::install_letters(window);
    lister::ListerWiring& lister = lister::install_lister(window, accounts.accounts().setup_datacontrl);
    mail::SendNowWiring send_now{ctx(), window, [this] { return &letters.desk().letter(); }};
    mail::BulkMailWiring* bulk_mail = new mail::BulkMailWiring(ctx(), window, [this] { return &letters.desk().letter(); });
    app::SellerImports seller_imports{ctx(), window, window.navigation().listbar().commands()};
    app::BuyerImports buyer_imports{ctx(), window, window.navigation().listbar().commands()};
    mail::FeedbackWiring feedback{ctx(), window};
    charges::ChargesWiring charges{ctx(), window};
    // Built by a lambda that runs immediately, so the registry is complete before print_commands
    // receives it; its layouts read the time from the context clock.
    reports::LayoutRegistry report_layouts = [this] {
        reports::LayoutRegistry r;
        reports::register_report_layouts(r, [this] { return ctx().clock.now(); });
        return r;
    }();
    ebayapi::StoredCredentials get_name_credentials{ctx()};
    // The callback imports the seller transactions of a single auction through
    // get_name_credentials, declared just above.
    reports::PrintCommandsWiring* print_commands = new reports::PrintCommandsWiring(ctx(), window, report_layouts, [this] {
        sellerimport::import_seller_transactions_singleauctiononly_API(ctx(), get_name_credentials);
    });
    app::FeeImports fee_imports{ctx(), window, window.navigation().listbar().commands()};
};

struct WritingCommand {
    // Also the test name suffix, through the name generator of the suite, and what PrintTo writes.
    const char* name;
    // Run on the window; the rows that the command writes behind the view.
    std::function<void(BookFollow&)> run;
    // The current auction stays in the view.
    bool current_stays;
    // Before the current auction is taken: the view and row the command starts from.
    std::function<void(BookFollow&)> prepare = {};
    // The row the command itself moved to (its rowid), which stays current
    // through the re-read; unset, current_stays decides.
    std::function<qint64(BookFollow&)> chosen = {};
};

// Prints a failing case by its name instead of its bytes.
void PrintTo(const WritingCommand& c, std::ostream* os) { *os << c.name; }

// The fee import of the last month: the final value fee of two sales.
void import_final_value_fees(BookFollow& t)
{
    t.ebay.edit([](fake_ebay::State& s) {
        // Each entry is appended as raw XML text with Type 5, and debits of 8.75 and 0.45 for two
        // of the sales.
        for (const auto& [number, item, debit] : {std::tuple{"8801", "330012447103", "8.75"}, std::tuple{"8802", "330012447105", "0.45"}})
            s.account_entries.push_back(std::string("<Entry><Date>2025-11-19 10:00:00</Date><Number>") + number + "</Number><ItemNumber>" +
                                        item + "</ItemNumber><Type>5</Type><Memo>Final value fee</Memo><Debit>" + debit +
                                        "</Debit><Credit>0.00</Credit><Balance>9.20</Balance></Entry>");
    });
    t.choose_period(navigation::PeriodMenu::fees, "imp_fees_last_month_mnu");
    // The seeded fee of 1.20 plus the 8.75 debit, in ten-thousandths: 12000 + 87500 = 99500.
    EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT fee_final_value FROM seller WHERE item = '330012447103'")),
              QVariant(qint64(12000 + 87500)));
}

// The buyer view with the goods wagon, the purchase without shipping, current.
void buyer_view_on_the_wagon(BookFollow& t)
{
    t.show_buyer_view();
    t.move_to_item(QStringLiteral("220044810002"));
}

// Combines the window fixture with the writing command parameter, so each case gets a freshly
// composed window and book.
class WritingCommands : public BookFollow, public testing::WithParamInterface<WritingCommand> {};

}

TEST_P(WritingCommands, EndWithTheViewReadAgainAndTheSameAuctionCurrent)
{
    open();
    // The third row, the writing slope sold to Carol, is current.
    move_to_item(QStringLiteral("330012447103"));
    // Preparation runs after the move and before the current rowid is recorded, so it can change
    // the view or the row the command starts from.
    if (GetParam().prepare)
        GetParam().prepare(*this);
    const qint64 before = current_rowid();
    ASSERT_GE(before, 0);
    // Cleared so the command starts with no queued prompt answers.
    book.prompter.answers.clear();
    GetParam().run(*this);
    // Lets queued refreshes and signals run before the view is compared with the book.
    QCoreApplication::processEvents();
    expect_shows_the_book();
    // A chosen rowid takes precedence; otherwise current_stays decides whether the row must be the
    // same or must have changed.
    if (GetParam().chosen)
        EXPECT_EQ(current_rowid(), GetParam().chosen(*this));
    else if (GetParam().current_stays)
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
                           // Renames the current sale's buyer just before the copy, so the copied
                           // name differs from what the buyer's other sale held.
                           t.book.db().execute(QStringLiteral("UPDATE seller SET name = 'Carol M. Meyer' WHERE item = '330012447103'"));
                           t.toolbar_action("ctToolBar2", "Copy Address").trigger();
                       },
                       true},
        WritingCommand{"remove_fees", [](BookFollow& t) { t.action(QStringLiteral("remove_fees_mnu")).trigger(); }, true},
        // A purge takes the rows without bids; the auction the user was on stays current.
        WritingCommand{"purge_no_bids", [](BookFollow& t) { t.action(QStringLiteral("purge_nobid_mnu")).trigger(); }, true},
        // A purge that takes the current auction too: the view's first row is current.
        WritingCommand{"purge_of_the_current_auction", [](BookFollow& t) { t.action(QStringLiteral("purge_nobid_mnu")).trigger(); },
                       false,
                       [](BookFollow& t) {
                           // The current sale is marked as having no bids and as complete, so the
                           // purge takes it as well. The expected row is read after the run, from
                           // the first row of the reread view.
                           t.book.db().execute(QStringLiteral("UPDATE seller SET Id = 'No Bids', Trans_comp = 1 WHERE item = '330012447103'"));
                       },
                       [](BookFollow& t) { return t.rows().rowid_at(0); }},
        WritingCommand{"remove_cost_of_no_bids", [](BookFollow& t) { t.action(QStringLiteral("update_ship_cost_mnu")).trigger(); }, true},
        WritingCommand{"delete_auction", [](BookFollow& t) { t.action(QStringLiteral("del_mnu")).trigger(); }, false},
        // Add Auction: the new row is current in "Unsubmitted Auctions", not
        // the older unsubmitted listing at the view's top.
        WritingCommand{"add_auction",
                       [](BookFollow& t) {
                           // List bar group 2, item 2, followed by a check that the command
                           // switched the status.
                           t.click_list_bar(2, 2);
                           EXPECT_EQ(t.ctx().selection.status, QStringLiteral("Unsubmitted Auctions"));
                       },
                       false,
                       [](BookFollow& t) {
                           // An older pending row that sorts to the top of the unsubmitted view.
                           // The new row must be current rather than this one; it has the largest
                           // rowid, because SQLite assigns new rowids above the existing maximum.
                           t.book.db().execute(QStringLiteral("INSERT INTO seller (username, site, pending, Title, \"End\") VALUES "
                                                              "(?, 'eBay', 1, 'Copper kettle 1920s, draft', '2025-12-01 18:00:00')"),
                                               {harbour});
                       },
                       [](BookFollow& t) { return t.book.db().scalar(QStringLiteral("SELECT MAX(rowid) FROM seller")).toLongLong(); }},
        // Duplicate No ID: the copy is current, for the editor to change; a
        // second copy is of the copy.
        WritingCommand{"duplicate_no_id",
                       [](BookFollow& t) {
                           // The second click copies the copy, so the count of pending rows with
                           // an empty item and this title is 2. The copy with the largest rowid
                           // must be current.
                           t.click_list_bar(2, 5);
                           t.click_list_bar(2, 5);
                           EXPECT_EQ(t.book.db()
                                         .scalar(QStringLiteral("SELECT count(*) FROM seller WHERE pending = 1 AND item = '' AND "
                                                                "Title LIKE 'Victorian oak writing slope%'"))
                                         .toLongLong(),
                                     2);
                       },
                       false, {},
                       [](BookFollow& t) { return t.book.db().scalar(QStringLiteral("SELECT MAX(rowid) FROM seller")).toLongLong(); }},
        WritingCommand{"remove_unsubmitted_status", [](BookFollow& t) { t.action(QStringLiteral("remove_unsubmit_mnu")).trigger(); },
                       true},
        // Duplicate with ID: the copy is current among the item's rows.
        WritingCommand{"duplicate_with_id", [](BookFollow& t) { t.click_list_bar(2, 6); }, false, {},
                       [](BookFollow& t) { return t.book.db().scalar(QStringLiteral("SELECT MAX(rowid) FROM seller")).toLongLong(); }},
        // Another program's write (an import run elsewhere): the next command of the menus reads it.
        WritingCommand{"tab_shortcut_after_a_write",
                       [](BookFollow& t) {
                           // Writes behind the window to every seller row. Price and Contact are
                           // among the fields compared, so the check shows whether the menu
                           // command reread them.
                           t.book.db().execute(QStringLiteral("UPDATE seller SET Price = 99990000, Contact = 1"));
                           t.action(QStringLiteral("tab_shortcuts_2_mnu")).trigger();
                       },
                       true},
        WritingCommand{"setup_save",
                       [](BookFollow& t) {
                           // Saves the Setup form unchanged; the seller view must come back with
                           // the same current sale.
                           t.window.set_current_page(8);
                           test::control<QPushButton>(t.window, QStringLiteral("setup_btn_0")).click();
                       },
                       true},
        // Get Current Transactions: a new sale and Carol's payment on an older one.
        WritingCommand{"get_current_transactions",
                       [](BookFollow& t) {
                           // A new auction sale; its price of 80.00 is expected in the book as
                           // 800000.
                           t.ebay.edit([](fake_ebay::State& s) {
                               for (const fake_ebay::TransactionSpec& spec :
                                    {fake_ebay::TransactionSpec{.item_id = "330012447106", .transaction_id = "0",
                                                                .title = "Pair of silver-plated Georgian style candlesticks, 25 cm, "
                                                                         "Sheffield, lightly polished, no dents",
                                                                .listing_type = "Chinese", .start_time = "2025-11-12T10:00:00.000Z",
                                                                .end_time = "2025-11-19T10:00:00.000Z", .price = "80.00",
                                                                .buyer_id = "silverfox_1962", .buyer_email = "m.fox@example.co.uk",
                                                                .ship_to_name = "Martin Fox", .street1 = "The Old Rectory",
                                                                .street2 = "Church Lane", .city = "Ripon", .state = "North Yorkshire",
                                                                .postal_code = "HG4 1QR", .country = "United Kingdom",
                                                                .last_modified = "2025-11-19T12:00:00.000Z"}})
                                   s.transactions.push_back(fake_ebay::stored_transaction(fake_ebay::transaction_xml(spec)));
                           });
                           // List bar group 1, item 7.
                           t.click_list_bar(1, 7);
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT Price FROM seller WHERE item = '330012447106'")),
                                     QVariant(qint64(800000)));
                       },
                       true},
        // Get Current Transactions: a sale of a fixed-price listing the book
        // holds; the listing row stays, and the view's Total counts the sale once.
        WritingCommand{"get_current_transactions_of_a_listing",
                       [](BookFollow& t) {
                           // A sale with a nonzero transaction id for an item the book already
                           // holds as a listing row. The Total check in expect_shows_the_book then
                           // leaves the listing row out, so the sale is counted once.
                           t.ebay.edit([](fake_ebay::State& s) {
                               s.transactions.push_back(fake_ebay::stored_transaction(fake_ebay::transaction_xml(
                                   {.item_id = "330012447105",
                                    .transaction_id = "2900071455018",
                                    .title = "Copper kettle 1920s with brass handle and original lid, some dents, still holds water",
                                    .listing_type = "FixedPriceItem", .start_time = "2025-11-10T10:00:00.000Z",
                                    .end_time = "2025-12-10T10:00:00.000Z", .currency = "GBP", .price = "64.50",
                                    .buyer_id = "kettle_collector", .buyer_email = "j.whitcombe@example.co.uk",
                                    .buyer_site = "UK", .ship_to_name = "Joan Whitcombe", .street1 = "Rose Cottage",
                                    .street2 = "2 Quarry Lane", .city = "Hebden Bridge", .state = "West Yorkshire",
                                    .postal_code = "HX7 8AB", .country = "United Kingdom",
                                    .last_modified = "2025-11-19T15:00:00.000Z"})));
                           });
                           t.click_list_bar(1, 7);
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE item = '330012447105' AND has_sales = 1")),
                                     QVariant(qint64(1)))
                               << "the sale did not come in beside its listing row";
                       },
                       true},
        // The Import Wizard over three pages of new listings, the pages after
        // the first fetched while the window writes the one before.
        WritingCommand{"import_wizard_of_three_pages",
                       [](BookFollow& t) {
                           std::vector<fake_ebay::ItemSpec> listed;
                           // Item ids run from 330012460000 to 330012460449, all matching the LIKE
                           // pattern in the count below.
                           for (int i = 0; i < 450; ++i)
                               listed.push_back({.item_id = std::to_string(330012460000LL + i),
                                                 .title = "Edwardian silver-plated toast rack, five bars, Walker & Hall, "
                                                          "lot " + std::to_string(i + 1),
                                                 .start_time = "2025-11-13T18:00:00.000Z",
                                                 .end_time = "2025-11-23T18:00:00.000Z",
                                                 .current_price = "18.50",
                                                 .bid_count = 2,
                                                 .shipping_cost = "4.95"});
                           t.ebay.add_items(listed);
                           t.click_list_bar(1, 2);
                           // A multiset, so each page number must be requested exactly once, in
                           // any order.
                           std::multiset<std::string> pages;
                           for (const auto& request : t.ebay.requests_for("GetSellerList"))
                               pages.insert(request.body_value("//PageNumber"));
                           EXPECT_EQ(pages, (std::multiset<std::string>{"1", "2", "3"}));
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE item LIKE '33001246%'")).toInt(),
                                     450);
                       },
                       // The wizard ends on its view's first row.
                       false},
        WritingCommand{"fee_import",
                       import_final_value_fees,
                       true},
        // The fee import looks at all the account's auctions: from a narrower view it shows "All Auctions".
        WritingCommand{"fee_import_from_another_view",
                       import_final_value_fees,
                       true,
                       [](BookFollow& t) {
                           // Marks another sale complete and narrows the view by status, then
                           // returns to the slope sale, so the current rowid is recorded in the
                           // narrower view.
                           t.book.db().execute(QStringLiteral("UPDATE seller SET Trans_comp = 1 WHERE item = '330012447101'"));
                           t.window.auction_views().Auction_status_lst_Click(QStringLiteral("Auctions Ended - Transaction in Progress"));
                           t.move_to_item(QStringLiteral("330012447103"));
                       }},
        // Get Name: the buyer of the current sale, whose name and address are still blank, from its transaction.
        WritingCommand{"get_name",
                       [](BookFollow& t) {
                           // Name and address are blanked so Get Name has something to fill. The
                           // transaction supplies a ship-to name that differs from the stored one.
                           t.book.db().execute(QStringLiteral("UPDATE seller SET name = NULL, address = NULL WHERE item = '330012447103'"));
                           t.ebay.edit([](fake_ebay::State& s) {
                               s.transactions.push_back(fake_ebay::stored_transaction(fake_ebay::transaction_xml(
                                   {.item_id = "330012447103", .transaction_id = "0",
                                    .title = "Victorian oak writing slope with brass corners and inkwells, key included, restored",
                                    .listing_type = "Chinese", .start_time = "2025-11-10T10:00:00.000Z",
                                    .end_time = "2025-11-16T21:15:00.000Z", .price = "125.00", .buyer_id = "carol_m_1971",
                                    .buyer_email = "carol.m@example.com", .ship_to_name = "Carol Meyer-Holt",
                                    .street1 = "Flat 4", .street2 = "12 Mill Lane", .city = "Leeds", .state = "West Yorkshire",
                                    .postal_code = "LS1 4AB", .country = "United Kingdom",
                                    .last_modified = "2025-11-17T08:00:00.000Z"})));
                           });
                           t.ebay.add_items({{.item_id = "330012447103",
                                              .title = "Victorian oak writing slope with brass corners and inkwells, key "
                                                       "included, restored",
                                              .start_time = "2025-11-10T10:00:00.000Z", .end_time = "2025-11-16T21:15:00.000Z",
                                              .current_price = "125.00", .bid_count = 11, .high_bidder = "carol_m_1971"}});
                           t.toolbar_action("ctToolBar2", "Get Name").trigger();
                           // The buyer's details are written into the existing row, and no second
                           // row for the item is added.
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE item = '330012447103'")).toInt(), 1);
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT trim(name) FROM seller WHERE item = '330012447103'")).toString(),
                                     QStringLiteral("Carol Meyer-Holt"));
                       },
                       true},
        // The buyer's lists: a third won auction joins the view.
        WritingCommand{"buyer_list_import",
                       [](BookFollow& t) {
                           fake_ebay::ItemSpec won{.item_id = "220044810003",
                                                   .title = "Dinky Toys 28-series delivery van, Hornby Trains livery, repainted, "
                                                            "tyres replaced",
                                                   .start_time = "2025-11-11T19:00:00.000Z", .end_time = "2025-11-18T19:00:00.000Z",
                                                   .start_price = "20.00", .current_price = "57.00", .bid_count = 9,
                                                   .high_bidder = "harbourfinds"};
                           std::string item = fake_ebay::item_xml(won);
                           // rfind places the bidding details inside the outermost Item element,
                           // just before its closing tag.
                           item.insert(item.rfind("</Item>"), "<BiddingDetails><QuantityWon>1</QuantityWon>"
                                                              "<MaxBid currencyID=\"USD\">60.00</MaxBid></BiddingDetails>");
                           t.ebay.edit([&](fake_ebay::State& s) {
                               // Wrapped as an order transaction in the won list of the buyer
                               // lists.
                               s.buyer_lists["WonList"].push_back("<OrderTransaction><Transaction>" + item +
                                                                  "<TransactionID>1</TransactionID></Transaction></OrderTransaction>");
                           });
                           // Run here from the buyer view; the check then reads the Bidder table,
                           // where 57.00 is stored as 570000.
                           t.click_list_bar(1, 2);
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT Price FROM Bidder WHERE item = '220044810003'")),
                                     QVariant(qint64(570000)));
                       },
                       true, buyer_view_on_the_wagon},
        // Get Auction Details of the current purchase.
        WritingCommand{"buyer_item_details",
                       [](BookFollow& t) {
                           // The current purchase's details come back with 4 bids, which the check
                           // reads from No_bids.
                           t.ebay.add_items({{.item_id = "220044810002",
                                              .title = "Hornby O gauge tinplate goods wagon, LMS brown, clockwork era, couplings "
                                                       "intact, boxed",
                                              .start_time = "2025-11-05T20:00:00.000Z", .end_time = "2025-11-12T20:00:00.000Z",
                                              .current_price = "15.75", .bid_count = 4, .high_bidder = "harbourfinds"}});
                           t.click_list_bar(1, 3);
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT No_bids FROM Bidder WHERE item = '220044810002'")),
                                     QVariant(qint64(4)));
                       },
                       true, buyer_view_on_the_wagon},
        // A new account: the view is its own, empty.
        WritingCommand{"account_add",
                       [](BookFollow& t) {
                           // Adds the account and fills setup fields 3, 21 and 27 before saving.
                           // Afterwards the selection is the new account, whose empty view leaves
                           // no current row.
                           t.account_command(1, QStringLiteral("harbourfinds_trade"));
                           test::control<QLineEdit>(t.window, QStringLiteral("setup_txt_3")).setText(QStringLiteral("Harbour Finds Trade"));
                           test::control<QLineEdit>(t.window, QStringLiteral("setup_txt_21")).setText(QStringLiteral("0"));
                           test::control<QLineEdit>(t.window, QStringLiteral("setup_txt_27")).setText(QStringLiteral("0"));
                           test::control<QPushButton>(t.window, QStringLiteral("setup_btn_0")).click();
                           EXPECT_EQ(t.ctx().selection.userid, QStringLiteral("harbourfinds_trade"));
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT count(*) FROM setup")).toInt(), 2);
                       },
                       false},
        // A renamed account takes its auctions along; its view is read again under the new name.
        WritingCommand{"account_rename",
                       [](BookFollow& t) {
                           t.account_command(2, QStringLiteral("harbourfinds_whitby"));
                           // Field 21 is filled only when the rename left it empty, so the save
                           // has a value there.
                           if (test::control<QLineEdit>(t.window, QStringLiteral("setup_txt_21")).text().isEmpty())
                               test::control<QLineEdit>(t.window, QStringLiteral("setup_txt_21")).setText(QStringLiteral("0"));
                           test::control<QPushButton>(t.window, QStringLiteral("setup_btn_0")).click();
                           // All five seeded sales move to the new username, and the current sale
                           // stays current.
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE username = 'harbourfinds_whitby'")).toInt(), 5);
                       },
                       true},
        // The winning letter goes into the bulk mail queue: the sale is in contact.
        WritingCommand{"bulk_mail_queue",
                       [](BookFollow& t) {
                           // Queues the winning letter composed during preparation as one Bulk
                           // row.
                           t.toolbar_action("ctToolBar4", "Bulk Mail Send").trigger();
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT count(*) FROM Bulk")).toInt(), 1);
                           QCoreApplication::processEvents();
                           // The buyer counts as notified: the next letter offered is the payment letter.
                           EXPECT_TRUE(test::control<QPushButton>(t.window, QStringLiteral("send_winning_bid_letter_chk")).isHidden());
                       },
                       true, [](BookFollow& t) { t.compose_winning_letter(); }},
        // The queue is sent over SMTP: each sale gets its note.
        WritingCommand{"bulk_mail_send",
                       [](BookFollow& t) {
                           // Page 6, second tab, where the send toolbar lives.
                           t.window.set_current_page(6);
                           test::control<QTabWidget>(t.window, QStringLiteral("SSTab3")).setCurrentIndex(1);
                           t.toolbar_action("ctToolBar7", "Send Bulk Mail Now").trigger();
                           // On failure, prints the peer's events joined by '|' to show how far
                           // the SMTP exchange got.
                           ASSERT_EQ(t.mail_peer->messages().size(), 1) << t.mail_peer->events().join(QLatin1Char('|')).toStdString();
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT count(*) FROM Bulk")).toInt(), 0);
                       },
                       true,
                       [](BookFollow& t) {
                           // A peer with default options; setup points SMTP and POP3 at it and is
                           // reread before the letter is composed and queued.
                           t.mail_peer = std::make_unique<test::MailPeer>(test::MailPeer::Options{});
                           t.book.db().execute(QStringLiteral("UPDATE setup SET smtphost = ?, pophost = ?, mailconnecttype = 0"),
                                               {t.mail_peer->smtp_server(), t.mail_peer->pop3_server()});
                           t.ctx().rs_setup.requery();
                           t.compose_winning_letter();
                           t.toolbar_action("ctToolBar4", "Bulk Mail Send").trigger();
                           QCoreApplication::processEvents();
                       }},
        // The sale's charges: shipping and insurance typed into the dialog.
        WritingCommand{"charges",
                       [](BookFollow& t) {
                           t.window.set_current_page(1);
                           // Answered from inside the dialog's own event loop, because the click
                           // below opens it modally and does not return until it closes.
                           t.when_dialog_opens([](QDialog& d) {
                               auto& ship = test::control<QLineEdit>(d, QStringLiteral("charges_1"));
                               ship.setText(QStringLiteral("14.50"));
                               // setText does not emit textEdited, so the signal the dialog
                               // listens to is emitted by hand.
                               emit ship.textEdited(ship.text());
                               test::control<QPushButton>(d, QStringLiteral("OKButton")).click();
                           });
                           QTest::mouseClick(&test::control<QLineEdit>(t.window, QStringLiteral("shipping_price_txt_0")), Qt::LeftButton);
                           // Gives the dialog and the write that follows time to finish before the
                           // stored value is read.
                           QTest::qWait(200);
                           // 14.50 is stored as 145000.
                           EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT ship_cost FROM seller WHERE item = '330012447103'")),
                                     QVariant(qint64(145000)));
                       },
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

// The buyer's winning letter takes an empty shipping box as no shipping and
// stores 0 behind the view: the box and the row show the 0 at once.
TEST_F(BookFollow, TheWinningLetterShowsTheShippingItStored)
{
    // Starts on the buyer view with the wagon purchase current; its shipping box is empty because
    // ship_cost was seeded as NULL.
    open();
    show_buyer_view();
    move_to_item(QStringLiteral("220044810002"));
    auto& shipping = test::control<QLineEdit>(window, QStringLiteral("shipping_price_txt_1"));
    ASSERT_EQ(shipping.text(), QString());

    compose_winning_letter();
    QCoreApplication::processEvents();

    // The letter stored 0 in place of NULL, the current row stayed the same, and the data control
    // already holds 0 without another move.
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT ship_cost FROM Bidder WHERE item = '220044810002'")), QVariant(qint64(0)));
    EXPECT_EQ(current_item(), QStringLiteral("220044810002"));
    EXPECT_EQ(rows().value(QStringLiteral("ship_cost")), QVariant(qint64(0)));
    // The box shows the stored 0 in the US currency form.
    EXPECT_EQ(shipping.text(), QStringLiteral("$0.00"));
    // The letter is still pending as a winning letter after composing.
    EXPECT_TRUE(letters.desk().letter().pending.winning);
    expect_shows_the_book();
}
