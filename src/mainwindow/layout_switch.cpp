#include "mainwindow/layout_switch.h"

#include <QAction>
#include <QHash>
#include <QWidget>

namespace gavelry::mainwindow {

namespace {

constexpr Setting T = Setting::on;
constexpr Setting F = Setting::off;
constexpr Setting U = Setting::unchanged;
constexpr Property V = Property::Visible;
constexpr Property E = Property::Enabled;

constexpr LayoutRow pair(const char* name) { return {name, Property::VisiblePair, T, F}; }

// Read column by column: control, property, seller layout, buyer layout.
constexpr LayoutRow rows[] = {
    // List page and the frame "Navigate Auctions".
    {"seller_grid", V, T, F},
    {"buyer_grid", V, F, T},
    {"db_seller_action_control", V, T, F},
    {"db_bidder_action_control", V, F, T},

    // "Auction Details (F3)", frame "Auction Details".
    pair("itemno_txt"),
    pair("title_txt"),
    pair("Description1_txt"),
    pair("Quantity_txt"),
    pair("shipping_price_txt"),
    // The captions of the three seller's amounts go with their boxes.
    {"Cost_cap", V, T, F},
    {"Minbid_cap", V, T, F},
    {"Reserve_cap", V, T, F},
    {"Cost_txt_0", V, T, F},
    {"Cost_txt_1", V, F, F},
    {"Cost_txt_1", E, T, F},
    {"Minbid_txt_0", V, T, F},
    {"Minbid_txt_1", V, F, F},
    {"Minbid_txt_1", E, U, F},
    {"Reserve_txt_0", V, T, F},
    {"Reserve_txt_1", V, F, F},
    {"Reserve_txt_1", E, U, F},
    pair("category_lbl"),
    pair("lastupdated_lbl"),
    {"location_txt_0", V, T, F},
    {"Label1_12", V, T, F},
    {"duration_lst_0", V, T, F},
    {"Label1_19", V, T, F},
    {"check1_3", V, T, F},
    {"seller_id_txt", V, F, T},
    {"Label1_26", V, F, T},
    {"seller_email_txt", V, F, T},
    {"Label1_27", V, F, T},

    // "Auction Details (F3)", frame "Dates and Sell Amounts".
    pair("start_pnl"),
    pair("end_pnl"),
    pair("ctRealInput1"),
    pair("bids_lbl"),
    pair("reserve_met_chk"),
    {"reserve_met_chk_1", E, U, T},
    {"MhRealInput3_2", V, F, T},
    {"Label1_95", V, F, T},
    {"ctDEdit1_0", V, F, F},
    {"ctDEdit1_1", V, F, F},
    {"ctDEdit1_2", V, F, F},

    // "Auction Details (F3)", frames "Bid Details", "Auction Status", "Auction Fees".
    pair("id_pnl"),
    pair("email_pnl"),
    pair("auction_ended_chk"),
    pair("contact_chk"),
    pair("response_chk"),
    pair("payment_chk"),
    pair("trans_comp_chk"),
    pair("status_date_txt"),
    {"SSFrame1_6", V, T, F},

    // "Contact Details (F4)".
    pair("SSPanel5"),
    pair("SSPanel8"),
    pair("SSPanel6"),
    pair("SSPanel7"),
    pair("SSPanel15"),
    pair("SSPanel16"),
    pair("MhRealInput3"),
    pair("hi_bidder_name_txt"),
    pair("hi_bidder_address_txt"),
    pair("comments_txt"),
    pair("status_log_txt"),
    pair("ship_track_txt"),
    pair("payment_method_txt"),
    {"status_date_txt_4", V, T, F},
    {"status_date_txt_5", V, F, T},
    pair("feedback_chk"),

    // "Image (F5)"; picture slot 1 (PicBuf1_0) is handled after the table.
    pair("SSPanel9"),
    pair("SSPanel10"),
    pair("SSPanel11"),
    pair("SSPanel12"),
    pair("SSPanel13"),
    pair("MhRealInput2"),
    pair("image_loc_txt"),
    // The file name box follows the path box: the buyer's is bound to Bidder.Pic_name.
    pair("pic_name_txt"),
    {"PicBuf1_0", V, T, T},
    {"PicBuf1_1", V, T, F},
    {"PicBuf1_2", V, T, F},
    {"PicBuf1_3", V, T, F},
    {"PicBuf1_4", V, T, F},
    {"PicBuf1_5", V, T, F},
    {"display_chk_9", V, T, F},
    {"ctToolBar8_1", E, T, F},
    {"ctToolBar8_2", E, T, F},
    {"ctToolBar8_3", E, T, F},
    {"ctToolBar8_4", E, T, F},
    {"ctToolBar8_5", E, T, T},
    {"ctToolBar8_6", E, T, F},

    // "Browser (F6)".
    {"ctToolBar1_5", E, U, T},
    {"ctToolBar3", V, T, F},
    {"bid_auction_no_lbl", V, F, U},
    {"bid_auction_no_lbl", E, U, T},
    // The bid boxes go with the bid button: no bid is placed, so they stay
    // hidden in both layouts, whichever the window starts in.
    {"amount_to_bid", V, F, F},
    {"amount_to_bid", E, U, T},
    {"quantity_bid_for", V, F, F},
    {"quantity_bid_for", E, U, T},
    {"bid_before_end_time_txt", V, F, F},
    {"bid_before_end_time_txt", E, U, T},
    {"bid_btn", V, F, F},
    {"bid_btn", E, U, F},
    {"qty_lb", V, F, F},

    // "Email (F8)", tab "Send Email".
    pair("auction_ended_chk1"),
    pair("contact_chk1"),
    pair("response_chk1"),
    pair("payment_chk1"),
    pair("trans_comp_chk1"),
    {"status_date_txt_2", V, T, F},
    {"status_date_txt_3", V, F, T},

    // Menu "&Database" and its submenu "Purge Database".
    {"del_mnu", E, T, T},
    {"adv_update_mnu", E, T, F},
    {"purge_nobid_mnu", E, T, F},
    {"purge_nobid_1_mnu", E, T, F},
    {"purge_complete_3_mnu", E, T, F},
    {"purge_complete_1_mnu", E, T, F},
    {"purge_unsuccess_bid_mnu", E, F, T},
    {"purge_unsuccess_bid_1_mnu", E, F, T},
    {"purge_complete_4_mnu", E, F, T},
    {"purge_complete_2_mnu", E, F, T},
    // All eight show in both layouts; the other layout's four are disabled.
    {"purge_nobid_mnu", V, T, T},
    {"purge_nobid_1_mnu", V, T, T},
    {"purge_complete_3_mnu", V, T, T},
    {"purge_complete_1_mnu", V, T, T},
    {"purge_unsuccess_bid_mnu", V, T, T},
    {"purge_unsuccess_bid_1_mnu", V, T, T},
    {"purge_complete_4_mnu", V, T, T},
    {"purge_complete_2_mnu", V, T, T},
};

// The named actions and widgets under the root, each name taken by the one
// findChild would find first: one walk of the window for all the rows
// instead of three for each.
class ControlsByName {
public:
    explicit ControlsByName(QObject& root) { add_children(root); }
    QAction* action(const QString& name) const { return actions_.value(name); }
    QWidget* widget(const QString& name) const { return widgets_.value(name); }

private:
    // findChild's order: an object's children, then each child's own.
    void add_children(const QObject& parent)
    {
        const QObjectList& children = parent.children();
        for (QObject* child : children) {
            const QString name = child->objectName();
            if (name.isEmpty())
                continue;
            if (auto* action = qobject_cast<QAction*>(child)) {
                if (!actions_.contains(name))
                    actions_.insert(name, action);
            } else if (auto* widget = qobject_cast<QWidget*>(child)) {
                if (!widgets_.contains(name))
                    widgets_.insert(name, widget);
            }
        }
        for (const QObject* child : children)
            add_children(*child);
    }

    QHash<QString, QAction*> actions_;
    QHash<QString, QWidget*> widgets_;
};

// A submenu is switched through its menu entry, which carries the name with "_action".
QObject* find_control(const ControlsByName& controls, const QString& name)
{
    if (auto* action = controls.action(name))
        return action;
    if (auto* widget = controls.widget(name)) {
        if (auto* entry = controls.action(name + QStringLiteral("_action")))
            return entry;
        return widget;
    }
    return nullptr;
}

bool set(const ControlsByName& controls, const QString& name, Property property, bool value)
{
    QObject* control = find_control(controls, name);
    if (auto* action = qobject_cast<QAction*>(control)) {
        property == Property::Enabled ? action->setEnabled(value) : action->setVisible(value);
        return true;
    }
    if (auto* widget = qobject_cast<QWidget*>(control)) {
        property == Property::Enabled ? widget->setEnabled(value) : widget->setVisible(value);
        return true;
    }
    return false;
}

void picture_slot_one(const ControlsByName& controls, bool seller)
{
    auto* slot1 = controls.widget(QStringLiteral("PicBuf1_0"));
    if (!slot1)
        return;
    if (seller) {
        if (auto* slot2 = controls.widget(QStringLiteral("PicBuf1_1")))
            slot1->setFixedSize(slot2->size());
        slot1->setProperty("scaling_mode", 4);
    } else {
        slot1->setProperty("scaling_mode", 1);
    }
}

}

std::span<const LayoutRow> layout_rows()
{
    return rows;
}

QStringList apply_layout(QObject& root, const QString& auction_type)
{
    const bool seller = auction_type == QLatin1String("Seller");
    const ControlsByName controls(root);
    QStringList missing;
    for (const LayoutRow& row : rows) {
        const Setting setting = seller ? row.seller : row.buyer;
        if (setting == Setting::unchanged)
            continue;
        const QString name = QString::fromLatin1(row.control);
        if (row.property == Property::VisiblePair) {
            // The seller's element shows in the seller layout, the buyer's in the buyer layout.
            for (int element : {0, 1}) {
                const QString element_name = name + QLatin1Char('_') + QString::number(element);
                if (!set(controls, element_name, Property::Visible, (element == 0) == seller))
                    missing << element_name;
            }
            continue;
        }
        if (!set(controls, name, row.property, setting == Setting::on))
            missing << name;
    }
    picture_slot_one(controls, seller);
    return missing;
}

}
