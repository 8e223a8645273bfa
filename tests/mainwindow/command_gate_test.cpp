#include "seller_window.h"

#include "browser/browser_page.h"
#include "core/account_secrets.h"
#include "core/command_start.h"
#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "navigation/list_bar.h"
#include "navigation/listbar_rules.h"
#include "platform/db/data_control.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay_keys.h"
#include "views/auction_views.h"
#include "views/record_pages.h"

#include <QAction>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>
#include <functional>
#include <vector>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("bitsnbobs_hudson");
const std::string ebay_token = "AgAAAA**bitsnbobs&hudson==";

// The list bar's groups and items, counted from 1.
constexpr std::pair<int, int> add_auction{2, 2};
constexpr std::pair<int, int> relist{1, 5};
constexpr std::pair<int, int> submit_bulk_auctions{4, 3};
constexpr std::pair<int, int> advanced_edit{2, 3};

// Every command that stores or sends.
enum class Command {
    preview,
    validate_post,
    bulk_listing_item,
    submit_bulk,
    relist,
    save_settings,
    charges_ok,
    charges_update,
    costs_ok,
    costs_update,
    // The menus' housekeeping entries.
    remove_fees_menu,
    duplicate_menu
};

struct GateCase {
    const char* name;
    Command command;
    const char* box;
    const char* typed;
    // As leaving the box names it, and as the command names it.
    const char* left;
    const char* named;
    const char* title;
    // The page the box is on (and brought forward); -1 for a dialog's box.
    int page;
    // Done after the box is left, before the command.
    enum class Then { nothing, shipping_costs_later, to_lister, to_list, to_first_lister_tab } then = Then::nothing;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

// What every table of the book holds (the bulk mail queue and its log
// included), with the typed fields of one row of `own` left out.
QStringList rows_but(db::Database& db, const QString& own, qint64 rowid, const QStringList& fields)
{
    QStringList rows;
    for (const db::Record& t : db.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        const QString table = t.value_at(0).toString();
        const QString select = QStringLiteral("SELECT rowid AS row_number, * FROM \"%1\"").arg(table);
        for (const db::Record& r : db.rows(select)) {
            const bool that_row = table == own && r.value_at(0).toLongLong() == rowid;
            QStringList values;
            for (int i = 0; i < r.field_count(); ++i)
                values << (that_row && fields.contains(r.field_name(i)) ? QStringLiteral("typed")
                           : r.value_at(i).isNull()                      ? QStringLiteral("NULL")
                                                                         : r.value_at(i).toString());
            rows << table + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// A box of the current row typed in and not left, and what the book then holds.
struct TypedEdit {
    const char* box;
    const char* field;
    QString text;
    QString stored;
};

// The window main composes, with a listing on its way to eBay on loopback.
class GateWindow : public test::SellerWindow {
protected:
    GateWindow() : SellerWindow(seller, ebay_token) {}

    QString shown_texts() const
    {
        QStringList texts;
        for (const auto& s : book.prompter.shown)
            texts << s.title + QStringLiteral(": ") + s.text;
        return texts.join(QStringLiteral(" | "));
    }

    void click_list_bar(std::pair<int, int> item) { composed.click_list_bar(item.first, item.second); }
    // Types over what the box shows, then Enter or Tab; the box a leaving
    // raises waits for the key's event to end.
    void key_in(QLineEdit& box, const QString& text, Qt::Key done)
    {
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, done);
        QApplication::processEvents();
    }
    void key_in(const char* name, const QString& text) { key_in(w<QLineEdit>(name), text, Qt::Key_Return); }
    // A click that takes the keyboard out of a box holding refused text is
    // that box's move: its box comes once the click has ended.
    void click(QAbstractButton& button)
    {
        QTest::mouseClick(&button, Qt::LeftButton);
        QApplication::processEvents();
    }

    // The shown layout's current row.
    qint64 current_rowid()
    {
        db::DataControl& rows = window().auction_views().current_data_control();
        return rows.rowid_at(rows.current_index());
    }
    // A new listing, everything typed that eBay needs; the seller knows the
    // shipping costs and charges no sales tax.
    qint64 fill_listing()
    {
        click_list_bar(add_auction);
        EXPECT_EQ(window().current_page(), mainwindow::auction_details_page);
        const qint64 rowid = current_rowid();
        type_listing({QStringLiteral("Art Deco chrome desk lamp with green glass shade, working, rewired 2021, 1930s"),
                      QStringLiteral("37908"), QStringLiteral("99.00"), QStringLiteral("1"),
                      QStringLiteral("A chrome desk lamp from the 1930s; the green shade has no chips.")});
        click(w<QRadioButton>("gallery_opt_0"));
        shipping_tab();
        click(w<QRadioButton>("shipping_cost_opt_1"));
        auto& state = w<QComboBox>("Ipurhase_Sale_tax_loc_combo");
        state.setCurrentIndex(state.findText(QStringLiteral("No Sales Tax")));
        key_in("Ipurhase_S_and_H_txt", QStringLiteral("12.50"));
        return rowid;
    }
    void shipping_tab()
    {
        QTabWidget& tabs = composed.lister.page().SSTab2();
        tabs.setCurrentWidget(tabs.findChild<QWidget*>(QStringLiteral("shipping_tab")));
    }
    void preview()
    {
        show_page(mainwindow::lister_page);
        click(w<QPushButton>("ctbutton_1"));
        ASSERT_TRUE(listing_button(1).isEnabled()) << shown_texts().toStdString();
    }
    // The listed row among all auctions, made current as a click on it does.
    void choose_row(qint64 rowid)
    {
        show_page(mainwindow::list_page);
        window().auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        window().auction_views().command_chose_row(core::ViewTable::seller, rowid);
        ASSERT_EQ(current_rowid(), rowid);
    }
    QDialog* open_dialog(Command command)
    {
        // Opened as a click on the box opens it, without waiting in its own loop.
        composed.no_dialogs.stop();
        charges::ChargesWiring& charges = composed.charges;
        if (command == Command::charges_ok || command == Command::charges_update) {
            charges.shipping_price_txt_Click(0, false);
            return charges.sale_dialog();
        }
        charges.Cost_txt_Click(0, false);
        return charges.purchase_dialog();
    }

    // The command's state before the box is typed in: a listing previewed, a
    // tagged one, a listed one, the Setup page or an open dialog.
    QDialog* prepare(Command command)
    {
        switch (command) {
        case Command::preview:
            fill_listing();
            break;
        case Command::validate_post:
        case Command::bulk_listing_item:
            fill_listing();
            preview();
            break;
        case Command::submit_bulk: {
            const qint64 rowid = fill_listing();
            preview();
            listing_button(2).trigger();
            EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Bulk_list FROM seller WHERE rowid = ?"), {rowid}).toInt(), 1)
                << shown_texts().toStdString();
            break;
        }
        case Command::remove_fees_menu:
        case Command::duplicate_menu:
            fill_listing();
            break;
        case Command::relist: {
            const qint64 rowid = fill_listing();
            book.db().execute(QStringLiteral("UPDATE seller SET item = '150000000042', pending = 0 WHERE rowid = ?"), {rowid});
            choose_row(rowid);
            break;
        }
        case Command::save_settings:
            show_page(mainwindow::setup_page);
            w<QTabWidget>("SSTab4").setCurrentIndex(3);
            break;
        case Command::charges_ok:
        case Command::charges_update:
        case Command::costs_ok:
        case Command::costs_update:
            fill_listing();
            show_page(mainwindow::auction_details_page);
            return open_dialog(command);
        }
        return nullptr;
    }
    void run(Command command, QDialog* dialog)
    {
        switch (command) {
        case Command::preview: click(w<QPushButton>("ctbutton_1")); break;
        case Command::validate_post:
            ASSERT_TRUE(listing_button(1).isEnabled());
            listing_button(1).trigger();
            break;
        case Command::bulk_listing_item:
            ASSERT_TRUE(listing_button(2).isEnabled());
            listing_button(2).trigger();
            break;
        case Command::submit_bulk:
            // "Are these the auctions ...?" Yes; "show fees?" Yes.
            book.prompter.answers = {core::PromptAnswer::Yes, core::PromptAnswer::Yes};
            click_list_bar(submit_bulk_auctions);
            break;
        case Command::relist: click_list_bar(relist); break;
        case Command::remove_fees_menu:
        case Command::duplicate_menu: {
            auto* entry = window().findChild<QAction*>(
                QLatin1String(command == Command::remove_fees_menu ? "remove_fees_mnu" : "duplicate_auction_over_menu"));
            ASSERT_TRUE(entry && entry->isEnabled());
            entry->trigger();
            break;
        }
        case Command::save_settings: click(w<QPushButton>("setup_btn_0")); break;
        case Command::charges_ok:
        case Command::costs_ok: click(*dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))); break;
        case Command::charges_update:
        case Command::costs_update:
            ASSERT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("Updatebutton"))->isEnabled());
            click(*dialog->findChild<QPushButton*>(QStringLiteral("Updatebutton")));
            break;
        }
    }
    // The rows of `after` that `before` lacks.
    static QString changed(const QStringList& before, const QStringList& after)
    {
        QStringList rows;
        for (const QString& row : after)
            if (!before.contains(row))
                rows << row;
        return rows.join(QLatin1Char('\n'));
    }
    // What the book holds, table by table.
    QStringList book_rows()
    {
        QStringList rows;
        for (const char* table : {"seller", "Bidder", "setup", "Misc"})
            for (const db::Record& r : book.db().rows(QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table)))) {
                QStringList values;
                for (const QVariant& v : r.values())
                    values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                rows << QLatin1String(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
            }
        return rows;
    }

    // Two listed auctions; the second, current, is the one returned.
    qint64 two_listed_rows()
    {
        for (const char* item : {"110588213460", "110588213461"})
            book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, pending, quantity, Title, Price, start, End) "
                                             "VALUES (?, ?, 'eBay', 0, 1, 'Pair of Staffordshire flatback spaniels, mid 19th "
                                             "century, 25 cm, no restoration', 1875000, '2026-11-23 18:00:00', "
                                             "'2026-11-30 18:00:00')"),
                              {QString::fromLatin1(item), seller});
        const qint64 rowid = book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong();
        choose_row(rowid);
        show_page(mainwindow::list_page);
        return rowid;
    }
    QTableView& seller_grid() { return *window().findChild<QTableView*>(QStringLiteral("seller_grid")); }
    // The current row's cell under the column caption.
    QModelIndex current_cell(const QString& caption)
    {
        QTableView& grid = seller_grid();
        int column = 0;
        while (column < grid.model()->columnCount() && grid.model()->headerData(column, Qt::Horizontal).toString() != caption)
            ++column;
        return grid.model()->index(int(window().auction_views().seller().current_index()), column);
    }
    // The cell clicked and opened for typing, as a double click opens it (F2
    // is the Multi List key of the window here); its editor, or nullptr.
    QLineEdit* open_cell(const QModelIndex& cell)
    {
        QTableView& grid = seller_grid();
        grid.scrollTo(cell);
        grid.setFocus();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        grid.edit(cell);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

    // A box left holding refused text, named once.
    void refuse(const char* box, const QString& typed)
    {
        show_page(mainwindow::auction_details_page);
        key_in(w<QLineEdit>(box), typed, Qt::Key_Tab);
        ASSERT_EQ(shown().size(), 1u) << shown_texts().toStdString();
        shown().clear();
        QApplication::processEvents();
    }

    // The entry's command, as its control or list bar item runs it.
    // Every entry `runs` picks, pressed with `edits(n)` typed into the current
    // row of `table` and not left, while `refused` holds `typed`: the entry
    // stops and names the box as `named`, nothing else is stored and nothing
    // is sent; a command that stores has saved the edits first, one that
    // moves leaves them unsaved.
    void press_every_entry(const std::function<bool(const QString&)>& runs, const QString& table,
                           const std::function<std::vector<TypedEdit>(int)>& edits, const char* refused, const QString& typed,
                           const QString& named)
    {
        const qint64 rowid = current_rowid();
        const auto stored = [&](const char* field) {
            return book.db()
                .scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE rowid = ?").arg(QLatin1String(field), table), {rowid})
                .toString();
        };
        int n = 0;
        for (const auto& entry : ctx().commands.entries()) {
            // Quit asks its one question instead (QuitWithPending).
            if (entry.kind == core::CommandKind::shows || entry.kind == core::CommandKind::quits || !runs(entry.name))
                continue;
            SCOPED_TRACE(entry.name.toStdString());
            ++n;
            show_page(mainwindow::auction_details_page);
            const std::vector<TypedEdit> typed_edits = edits(n);
            QStringList fields;
            QStringList old;
            for (const TypedEdit& e : typed_edits) {
                fields << QLatin1String(e.field);
                old << stored(e.field);
                auto& box = w<QLineEdit>(e.box);
                box.setFocus();
                box.selectAll();
                QTest::keyClicks(&box, e.text);
            }
            const QStringList before = rows_but(book.db(), table, rowid, fields);
            const std::size_t sent = ebay.requests().size();

            press(entry);
            // What follows a command in later turns of the event loop stores nothing either.
            QApplication::processEvents();

            ASSERT_EQ(shown().size(), 1u) << shown_texts().toStdString();
            EXPECT_EQ(shown()[0].text, named);
            EXPECT_EQ(ebay.requests().size(), sent) << "nothing is sent";
            EXPECT_EQ(rows_but(book.db(), table, rowid, fields), before) << "nothing else is stored";
            EXPECT_EQ(w<QLineEdit>(refused).text(), typed);
            EXPECT_EQ(current_rowid(), rowid);
            for (std::size_t i = 0; i < typed_edits.size(); ++i) {
                const TypedEdit& e = typed_edits[i];
                if (entry.kind == core::CommandKind::stores) {
                    EXPECT_EQ(stored(e.field), e.stored) << e.box << ": the row's edits are saved first";
                } else {
                    EXPECT_EQ(stored(e.field), old[qsizetype(i)]) << e.box << ": the row stays, unsaved";
                    // The first box is a text box: it keeps what was typed.
                    if (i == 0) {
                        EXPECT_EQ(w<QLineEdit>(e.box).text(), e.text) << e.box;
                    }
                }
            }
            EXPECT_TRUE(window().isVisible());
            shown().clear();
            QApplication::processEvents();
        }
        EXPECT_GT(n, 0) << "no entry ran";
    }
};

class CommandGate : public GateWindow, public ::testing::WithParamInterface<GateCase> {};

// A box left holding text that is no amount is named once; every command
// that stores or sends then stops, names that box once by the same caption
// (in sight or not) and brings it forward, and neither eBay nor the book gets
// anything, whether the command reads the box or not; a page change first
// stops at it too.
TEST_P(CommandGate, ACommandStopsWhileABoxHoldsRefusedText)
{
    const GateCase& c = GetParam();
    QDialog* dialog = prepare(c.command);
    if (HasFailure())
        return;
    if (dialog) {
        ASSERT_TRUE(dialog->isVisible());
        QApplication::setActiveWindow(dialog);
    }
    if (c.page >= 0)
        show_page(c.page);
    if (QLatin1String(c.box).startsWith(QLatin1String("Ipurhase")))
        shipping_tab();
    shown().clear();

    QLineEdit& box = dialog ? *dialog->findChild<QLineEdit*>(QLatin1String(c.box)) : w<QLineEdit>(c.box);
    key_in(box, QLatin1String(c.typed), Qt::Key_Tab);
    ASSERT_EQ(shown().size(), 1u) << "left: " << shown_texts().toStdString();
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, QLatin1String(c.title));
    EXPECT_EQ(shown()[0].text, QLatin1String(c.left));
    shown().clear();
    // The user goes on in later turns of the event loop.
    QApplication::processEvents();

    switch (c.then) {
    case GateCase::Then::nothing: break;
    case GateCase::Then::shipping_costs_later: click(w<QRadioButton>("shipping_cost_opt_0")); break;
    case GateCase::Then::to_lister:
    case GateCase::Then::to_list:
        // The page change is a move: it stops at the box, which stays in sight.
        show_page(c.then == GateCase::Then::to_lister ? mainwindow::lister_page : mainwindow::list_page);
        ASSERT_EQ(shown().size(), 1u) << "page change: " << shown_texts().toStdString();
        EXPECT_EQ(shown()[0].text, QLatin1String(c.named));
        EXPECT_EQ(window().current_page(), c.page);
        shown().clear();
        QApplication::processEvents();
        break;
    case GateCase::Then::to_first_lister_tab: composed.lister.page().SSTab2().setCurrentIndex(0); break;
    }
    // Every command's start saves the row's own edits first; what the
    // command itself stores is compared.
    window().auction_views().save_data_changed();
    const QStringList before = book_rows();
    const std::size_t sent = ebay.requests().size();
    run(c.command, dialog);

    ASSERT_EQ(shown().size(), 1u) << "command: " << shown_texts().toStdString();
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, QLatin1String(c.title));
    EXPECT_EQ(shown()[0].text, QLatin1String(c.named));
    EXPECT_EQ(ebay.requests().size(), sent) << "nothing is sent";
    EXPECT_EQ(book_rows(), before) << "nothing is stored";
    EXPECT_EQ(box.text(), QLatin1String(c.typed)) << "the text stays for correction";
    EXPECT_TRUE(box.isVisible()) << "the box's page is brought forward";
    if (c.page >= 0) {
        EXPECT_EQ(window().current_page(), c.page);
    }
    if (c.command == Command::validate_post || c.command == Command::bulk_listing_item) {
        EXPECT_FALSE(listing_button(1).isEnabled()) << "Preview turns the listing buttons on again";
    }
    if (dialog)
        dialog->close();
}

using Then = GateCase::Then;
constexpr int lister = mainwindow::lister_page;
constexpr int details = mainwindow::auction_details_page;
constexpr int setup = mainwindow::setup_page;

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, CommandGate,
    ::testing::Values(
        GateCase{"PreviewSalesTax", Command::preview, "Ipurhase_sales_tax_txt", "7,5x", "\"Sales Tax\" must be a number.",
                 "\"Sales Tax\" must be a number.", "Listing Preferences", lister},
        GateCase{"ValidatePostSalesTax", Command::validate_post, "Ipurhase_sales_tax_txt", "7,5x",
                 "\"Sales Tax\" must be a number.", "\"Sales Tax\" must be a number.", "Listing Preferences", lister},
        GateCase{"ValidatePostShippingAfterCostsLater", Command::validate_post, "Ipurhase_S_and_H_txt", "12,3x",
                 "\"Shipping and Handling\" must be a number.", "\"Shipping and Handling\" must be a number.",
                 "Listing Preferences", lister, Then::shipping_costs_later},
        GateCase{"ValidatePostQuantityFraction", Command::validate_post, "Quantity_txt_2", "2.5",
                 "\"Quantity\" must be a whole number.", "\"Quantity\" must be a whole number.", "Invalid Listing Data", lister},
        GateCase{"BulkListingItemSalesTaxOnAnotherTab", Command::bulk_listing_item, "Ipurhase_sales_tax_txt", "7,5x",
                 "\"Sales Tax\" must be a number.", "\"Sales Tax\" must be a number.",
                 "Listing Preferences", lister, Then::to_first_lister_tab},
        GateCase{"BulkListingItemMinBidOnAuctionDetails", Command::bulk_listing_item, "Minbid_txt_0", "1O.00",
                 "\"Min Bid\" must be a number.", "\"Min Bid\" must be a number.", "Invalid Entry", details,
                 Then::to_lister},
        GateCase{"SubmitBulkStartingBid", Command::submit_bulk, "Minbid_txt_2", "9x", "\"Starting Bid\" must be a number.",
                 "\"Starting Bid\" must be a number.", "Invalid Listing Data", lister},
        GateCase{"RelistMinBid", Command::relist, "Minbid_txt_0", "1O.00", "\"Min Bid\" must be a number.",
                 "\"Min Bid\" must be a number.", "Invalid Entry", details},
        GateCase{"RelistSalesTaxFromTheList", Command::relist, "Ipurhase_sales_tax_txt", "7,5x",
                 "\"Sales Tax\" must be a number.", "\"Sales Tax\" must be a number.", "Listing Preferences", lister,
                 Then::to_list},
        GateCase{"RemoveAllFeesMinBid", Command::remove_fees_menu, "Minbid_txt_0", "1O.00", "\"Min Bid\" must be a number.",
                 "\"Min Bid\" must be a number.", "Invalid Entry", details},
        GateCase{"MenuBarDuplicateSalesTaxFromTheList", Command::duplicate_menu, "Ipurhase_sales_tax_txt", "7,5x",
                 "\"Sales Tax\" must be a number.", "\"Sales Tax\" must be a number.", "Listing Preferences", lister,
                 Then::to_list},
        GateCase{"SaveSettingsHours", Command::save_settings, "setup_txt_21", "abc",
                 "\"Time in hours between eBay and this computer\" must be a whole number.",
                 "\"Time in hours between eBay and this computer\" must be a whole number.", "Setup", setup},
        GateCase{"SaveSettingsTaxRate", Command::save_settings, "setup_txt_27", "7,5x",
                 "\"Sales Tax Percentage Rate\" must be a number.", "\"Sales Tax Percentage Rate\" must be a number.", "Setup",
                 setup},
        GateCase{"TaxesAndChargesOkShipping", Command::charges_ok, "charges_1", "12,3x", "\"Shipping\" must be a number.",
                 "\"Shipping\" must be a number.", "Taxes and Charges", -1},
        GateCase{"TaxesAndChargesUpdateInsurance", Command::charges_update, "charges_2", "abc",
                 "\"Insurance\" must be a number.", "\"Insurance\" must be a number.", "Taxes and Charges", -1},
        GateCase{"PurchaseAndSaleCostsOkRate", Command::costs_ok, "purchase_tax_rate", "7,5x",
                 "\"Sales Tax Percentage Rate\" must be a number.", "\"Sales Tax Percentage Rate\" must be a number.",
                 "Purchase and Sale Costs", -1},
        GateCase{"PurchaseAndSaleCostsUpdateCost", Command::costs_update, "charges_0", "12,3x",
                 "\"Cost Price\" must be a number.", "\"Cost Price\" must be a number.", "Purchase and Sale Costs", -1}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

// Min Bid is shown on Auction Details and, as Starting Bid, in the Lister:
// a bid stored through the Lister replaces what Auction Details still held
// refused, and the listing goes on.
TEST_F(CommandGate, ABidStoredThroughOneBoxReplacesTheOtherBoxsRefusedText)
{
    const qint64 rowid = fill_listing();
    show_page(details);
    shown().clear();
    key_in(w<QLineEdit>("Minbid_txt_0"), QStringLiteral("1O.00"), Qt::Key_Tab);
    ASSERT_EQ(shown().size(), 1u) << shown_texts().toStdString();
    shown().clear();

    // A move of its own, stopped in one more box.
    show_page(lister);
    ASSERT_EQ(shown().size(), 1u) << shown_texts().toStdString();
    shown().clear();
    key_in("Minbid_txt_2", QStringLiteral("15.00"));
    EXPECT_EQ(w<QLineEdit>("Minbid_txt_0").text(), "$15.00");
    preview();
    EXPECT_TRUE(shown().empty()) << shown_texts().toStdString();
    EXPECT_EQ(window().current_page(), mainwindow::browser_page);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Minbid FROM seller WHERE rowid = ?"), {rowid}).toLongLong(), 150000);
}

// The entries of the buyer's layout alone.
bool buyer_entry(const QString& name)
{
    return name.startsWith(QLatin1String("ctListBar1 buyer")) || name == QLatin1String("buyer_grid");
}

}

// Every command of the window's table starts the same way. The current row's
// edits, typed and not left, are in the book first; a box holding refused
// text then stops the command: it is named, nothing else is stored and
// nothing is sent. A row change and a view change stop at that box before
// anything is saved.
TEST_F(GateWindow, EveryCommandOfTheTableSavesTheRowThenStopsAtARefusedBox)
{
    fill_listing();
    // The dialogs' buttons join the table once the dialogs exist.
    show_page(details);
    for (Command dialog : {Command::charges_ok, Command::costs_ok}) {
        open_dialog(dialog)->close();
        QApplication::processEvents();
    }
    composed.no_dialogs.start(200);
    QApplication::setActiveWindow(&window());
    refuse("Minbid_txt_0", QStringLiteral("12,5x"));

    QStringList names;
    for (const auto& e : ctx().commands.entries())
        names << e.name;
    // Among them those that once skipped the gate.
    for (const char* name : {"setup_btn_0", "setup_btn_1", "ctToolBar5_button_1", "ctToolBar5_button_3", "bulk_mail_send",
                             "ctToolBar7_button_1", "print_email", "ctToolBar2_button_5", "print_filter_btn", "ctToolBar3_2",
                             "ctbutton_1", "Exit_menu", "del_mnu", "OKButton", "Updatebutton", "seller_grid",
                             "ctListBar1 seller 4 2", "ctListBar1 seller 1 1", "ctListBar1 buyer 1 2", "buyer_grid"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;

    // The buyer's entries start the same way from the buyer's layout (below).
    press_every_entry(
        [](const QString& name) { return !buyer_entry(name); }, QStringLiteral("seller"),
        [](int n) {
            const QString title = QStringLiteral("Victorian brass carriage clock with key, eight-day movement, lot %1").arg(n);
            return std::vector<TypedEdit>{
                {"title_txt_0", "Title", title, title},
                {"Reserve_txt_0", "Reserve", QStringLiteral("%1.50").arg(20 + n), QString::number((20 + n) * 10000 + 5000)}};
        },
        "Minbid_txt_0", QStringLiteral("12,5x"), QStringLiteral("\"Min Bid\" must be a number."));
}

// In the buyer's layout, switched to as the user switches, a buyer row's
// edits are saved by the buyer's commands that store, and a refused Charges
// box stops each of them.
TEST_F(GateWindow, EveryBuyerCommandOfTheTableSavesTheRowThenStopsAtARefusedBox)
{
    book.db().execute(QStringLiteral("INSERT INTO Bidder (item, Title, username, site, Completed, watching, Id, email, Price, "
                                     "ship_cost, quantity, \"End\", start, Seller_id) VALUES ('220044810002', "
                                     "'Hornby Dublo 3-rail EDL7 0-6-2 tank locomotive, boxed, with instructions, 1950s', ?, "
                                     "'eBay', 0, 0, 'oswestry_rail', 'sales@oswestry-rail.example.co.uk', 142500, 45000, 1, "
                                     "'2026-12-12 11:30:00', '2026-12-05 11:30:00', 'oswestry_rail')"),
                      {seller});
    QComboBox& type = *window().view_bar().Auction_type_lst;
    type.setFocus();
    QTest::keyClick(&type, Qt::Key_Down);
    ASSERT_EQ(ctx().selection.auction_type, QStringLiteral("Bidder"));
    ASSERT_TRUE(window().auction_views().Bidder().has_current());
    show_page(details);
    ASSERT_TRUE(w<QLineEdit>("shipping_price_txt_1").isVisible());
    refuse("shipping_price_txt_1", QStringLiteral("4,5x"));

    press_every_entry(
        buyer_entry, QStringLiteral("Bidder"),
        [](int n) {
            const QString title = QStringLiteral("Hornby Dublo 3-rail EDL7 tank locomotive, boxed, lot %1").arg(n);
            const QString quantity = QString::number(1 + n);
            return std::vector<TypedEdit>{{"title_txt_1", "Title", title, title},
                                          {"Quantity_txt_1", "quantity", quantity, quantity}};
        },
        "shipping_price_txt_1", QStringLiteral("4,5x"), QStringLiteral("\"Charges\" must be a number."));
    EXPECT_EQ(ctx().selection.auction_type, QStringLiteral("Bidder"));
}

// Bulk Listing Item tags the row as the Lister shows it: what was typed after
// the preview is in the book and in the request the row keeps, and so is a
// second listing typed and tagged at once.
TEST_F(GateWindow, BulkListingItemKeepsWhatTheListerHolds)
{
    const qint64 rowid = fill_listing();
    preview();
    show_page(mainwindow::lister_page);
    auto& title = w<QLineEdit>("title_txt_2");
    title.setFocus();
    title.selectAll();
    QTest::keyClicks(&title, QStringLiteral("Red jug large"));
    auto& bid = w<QLineEdit>("Minbid_txt_2");
    bid.setFocus();
    bid.selectAll();
    QTest::keyClicks(&bid, QStringLiteral("11.00"));
    ASSERT_TRUE(listing_button(2).isEnabled());
    listing_button(2).trigger();

    const auto field = [this](qint64 row, const char* name) {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE rowid = ?").arg(QLatin1String(name)), {row});
    };
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Auction Added to the Bulk Listing Collection"))
        << shown_texts().toStdString();
    EXPECT_EQ(field(rowid, "Title").toString(), QStringLiteral("Red jug large"));
    EXPECT_EQ(field(rowid, "Minbid").toLongLong(), 110000);
    EXPECT_EQ(field(rowid, "Bulk_list").toInt(), 1);
    const QString request = field(rowid, "Bulk_data").toString();
    EXPECT_TRUE(request.contains(QLatin1String("<Title><![CDATA[Red jug large]]></Title>"))) << request.toStdString();
    EXPECT_TRUE(request.contains(QLatin1String("<MinimumBid>11.00</MinimumBid>"))) << request.toStdString();
    EXPECT_EQ(title.text(), QStringLiteral("Red jug large"));
    EXPECT_EQ(current_rowid(), rowid);

    // A second listing, typed and tagged at once.
    click_list_bar(add_auction);
    const qint64 second = current_rowid();
    ASSERT_NE(second, rowid);
    show_page(mainwindow::lister_page);
    key_in("title_txt_2", QStringLiteral("Pair of Staffordshire flatback spaniels, mid 19th century, 25 cm, no restoration"));
    key_in("category_no_txt_0", QStringLiteral("37908"));
    key_in("Minbid_txt_2", QStringLiteral("45.00"));
    auto& description = w<QPlainTextEdit>("Description1_txt_2");
    description.setFocus();
    QTest::keyClicks(&description, QStringLiteral("A matched pair, gilding worn on one collar."));
    ASSERT_TRUE(listing_button(2).isEnabled());
    listing_button(2).trigger();
    EXPECT_EQ(field(second, "Title").toString(),
              QStringLiteral("Pair of Staffordshire flatback spaniels, mid 19th century, 25 cm, no restoration"))
        << shown_texts().toStdString();
    EXPECT_EQ(field(second, "Minbid").toLongLong(), 450000);
    EXPECT_EQ(field(second, "Description1").toString(), QStringLiteral("A matched pair, gilding worn on one collar."));
    EXPECT_EQ(field(second, "category_no").toString(), QStringLiteral("37908"));
    EXPECT_EQ(field(second, "Bulk_list").toInt(), 1);
    EXPECT_TRUE(field(second, "Bulk_data").toString().contains(QLatin1String("<Category>37908</Category>")))
        << field(second, "Bulk_data").toString().toStdString();
}

namespace {

// A move away from the current row, as the user makes it on the page of the
// refused box (the grid's page is one move away). Every page change is one
// too, by its key, its tab or the Tab Views menu (Quit is not: its one
// question names the box).
enum class Move {
    navigator,
    status_list,
    show_bulk_auctions,
    setup_key,
    setup_tab,
    setup_menu,
    list_key,
    list_tab
};

struct MoveCase {
    const char* name;
    Move move;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MovesWithRefusedText : public GateWindow, public ::testing::WithParamInterface<MoveCase> {
protected:
    void make_move(Move move)
    {
        views::AuctionViews& views = window().auction_views();
        const qint64 other = views.seller().current_index() == 0 ? views.seller().record_count() - 1 : 0;
        switch (move) {
        case Move::navigator:
            click(w<QToolButton>(other == 0 ? "db_seller_action_control_first" : "db_seller_action_control_last"));
            break;
        case Move::status_list: {
            QComboBox& status = *window().view_bar().Auction_status_lst;
            status.setCurrentIndex(status.findText(QStringLiteral("Unsubmitted Auctions")));
            emit status.activated(status.currentIndex());
            break;
        }
        case Move::show_bulk_auctions: click_list_bar({4, 2}); break;
        case Move::setup_key: QTest::keyClick(&window(), Qt::Key_F11); break;
        case Move::list_key: QTest::keyClick(&window(), Qt::Key_F2); break;
        case Move::setup_tab:
        case Move::list_tab: {
            QTabBar& tabs = *window().SSTab1().tabBar();
            const int page = move == Move::setup_tab ? mainwindow::setup_page : mainwindow::list_page;
            QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(page).center());
            break;
        }
        case Move::setup_menu: {
            QMenu& views_menu = *window().menu(QStringLiteral("tab_views_mnu"));
            views_menu.popup(window().mapToGlobal(QPoint(40, 40)));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&views_menu));
            // Up from the top wraps to its last item, "Setup".
            QTest::keyClick(&views_menu, Qt::Key_Up);
            ASSERT_EQ(views_menu.activeAction()->text(), QStringLiteral("Setup"));
            QTest::keyClick(&views_menu, Qt::Key_Return);
            break;
        }
        }
        QApplication::processEvents();
    }
};

}

// With Min Bid holding refused text and Reserve changed, a row change, a view
// change or a page change names Min Bid and stays: the text stays for
// correction and nothing is saved. Corrected, the same move saves both.
TEST_P(MovesWithRefusedText, TheMoveStopsAndNamesTheBox)
{
    book.db().execute(QStringLiteral("INSERT INTO seller (username, site, pending, quantity, Title, Minbid, Length, End) "
                                     "VALUES (?, 'eBay', 0, 1, 'Moorcroft pomegranate vase, 1920s, 16 cm', 350000, 7, "
                                     "'2026-11-30 18:00:00')"),
                      {seller});
    const qint64 rowid = fill_listing();
    choose_row(rowid);
    bool ended = false;
    window().set_program_end([&ended] { ended = true; });
    show_page(details);
    key_in(w<QLineEdit>("Minbid_txt_0"), QStringLiteral("12,5x"), Qt::Key_Tab);
    ASSERT_EQ(shown().size(), 1u) << shown_texts().toStdString();
    shown().clear();
    QApplication::processEvents();
    key_in(w<QLineEdit>("Reserve_txt_0"), QStringLiteral("45.00"), Qt::Key_Tab);
    EXPECT_TRUE(shown().empty()) << shown_texts().toStdString();
    QApplication::processEvents();
    const QStringList before = book_rows();
    const QString status = window().view_bar().Auction_status_lst->currentText();

    make_move(GetParam().move);
    ASSERT_EQ(shown().size(), 1u) << shown_texts().toStdString();
    EXPECT_EQ(shown()[0].text, QStringLiteral("\"Min Bid\" must be a number."));
    EXPECT_EQ(current_rowid(), rowid);
    EXPECT_EQ(book_rows(), before) << "nothing is saved: " << changed(before, book_rows()).toStdString();
    EXPECT_FALSE(ended) << "the program stays";
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().view_bar().Auction_status_lst->currentText(), status);
    EXPECT_EQ(window().current_page(), details) << "the box is brought forward";
    EXPECT_TRUE(window().SSTab1().isTabEnabled(mainwindow::list_page)) << "no page locks the window";
    EXPECT_NE(book.status_bar.status(), QStringLiteral("Press Save to exit and re-enable TABS"));
    EXPECT_EQ(w<QLineEdit>("Minbid_txt_0").text(), QStringLiteral("12,5x"));
    EXPECT_EQ(w<QLineEdit>("Reserve_txt_0").text(), QStringLiteral("$45.00"));

    shown().clear();
    QApplication::processEvents();
    key_in(w<QLineEdit>("Minbid_txt_0"), QStringLiteral("12.50"), Qt::Key_Tab);
    make_move(GetParam().move);
    EXPECT_TRUE(shown().empty() || shown()[0].icon != core::PromptIcon::Critical) << shown_texts().toStdString();
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Minbid FROM seller WHERE rowid = ?"), {rowid}).toLongLong(), 125000);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Reserve FROM seller WHERE rowid = ?"), {rowid}).toLongLong(), 450000);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMove, MovesWithRefusedText,
    ::testing::Values(MoveCase{"Navigator", Move::navigator},
                      MoveCase{"AuctionStatusList", Move::status_list}, MoveCase{"ShowBulkAuctions", Move::show_bulk_auctions},
                      MoveCase{"SetupKey", Move::setup_key}, MoveCase{"SetupTab", Move::setup_tab},
                      MoveCase{"SetupMenu", Move::setup_menu}, MoveCase{"ListKey", Move::list_key},
                      MoveCase{"ListTab", Move::list_tab}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// A status or taxable tick is a command of the table: while Min Bid holds
// refused text each click names it, takes the tick back and writes nothing,
// the second click too. Corrected, the tick is written.
TEST_F(GateWindow, StatusAndTaxableTicksStopEveryTimeWhileMinBidIsRefused)
{
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, pending, quantity, Title, Minbid, Price, Length, "
                                     "start, End, email) VALUES ('110588213450', ?, 'eBay', 0, 1, "
                                     "'Moorcroft pomegranate vase, 1920s, 16 cm, tube-lined, signed WM in green', 350000, "
                                     "1250000, 7, '2026-11-23 18:00:00', '2026-11-30 18:00:00', 'vase.buyer@example.org')"),
                      {seller});
    const qint64 rowid = book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong();
    choose_row(rowid);
    show_page(details);
    key_in(w<QLineEdit>("Minbid_txt_0"), QStringLiteral("abc"), Qt::Key_Tab);
    ASSERT_EQ(shown().size(), 1u) << shown_texts().toStdString();
    const QStringList before = book_rows();
    // A click on the box's square, which ticks it.
    const auto click_tick = [](QCheckBox& box) {
        QStyleOptionButton option;
        option.initFrom(&box);
        QTest::mouseClick(&box, Qt::LeftButton, {},
                          box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box).center());
        // The box of a click that leaves refused text comes once the click has ended.
        QApplication::processEvents();
    };

    for (const char* name : {"auction_ended_chk_0", "contact_chk_0", "response_chk_0", "payment_chk_0", "trans_comp_chk_0",
                             "check1_3"}) {
        auto& box = w<QCheckBox>(name);
        for (int click = 1; click <= 2; ++click) {
            shown().clear();
            QApplication::processEvents();
            click_tick(box);
            ASSERT_EQ(shown().size(), 1u) << name << " click " << click << ": " << shown_texts().toStdString();
            EXPECT_EQ(shown()[0].text, QStringLiteral("\"Min Bid\" must be a number.")) << name;
            EXPECT_FALSE(box.isChecked()) << name << " click " << click;
            EXPECT_EQ(book_rows(), before) << name << " click " << click;
        }
    }
    EXPECT_EQ(w<QLineEdit>("Minbid_txt_0").text(), QStringLiteral("abc"));
    EXPECT_EQ(window().current_page(), details);

    shown().clear();
    QApplication::processEvents();
    key_in(w<QLineEdit>("Minbid_txt_0"), QStringLiteral("4.50"), Qt::Key_Tab);
    click_tick(w<QCheckBox>("auction_ended_chk_0"));
    EXPECT_TRUE(w<QCheckBox>("auction_ended_chk_0").isChecked());
    EXPECT_TRUE(shown().empty()) << shown_texts().toStdString();
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Completed FROM seller WHERE rowid = ?"), {rowid}).toInt(), 1);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Minbid FROM seller WHERE rowid = ?"), {rowid}).toLongLong(), 45000);
}

// A price typed into the Multi List grid that is no amount is named as the
// record page names it and kept in the cell for correction: the row stays.
TEST_F(GateWindow, APriceCellThatIsNoAmountKeepsItsTextForCorrection)
{
    const qint64 rowid = two_listed_rows();
    // The price edits in the advanced edit mode only.
    click_list_bar(advanced_edit);
    show_page(mainwindow::list_page);
    QTableView& grid = seller_grid();
    const QModelIndex cell = current_cell(QStringLiteral("Price"));
    const int row = cell.row();
    const QModelIndex other = grid.model()->index(row == 0 ? 1 : 0, cell.column());
    QLineEdit* editor = open_cell(cell);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12.5x"));

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(other).center());
    QApplication::processEvents();
    ASSERT_EQ(shown().size(), 1u) << shown_texts().toStdString();
    // In the record page's words, as its price box says it.
    EXPECT_EQ(shown()[0].title, QStringLiteral("Invalid Entry"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("\"Price\" must be a number."));
    ASSERT_TRUE(editor->isVisible()) << "the text is kept for correction";
    EXPECT_EQ(editor->text(), QStringLiteral("12.5x"));
    EXPECT_EQ(current_rowid(), rowid);
    EXPECT_EQ(grid.currentIndex().row(), row);

    // Arrow keys do not leave it either; corrected, Enter stores it.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(current_rowid(), rowid);
    shown().clear();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12.50"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(shown().empty()) << shown_texts().toStdString();
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Price FROM seller WHERE rowid = ?"), {rowid}).toLongLong(), 125000);
    EXPECT_EQ(current_rowid(), rowid);
}

// An eBay item number is digits only. Text typed into the Item cell that is
// none (letters, a sign, groups, more digits than eBay gives) is named as
// the record page names it and kept in the cell for correction; the row
// keeps its number.
// Digits are stored, and an emptied cell stays allowed: an unsubmitted
// listing has no number.
TEST_F(GateWindow, AnItemCellThatIsNoItemNumberKeepsItsTextForCorrection)
{
    const qint64 rowid = two_listed_rows();
    const auto stored_item = [&] {
        return book.db().scalar(QStringLiteral("SELECT item FROM seller WHERE rowid = ?"), {rowid}).toString();
    };
    // The item number edits in the advanced edit mode only.
    click_list_bar(advanced_edit);
    show_page(mainwindow::list_page);
    const QModelIndex cell = current_cell(QStringLiteral("Item"));
    QLineEdit* editor = open_cell(cell);
    ASSERT_NE(editor, nullptr);

    for (const QString& typed : {QStringLiteral("11058821346O"), QStringLiteral("item 110588213460"), QStringLiteral("-110588213460"),
                                QStringLiteral("110.588.213.460"), QStringLiteral("12345678901234567890")}) {
        SCOPED_TRACE(typed.toStdString());
        shown().clear();
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(shown().size(), 1u) << shown_texts().toStdString();
        EXPECT_EQ(shown()[0].title, QStringLiteral("Invalid Entry"));
        EXPECT_EQ(shown()[0].text, QStringLiteral("\"Item Number\" must be an eBay item number: digits only."));
        ASSERT_TRUE(editor->isVisible()) << "the text is kept for correction";
        EXPECT_EQ(editor->text(), typed);
        EXPECT_EQ(stored_item(), QStringLiteral("110588213461"));
        EXPECT_EQ(current_rowid(), rowid);
    }

    // Corrected, Enter stores it; emptied, the row has no number.
    shown().clear();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("110588213462"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(shown().empty()) << shown_texts().toStdString();
    EXPECT_EQ(stored_item(), QStringLiteral("110588213462"));
    editor = open_cell(cell);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(shown().empty()) << shown_texts().toStdString();
    EXPECT_TRUE(stored_item().isEmpty());
    EXPECT_EQ(current_rowid(), rowid);
}

// The Auction Details item box that Advanced Edit opens takes the same item
// numbers: other text is named by the box's caption, kept for correction and
// never stored; digits are.
TEST_F(GateWindow, TheItemNumberBoxOfAdvancedEditTakesOnlyAnItemNumber)
{
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, pending, quantity, Title, Price, start, End) "
                                     "VALUES ('110588213470', ?, 'eBay', 0, 1, 'Edwardian silver-plated tea service, four pieces, "
                                     "Mappin & Webb, engraved monogram', 2250000, '2026-11-23 18:00:00', '2026-11-30 18:00:00')"),
                      {seller});
    const qint64 rowid = book.db().scalar(QStringLiteral("SELECT max(rowid) FROM seller")).toLongLong();
    const auto stored_item = [&] {
        return book.db().scalar(QStringLiteral("SELECT item FROM seller WHERE rowid = ?"), {rowid}).toString();
    };
    choose_row(rowid);
    show_page(mainwindow::auction_details_page);
    // The list bar's "Advanced Edit" opens the box to typing.
    composed.window.navigation().listbar().ctListBar1_ItemClick(2, 3);
    auto& box = w<QLineEdit>("itemno_txt_0");
    ASSERT_FALSE(box.isReadOnly());

    shown().clear();
    key_in(box, QStringLiteral("11O588213470"), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(shown().size(), 1u) << shown_texts().toStdString();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Invalid Entry"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("\"Item Number\" must be an eBay item number: digits only."));
    EXPECT_EQ(box.text(), QStringLiteral("11O588213470"));
    EXPECT_EQ(stored_item(), QStringLiteral("110588213470"));

    shown().clear();
    key_in(box, QStringLiteral("110588213471"), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(shown().empty()) << shown_texts().toStdString();
    EXPECT_EQ(stored_item(), QStringLiteral("110588213471"));
}

// A command cannot miss the start: every named entry of the menus and
// toolbars and every push button of the window is declared in the command
// table. Left out are entries nothing handles yet and the report viewer's
// own buttons, which turn and print the pages it shows.
TEST_F(GateWindow, EveryMenuToolbarAndButtonCommandIsInTheTable)
{
    const QStringList unhandled = {QStringLiteral("locate_db_mnu"), QStringLiteral("Advanced_import_edit_mnu"),
                                   QStringLiteral("bid_btn")};
    QSet<QObject*> declared;
    for (const auto& e : ctx().commands.entries())
        declared.insert(e.control.data());
    const auto left_out = [&](QObject* control) {
        if (declared.contains(control) || control->objectName().isEmpty() || unhandled.contains(control->objectName()))
            return false;
        for (QObject* o = control; o; o = o->parent())
            if (o->objectName() == QLatin1String("arv"))
                return false;
        return true;
    };
    QStringList missing;
    for (QAction* action : window().findChildren<QAction*>())
        if (!action->menu() && !action->isSeparator() && left_out(action))
            missing << action->objectName();
    for (QAbstractButton* button : window().findChildren<QPushButton*>())
        if (left_out(button))
            missing << button->objectName();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

// File ▸ Locate Database and Database ▸ Advanced Import Edit have no
// command: they are shown greyed, never as items that do nothing when chosen
// (the user guide says so). They stay greyed after the Setup page's lock is lifted.
TEST_F(GateWindow, EntriesWithoutACommandAreGreyed)
{
    for (const char* name : {"locate_db_mnu", "Advanced_import_edit_mnu"}) {
        SCOPED_TRACE(name);
        auto* entry = window().findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isEnabled());
        window().navigation().disable_tabs();
        window().navigation().enable_tabs();
        EXPECT_FALSE(entry->isEnabled());
    }
}
