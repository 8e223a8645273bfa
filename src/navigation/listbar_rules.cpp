#include "navigation/listbar_rules.h"

#include "core/app_context.h"
#include "core/money.h"
#include "navigation/navigation_window.h"
#include "platform/db/data_control.h"

#include <QScopeGuard>
#include <QStringList>
#include <iterator>

namespace gavelry::navigation {

namespace {

constexpr PeriodMenuItem transactions_items[] = {
    {"imp_transactions_last_update_mnu", "Since Last Import"},
    {"imp_transactions_thisauctiononly_mnu", "This Auction Only"},
    {"imp_transactions_lastday_update_mnu", "Since Last Day"},
    {"imp_transactions_last2day_update_mnu", "Since Last 2 Days"},
    {"imp_transactions_last7day_update_mnu", "Since Last 7 Days"},
    {"imp_transactions_last14day_update_mnu", "Since Last 14 Days"},
    {"imp_transactions_last21day_update_mnu", "Since Last 21 Days"},
    // It imports the last 28 days.
    {"imp_transactions_last28day_update_mnu", "Since Last Month"},
};

constexpr PeriodMenuItem fees_items[] = {
    {"imp_fees_last_update_mnu", "Since Last Import"},
    {"imp_fees_last_month_mnu", "For Last Month"},
    {"imp_fees_last_2months_mnu", "For Last 2 Months"},
    {"imp_fees_last_3months_mnu", "For Last 3 Months"},
    {"imp_fees_last_4months_mnu", "For Last 4 Months"},
};

// Group numbers of the layouts.
constexpr int tasks_group = 1;
constexpr int database_group = 2;
constexpr int view_group = 3;
constexpr int bulklist_group = 4;
constexpr int quit_item = 1;

}

const char* period_menu_name(PeriodMenu menu)
{
    return menu == PeriodMenu::transactions ? "import_transactions_right_mouse_btn" : "import_fees_right_mouse_btn";
}

std::span<const PeriodMenuItem> period_menu_items(PeriodMenu menu)
{
    if (menu == PeriodMenu::transactions)
        return transactions_items;
    return fees_items;
}

ListBarRules::ListBarRules(core::AppContext& ctx, NavigationWindow& window, ListBarModel& bar, ListBarCommands commands,
                           PeriodMenuPopup popup)
    : ctx_(ctx), window_(window), bar_(bar), commands_(std::move(commands)), popup_(std::move(popup))
{
    for (const ListBarLayout layout : {ListBarLayout::seller, ListBarLayout::buyer}) {
        const auto groups = listbar_groups(layout);
        for (int g = 1; g <= static_cast<int>(groups.size()); ++g)
            for (int i = 1; i <= static_cast<int>(groups[g - 1].items.size()); ++i)
                ctx_.commands.declare(command_name(layout, g, i), item_kind(layout, g, i));
    }
}

QString ListBarRules::command_name(ListBarLayout layout, int group, int item)
{
    return QStringLiteral("ctListBar1 %1 %2 %3")
        .arg(layout == ListBarLayout::seller ? QStringLiteral("seller") : QStringLiteral("buyer"))
        .arg(group)
        .arg(item);
}

core::CommandKind ListBarRules::item_kind(ListBarLayout layout, int group, int item)
{
    using core::CommandKind;
    if (item == quit_item)
        return CommandKind::quits;
    if (group == view_group)
        return CommandKind::shows;
    if (layout == ListBarLayout::buyer)
        return CommandKind::stores;
    // The fee import's period menu and the sign-in page only show.
    if (group == tasks_group && (item == 8 || item == 9))
        return CommandKind::shows;
    // Advanced Edit opens the row's locked boxes: past a box holding refused
    // text it would leave it behind, so it stops there as a move does.
    if (group == database_group && item == 3)
        return CommandKind::moves;
    // Showing and hiding the bulk listings change the view.
    if (group == bulklist_group && (item == 2 || item == 5))
        return CommandKind::moves;
    return CommandKind::stores;
}

ListBarLayout ListBarRules::layout() const
{
    // The handlers test for exactly "Seller"; the rebuild tests for "Bidder".
    return ctx_.selection.seller_layout() ? ListBarLayout::seller : ListBarLayout::buyer;
}

void ListBarRules::build_at_load()
{
    add_listbar_content(bar_, ListBarLayout::seller);
}

void ListBarRules::add_remove_listbar_icons()
{
    navigation::add_remove_listbar_icons(bar_, ctx_.selection.auction_type);
}

void ListBarRules::sum_grid()
{
    if (ctx_.views)
        ctx_.views->sum_grid();
}

void ListBarRules::ctListBar1_ItemClick(int group, int item)
{
    const ListBarLayout shown = layout();
    const auto groups = listbar_groups(shown);
    if (group < 1 || group > static_cast<int>(groups.size()))
        return;
    // Every item passes the command start its entry in the table names.
    if (!ctx_.command_start.begin(item_kind(shown, group, item)))
        return;
    bar_.set_help_topic(groups[group - 1].help_topic);
    if (shown == ListBarLayout::seller && group == database_group)
        window_.set_page_enabled(listing_page, true);
    const auto& items = groups[group - 1].items;
    const QString caption =
        item >= 1 && item <= static_cast<int>(items.size()) ? QString::fromUtf8(items[item - 1].caption) : QString();
    ctx_.command_start.guarded(caption, [&] {
        if (item == quit_item)
            show(commands_.exit_program);
        else if (shown == ListBarLayout::seller)
            seller_click(group, item);
        else
            buyer_click(group, item);
    });
}

void ListBarRules::seller_click(int group, int item)
{
    switch (group) {
    case tasks_group:
        switch (item) {
        case 2: import_wizard(); break;
        case 3:
            window_.set_current_page(list_page);
            run(commands_.import_sellerevents_API);
            sum_grid();
            break;
        case 4:
            window_.set_current_page(list_page);
            run(commands_.import_sell_btn);
            sum_grid();
            break;
        case 5: run(commands_.API_relist_auction); break;
        case 6: get_auction_details(); break;
        case 7:
            window_.set_current_page(list_page);
            run(commands_.import_seller_transactions_API);
            break;
        case 8:
            // The fee import has no default period: either click offers the choice.
            if (popup_)
                popup_(PeriodMenu::fees, period_menu_items(PeriodMenu::fees));
            break;
        case 9:
            ctx_.signin_page_request = true;
            if (ctx_.show_browser_page)
                ctx_.show_browser_page();
            else
                window_.set_current_page(browser_page);
            break;
        default: break;
        }
        break;
    case database_group:
        switch (item) {
        case 2: run(commands_.add_new_auction); break;
        case 3: show(commands_.edit_advanced); break;
        case 4:
            run(commands_.delete_auction);
            sum_grid();
            break;
        case 5:
            if (commands_.duplicate_auction_noid)
                commands_.duplicate_auction_noid(ctx_.selection.userid, ctx_.selection.site);
            break;
        case 6: run(commands_.duplicate_auction_withid); break;
        default: break;
        }
        break;
    case view_group: view_click(item); break;
    case bulklist_group:
        switch (item) {
        case 2: show(commands_.show_bulk_listing_auctions); break;
        case 3: run(commands_.submit_bulk_auctions_to_ebay); break;
        case 4:
            // Enabled again by the clearing when the user confirms it.
            window_.set_page_enabled(listing_page, false);
            run(commands_.clear_bulklist_tags);
            break;
        case 5:
            window_.set_page_enabled(listing_page, true);
            show(commands_.hide_bulk_list_auctions);
            break;
        default: break;
        }
        break;
    default: break;
    }
}

void ListBarRules::buyer_click(int group, int item)
{
    if (group == tasks_group && item == 2) {
        run(commands_.import_biddingwatchinglist_API);
        sum_grid();
    } else if (group == tasks_group && item == 3) {
        run(commands_.import_bidder_getitem_API);
        sum_grid();
    } else if (group == database_group && item == 2) {
        run(commands_.delete_auction);
        sum_grid();
    } else if (group == view_group) {
        view_click(item);
    }
}

void ListBarRules::view_click(int item)
{
    switch (item) {
    case 2: show(commands_.view_search_page); break;
    case 3: show(commands_.view_bulkmail); break;
    case 4: show(commands_.view_myebay_page); break;
    case 5: show(commands_.view_account_page); break;
    case 6: show(commands_.view_system_status_page); break;
    case 7: show(commands_.view_gavelry_support_page); break;
    case 8: show(commands_.view_paypal_home_page); break;
    default: break;
    }
}

void ListBarRules::import_wizard()
{
    window_.set_current_page(list_page);
    ctx_.ebay_error_flag = false;
    ctx_.import_chain_stopped = false;
    ctx_.import_chain_running = true;
    const auto chain_end = qScopeGuard([this] { ctx_.import_chain_running = false; });
    // A failure the next import would meet again has had its one box.
    const auto stopped = [this] { return ctx_.ebay_error_flag || ctx_.import_chain_stopped; };
    const BusyPointer busy(window_);
    // What each step brings in, in the seller's words, to say what went in
    // when the chain stops part-way.
    static constexpr const char* steps[] = {"seller events", "listings", "sales transactions"};
    QStringList in;
    // After each step: the steps that went in so far, and a summary box when
    // the chain ends before the last.
    const auto stopped_at = [&](int step) {
        // A failure of the step cleared the running flag; the next step runs with it again.
        if (ctx_.import_chain_running)
            in << QString::fromLatin1(steps[step]);
        ctx_.import_chain_running = true;
        if (!stopped())
            return false;
        if (step == 0)
            return true;  // the first step's failure: its own box says it all
        QStringList not_in;
        for (const char* s : steps)
            if (!in.contains(QString::fromLatin1(s)))
                not_in << QString::fromLatin1(s);
        const QString went_in = in.isEmpty() ? QStringLiteral("nothing") : in.join(QStringLiteral(", "));
        ctx_.prompter.info(QStringLiteral("Imported: ") + went_in + QStringLiteral(".\nNot imported: ") +
                               not_in.join(QStringLiteral(", ")) + QLatin1Char('.'),
                           QStringLiteral("Import Wizard Stopped"));
        return true;
    };
    run(commands_.import_sellerevents_API);
    if (stopped_at(0))
        return;
    ctx_.import_by_end_date = false;
    run(commands_.import_sellerlisting_API);
    if (stopped_at(1))
        return;
    run(commands_.import_seller_transactions_API);
    // A sales step the book stopped said so in its own status ("... Stopped.").
    const bool sales_stopped = stopped_at(2) || ctx_.status_bar.status().contains(QLatin1String("Stopped"));
    if (ctx_.views) {
        ctx_.views->auction_filter();
        // A stopped step's own status stays: it says what happened.
        if (!sales_stopped)
            ctx_.views->records_returned();
        ctx_.views->sum_grid();
    }
}

void ListBarRules::get_auction_details()
{
    run(commands_.import_seller_getitem_API);
    sum_grid();
    if (!ctx_.views)
        return;
    db::DataControl& seller = ctx_.views->seller();
    if (!seller.has_current())
        return;
    const QVariant ship = seller.value(QStringLiteral("Ship_cost"));
    const QVariant insure = seller.value(QStringLiteral("insure_cost"));
    // An empty cost leaves the charges box as it was: their sum is empty too.
    if (ship.isNull() || insure.isNull())
        return;
    // A sum beyond the range leaves it as it was too.
    const auto charges = core::Money::from_db(ship).plus(core::Money::from_db(insure));
    if (!charges)
        return;
    // The box is bound to total_charges, so its new text is a pending edit of the row.
    seller.set_value(QStringLiteral("total_charges"), charges->to_db());
    show(commands_.show_seller_row);
}

void ListBarRules::ctListBar1_TipRequest(int group, int item)
{
    if (const ListBarItem* found = listbar_item(layout(), group, item))
        bar_.set_tool_tip(QLatin1String(found->tip));
}

void ListBarRules::ctListBar1_RightClick(int group, int item)
{
    if (layout() != ListBarLayout::seller)
        return;
    if (group == tasks_group)
        bar_.set_help_topic(listbar_groups(ListBarLayout::seller)[0].help_topic);
    else if (group == database_group)
        bar_.set_help_topic(listbar_groups(ListBarLayout::seller)[1].help_topic);
    else
        return;
    if (group != tasks_group || !popup_)
        return;
    if (item == 7)
        popup_(PeriodMenu::transactions, period_menu_items(PeriodMenu::transactions));
    else if (item == 8)
        popup_(PeriodMenu::fees, period_menu_items(PeriodMenu::fees));
}

void ListBarRules::period_menu_chosen(PeriodMenu menu, int item)
{
    const auto& command = menu == PeriodMenu::transactions ? commands_.import_transactions_period : commands_.import_fees_period;
    if (command && item >= 0 && item < static_cast<int>(period_menu_items(menu).size()))
        command(item);
}

}
