#include "composed_window.h"

#include "browser/browser_page.h"
#include "core/account_secrets.h"
#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "navigation/list_bar.h"
#include "platform/db/data_control.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay_keys.h"
#include "views/auction_views.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("bitsnbobs_hudson");
const std::string ebay_token = "AgAAAA**bitsnbobs&hudson==";

// The list bar's groups and items, counted from 1.
constexpr std::pair<int, int> add_auction{2, 2};
constexpr std::pair<int, int> relist{1, 5};
constexpr std::pair<int, int> submit_bulk_auctions{4, 3};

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

// The window main composes, with a listing on its way to eBay on loopback.
class CommandGate : public ::testing::TestWithParam<GateCase> {
protected:
    CommandGate()
    {
        test::start_book(book, seller);
        book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = 0, Location = 'Hudson, New York'"));
        ctx().rs_setup.requery();
        test::point_production_keys_at(book.settings, ebay);
        ebay.add_token(ebay_token);
        core::write_account_secret(ctx(), seller, core::AccountSecret::ebay_token, QString::fromStdString(ebay_token));
        composed.window.resize(1366, 768);
        composed.open();
        test::pick_account(composed.window, seller);
        // Shown and active, so the keyboard leaves a box as it does for a user.
        window().show();
        QApplication::setActiveWindow(&window());
    }

    core::AppContext& ctx() { return book.context(); }
    mainwindow::frmmainfrm& window() { return composed.window; }
    template <class W>
    W& w(const char* name)
    {
        return composed.w<W>(QLatin1String(name));
    }
    QAction& listing_button(int n) { return *window().browser()->listing_button(n); }
    void show_page(int page) { window().SSTab1().setCurrentIndex(page); }
    std::vector<test::ScriptedPrompter::Shown>& shown() { return book.prompter.shown; }
    QString shown_texts() const
    {
        QStringList texts;
        for (const auto& s : book.prompter.shown)
            texts << s.title + QStringLiteral(": ") + s.text;
        return texts.join(QStringLiteral(" | "));
    }

    void click_list_bar(std::pair<int, int> item) { composed.click_list_bar(item.first, item.second); }
    // Types over what the box shows, then Enter or Tab.
    void key_in(QLineEdit& box, const QString& text, Qt::Key done)
    {
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, done);
    }
    void key_in(const char* name, const QString& text) { key_in(w<QLineEdit>(name), text, Qt::Key_Return); }
    void click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

    qint64 current_rowid()
    {
        db::DataControl& seller = window().auction_views().seller();
        return seller.rowid_at(seller.current_index());
    }
    // A new listing, everything typed that eBay needs; the seller knows the
    // shipping costs and charges no sales tax.
    qint64 fill_listing()
    {
        click_list_bar(add_auction);
        EXPECT_EQ(window().current_page(), mainwindow::auction_details_page);
        const qint64 rowid = current_rowid();
        show_page(mainwindow::lister_page);
        key_in("title_txt_2", QStringLiteral("Art Deco chrome desk lamp with green glass shade, working, rewired 2021, 1930s"));
        key_in("category_no_txt_0", QStringLiteral("37908"));
        key_in("Minbid_txt_2", QStringLiteral("99.00"));
        key_in("Quantity_txt_2", QStringLiteral("1"));
        auto& description = w<QPlainTextEdit>("Description1_txt_2");
        description.setFocus();
        QTest::keyClicks(&description, QStringLiteral("A chrome desk lamp from the 1930s; the green shade has no chips."));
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

    test::TempBook book;
    fake_ebay::FakeEbayServer ebay;
    test::ComposedWindow composed{ctx()};
};

// A box left holding text that is no amount is named once; every command
// that stores or sends then stops, names that box once (with its page when
// it is out of sight) and brings it forward, and neither eBay nor the book
// gets anything, whether the command reads the box or not.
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
    case GateCase::Then::to_lister: show_page(mainwindow::lister_page); break;
    case GateCase::Then::to_list: show_page(mainwindow::list_page); break;
    case GateCase::Then::to_first_lister_tab: composed.lister.page().SSTab2().setCurrentIndex(0); break;
    }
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
                 "\"Sales Tax\" must be a number.", "\"Sales Tax (More Shipping Details)\" must be a number.",
                 "Listing Preferences", lister, Then::to_first_lister_tab},
        GateCase{"BulkListingItemMinBidOnAuctionDetails", Command::bulk_listing_item, "Minbid_txt_0", "1O.00",
                 "\"Min Bid\" must be a number.", "\"Min Bid (Auction Details)\" must be a number.", "Invalid Entry", details,
                 Then::to_lister},
        GateCase{"SubmitBulkStartingBid", Command::submit_bulk, "Minbid_txt_2", "9x", "\"Starting Bid\" must be a number.",
                 "\"Starting Bid\" must be a number.", "Invalid Listing Data", lister},
        GateCase{"RelistMinBid", Command::relist, "Minbid_txt_0", "1O.00", "\"Min Bid\" must be a number.",
                 "\"Min Bid\" must be a number.", "Invalid Entry", details},
        GateCase{"RelistSalesTaxFromTheList", Command::relist, "Ipurhase_sales_tax_txt", "7,5x",
                 "\"Sales Tax\" must be a number.", "\"Sales Tax (Lister)\" must be a number.", "Listing Preferences", lister,
                 Then::to_list},
        GateCase{"RemoveAllFeesMinBid", Command::remove_fees_menu, "Minbid_txt_0", "1O.00", "\"Min Bid\" must be a number.",
                 "\"Min Bid\" must be a number.", "Invalid Entry", details},
        GateCase{"MenuBarDuplicateSalesTaxFromTheList", Command::duplicate_menu, "Ipurhase_sales_tax_txt", "7,5x",
                 "\"Sales Tax\" must be a number.", "\"Sales Tax (Lister)\" must be a number.", "Listing Preferences", lister,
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

    show_page(lister);
    key_in("Minbid_txt_2", QStringLiteral("15.00"));
    EXPECT_EQ(w<QLineEdit>("Minbid_txt_0").text(), "$15.00");
    preview();
    EXPECT_TRUE(shown().empty()) << shown_texts().toStdString();
    EXPECT_EQ(window().current_page(), mainwindow::browser_page);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Minbid FROM seller WHERE rowid = ?"), {rowid}).toLongLong(), 150000);
}

}
