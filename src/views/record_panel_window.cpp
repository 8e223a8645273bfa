// The record panel on the window's other pages: the mail page's copies of
// the status boxes, the image page's record panels, the listing editor's boxes, and the record navigators
// with what a move does on the details and image pages.
#include "views/record_panel.h"

#include "core/app_context.h"
#include "core/listing_duration.h"
#include "platform/db/data_control.h"
#include "views/auction_views.h"
#include "views/record_panel_private.h"

#include <QLineEdit>

#include <algorithm>

namespace gavelry::views {

using namespace record_panel_detail;

namespace {

// The mail page's copy of a status box of the details page.
QString mail_copy(const StatusBoxInfo& info)
{
    return QLatin1String(info.control) + QLatin1Char('1');
}

}

void RecordPanel::set_window(QWidget* window)
{
    window_ = window;
    if (!window_)
        return;
    attach_navigators();
    for (int i = 0; i < 3; ++i)
        if (QWidget* box = find(element("check1", i))) {
            box->installEventFilter(this);
            ctx_.commands.declare(box->objectName(), core::CommandKind::moves);
        }
    for (int i : {2, 3}) {
        if (QWidget* date = find(element("status_date_txt", i)); date && qobject_cast<QLineEdit*>(date)) {
            bind(date->objectName(), i % 2, "Status_date", Kind::ShortDate);
            read_typed_with(date->objectName(), QStringLiteral("Status Date"), QStringLiteral("Invalid Entry"),
                            date_reader(ctx_.locale), core::TypedKind::date);
            date->installEventFilter(this);
            show_row(i % 2);
        }
    }
    // The image page's record panels: whose pictures the page shows.
    struct ImagePanel {
        const char* control;
        const char* field;
        Kind kind;
    };
    static constexpr ImagePanel image_panels[] = {
        {"SSPanel9", "Title", Kind::Label}, {"SSPanel10", "item", Kind::Label},     {"SSPanel11", "Id", Kind::Label},
        {"SSPanel12", "email", Kind::Label}, {"SSPanel13", "End", Kind::DateLabel}, {"MhRealInput2", "Price", Kind::MoneyLabel},
    };
    for (const ImagePanel& p : image_panels)
        for (int i = 0; i < 2; ++i)
            if (bind(element(p.control, i), i, p.field, p.kind))
                show_row(i);
    for (const StatusBoxInfo& info : status_box_table()) {
        for (int i = 0; i < 2; ++i) {
            auto* box = find<ReleaseCheckBox>(element(mail_copy(info), i));
            if (box && bind(box->objectName(), i, info.field, Kind::Check)) {
                wire_tick(*box, i, QLatin1String(info.field), [this, &info, i] { status_box_released(info.box, mail_copy(info), i); });
                show_row(i);
            }
        }
    }
}

void RecordPanel::bind_listing_editor()
{
    // The editor's element numbers are not the tables': element 2 is the editor's own.
    bind(QStringLiteral("title_txt_2"), 0, "Title", Kind::Text);
    bind(QStringLiteral("subtitle_txt"), 0, "subtitle", Kind::Text);
    bind(QStringLiteral("Minbid_txt_2"), 0, "Minbid", Kind::Currency);
    bind(QStringLiteral("Quantity_txt_2"), 0, "quantity", Kind::Integer);
    bind(QStringLiteral("Reserve_txt_2"), 0, "Reserve", Kind::Currency);
    bind(QStringLiteral("buy_it_now_txt"), 0, "buyitnow", Kind::Currency);
    bind(QStringLiteral("Description1_txt_2"), 0, "Description1", Kind::Memo);
    bind(QStringLiteral("template_chk"), 0, "template", Kind::Check);
    // A row without a duration shows the one it lists for.
    bind(QStringLiteral("duration_lst_1"), 0, "Length", Kind::Combo, nullptr, QString::fromLatin1(core::default_listing_duration));
    show_row(0);
}

void RecordPanel::seller_navigator_action()
{
    if (current_page() == details_page) {
        if (ctx_.letters)
            ctx_.letters->which_letter_icon_status_to_display();
        calculate_fee_display();
        show_auction_type();
    }
    if (current_page() == image_page && refresh_picture_)
        refresh_picture_();
}

void RecordPanel::bidder_navigator_action()
{
    // The amount panels already read as currency, so nothing else is due here.
    if (current_page() == details_page) {
        if (ctx_.letters)
            ctx_.letters->which_letter_icon_status_to_display();
        show_auction_type();
    }
}

void RecordPanel::attach_navigators()
{
    for (int e = 0; e < 2; ++e) {
        auto* nav = find<RecordNavigator>(QLatin1String(e == 0 ? "db_seller_action_control" : "db_bidder_action_control"));
        if (!nav || std::find(navigators_.begin(), navigators_.end(), nav) != navigators_.end())
            continue;
        navigators_.emplace_back(nav);
        connect(nav, &RecordNavigator::move_requested, this, [this, e](NavigatorMove move) { navigate(e, move); });
    }
}

void RecordPanel::navigate(int e, NavigatorMove move)
{
    db::DataControl& dc = control(e);
    const qint64 target = navigator_target(move, dc.current_index(), dc.record_count());
    if (target < 0)
        return;
    if (views_) {
        const ViewTable table = e == 0 ? ViewTable::seller : ViewTable::Bidder;
        if (!views_->move_to_row(table, target))
            return;
        views_->navigator_moved(table, move == NavigatorMove::Last);
    } else if (target != dc.current_index()) {
        save_data_changed();
        dc.set_current_index(target);
        reposition(e);
    }
    if (e == 0)
        seller_navigator_action();
    else
        bidder_navigator_action();
}

void RecordPanel::enable_navigators()
{
    for (const char* name : {"db_seller_action_control", "db_bidder_action_control"})
        if (QWidget* w = find(QLatin1String(name)))
            w->setEnabled(true);
}

}
