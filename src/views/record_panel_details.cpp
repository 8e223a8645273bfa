// The record panel's handlers of the auction details page and the time left
// box: dates and time left, fee totals, listing type, advanced edit and the
// price popup.
#include "views/record_panel.h"

#include "core/app_context.h"
#include "platform/db/data_control.h"
#include "platform/db/db_error.h"
#include "views/auction_type_caption.h"
#include "views/fee_display.h"
#include "views/record_dates.h"
#include "views/record_panel_private.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimeEdit>

namespace gavelry::views {

using namespace record_panel_detail;

namespace {

// The controls that take the band colour, in the order they are painted.
constexpr const char* coloured_controls[] = {
    "calculate_time_left_lbl", "start_pnl_0", "start_pnl_1", "end_pnl_0", "end_pnl_1", "ctRealInput1_0", "ctRealInput1_1",
    "ctDEdit1_0", "ctDEdit1_1", "ctDEdit1_2", "SSPanel15_0", "SSPanel15_1", "SSPanel16_0", "SSPanel16_1",
    "MhRealInput3_0", "MhRealInput3_1", "MhRealInput3_2", "MhRealInput2_0", "MhRealInput2_1", "SSPanel10_0",
    "SSPanel10_1", "SSPanel13_0", "SSPanel13_1",
};

// The least date of the date editors stands for "no date".
QDate no_date(const QDateEdit& e)
{
    return e.minimumDate();
}

}

void RecordPanel::wire_tick(ReleaseCheckBox& box, int element, const QString& field, std::function<void()> write)
{
    // The tick is already a pending edit of the row: the gate comes before
    // any save, as for a move, so a stopped tick writes nothing.
    connect(&box, &ReleaseCheckBox::mouse_released, this, [this, &box, field] {
        tick_clicked_ = box.isChecked();
        // A save the start's gate refuses names this tick as not stored.
        if (ctx_.views)
            ctx_.views->set_tick_in_hand(box.text(), field);
    });
    ctx_.commands.wire(&box, &ReleaseCheckBox::mouse_released, core::CommandKind::moves,
                       [this, box = QPointer<QCheckBox>(&box), write = std::move(write)] {
                           // The start's save shows the row again: the click is what is written.
                           if (box)
                               box->setChecked(tick_clicked_);
                           write();
                       },
                       [this, box = QPointer<QCheckBox>(&box), element, field] {
                           db::DataControl& dc = control(element);
                           if (!box || !dc.has_current())
                               return;
                           // Through the binding: the row's pending value follows the box back.
                           try {
                               box->setChecked(dc.row(dc.current_index()).value(field).toBool());
                           } catch (const db::DbError&) {
                               // The row cannot be read: nothing was written either.
                           }
                       });
    // After the command or its stop.
    connect(&box, &ReleaseCheckBox::mouse_released, this, [this] {
        if (ctx_.views)
            ctx_.views->set_tick_in_hand({}, {});
    });
}

void RecordPanel::connect_handlers()
{
    for (const StatusBoxInfo& info : status_box_table()) {
        for (int i = 0; i < 2; ++i) {
            if (auto* box = find<ReleaseCheckBox>(element(info.control, i)))
                wire_tick(*box, i, QLatin1String(info.field),
                          [this, b = info.box, i] { status_box_released(b, QLatin1String(status_box_info(b).control), i); });
        }
    }
    if (auto* taxable = find<ReleaseCheckBox>(QStringLiteral("check1_3")))
        wire_tick(*taxable, 0, QStringLiteral("taxable"), [this] { check1_released(); });
    for (int i = 0; i < 2; ++i) {
        if (auto* met = find<QCheckBox>(element("reserve_met_chk", i)))
            connect(met, &QCheckBox::clicked, this, [this, i] { stamp_status_date(i); });
    }
    for (int i : {0, 1, 4, 5}) {
        if (auto* date = find(element("status_date_txt", i)))
            date->installEventFilter(this);
    }
    for (const char* name : {"ctRealInput1", "shipping_price_txt"}) {
        for (int i = 0; i < 2; ++i) {
            if (QWidget* w = find(element(name, i))) {
                // Every right button event reaches the box itself, not a text menu.
                w->setContextMenuPolicy(Qt::PreventContextMenu);
                w->installEventFilter(this);
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (auto* item = find<QLineEdit>(element("itemno_txt", i)))
            connect(item, &QLineEdit::editingFinished, this, [this] {
                enable_navigators();
                save_data_changed();
            });
    }
    for (int i = 0; i < 3; ++i) {
        auto* editor = find<QDateTimeEdit>(element("ctDEdit1", i));
        if (!editor)
            continue;
        // A typed date counts once the user is done with the editor; a date
        // picked from the calendar is done at once.
        connect(editor, &QDateTimeEdit::editingFinished, this, &RecordPanel::date_edited);
        if (editor->calendarPopup()) {
            QCalendarWidget* calendar = editor->calendarWidget();
            connect(calendar, &QCalendarWidget::clicked, this, &RecordPanel::date_edited);
            connect(calendar, &QCalendarWidget::activated, this, &RecordPanel::date_edited);
        }
    }
}

bool RecordPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The Setup page may have changed the account's fields meanwhile.
    if (watched == &details_ && event->type() == QEvent::Show) {
        for (const Bound& b : bound_)
            if (auto* box = qobject_cast<QLineEdit*>(b.widget.data()); box && b.kind == Kind::AccountText && !box->isModified())
                show_account_value(b);
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QString name = watched->objectName();
    const int i = name.section(QLatin1Char('_'), -1).toInt();
    if (name.startsWith(QLatin1String("status_date_txt_"))) {
        if (mouse->button() == Qt::LeftButton)
            status_date_clicked(i);
    } else if (name.startsWith(QLatin1String("check1_"))) {
        // The mail page's boxes write the taxable tick too, through the same start.
        ctx_.commands.run(core::CommandKind::moves, [this] { check1_released(); });
    } else if (mouse->button() == Qt::RightButton) {
        const bool from_price = name.startsWith(QLatin1String("ctRealInput1_"));
        if (price_popup(i, from_price))
            rightmouse_menu_2_->popup(mouse->globalPosition().toPoint());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void RecordPanel::auction_end_time()
{
    db::DataControl& dc = control(view_element());
    if (!dc.has_current()) {
        // An empty view shows no earlier row's time left, nor its dates.
        if (auto* left = find<QLabel>(QStringLiteral("calculate_time_left_lbl")))
            left->setText(QString());
        if (auto* caption = find<QLabel>(QStringLiteral("Label1_33")))
            caption->setText(unended_caption());
        shown_dates_ = {QTime(0, 0), std::nullopt, std::nullopt};
        auto* end_time = find<QTimeEdit>(QStringLiteral("ctDEdit1_0"));
        auto* end_date = find<QDateEdit>(QStringLiteral("ctDEdit1_1"));
        auto* start_date = find<QDateEdit>(QStringLiteral("ctDEdit1_2"));
        if (end_time && end_date && start_date) {
            const QSignalBlocker b0(end_time), b1(end_date), b2(start_date);
            end_time->setTime(shown_dates_.end_time);
            end_date->setDate(no_date(*end_date));
            start_date->setDate(no_date(*start_date));
        }
        return;
    }
    const db::Record row = dc.current();
    const PanelTime p = views::auction_end_time(row.value(QStringLiteral("start")), row.value(QStringLiteral("End")),
                                                ebay_clock(ctx_.clock.now(), ctx_.rs_misc), ctx_.selection.seller_layout());

    // The editors show the view's row in both views, so that a date edit
    // never writes another row's dates into this one.
    shown_dates_ = p.editors;
    auto* end_time = find<QTimeEdit>(QStringLiteral("ctDEdit1_0"));
    auto* end_date = find<QDateEdit>(QStringLiteral("ctDEdit1_1"));
    auto* start_date = find<QDateEdit>(QStringLiteral("ctDEdit1_2"));
    if (end_time && end_date && start_date) {
        const QString format = date_editor_format(ctx_.locale);
        end_date->setDisplayFormat(format);
        start_date->setDisplayFormat(format);
        const QSignalBlocker b0(end_time), b1(end_date), b2(start_date);
        end_time->setTime(p.editors.end_time);
        end_date->setDate(p.editors.end_date.value_or(no_date(*end_date)));
        start_date->setDate(p.editors.start_date.value_or(no_date(*start_date)));
    }
    if (p.band)
        colour(band_colour(*p.band));
    if (auto* caption = find<QLabel>(QStringLiteral("Label1_33")); caption && p.caption)
        caption->setText(*p.caption);
    if (auto* left = find<QLabel>(QStringLiteral("calculate_time_left_lbl")); left && p.text)
        left->setText(*p.text);
}

void RecordPanel::auction_end_time_2()
{
    db::DataControl& dc = control(view_element());
    const QVariant end = dc.has_current() ? dc.value(QStringLiteral("End")) : QVariant();
    if (auto* left = find<QLabel>(QStringLiteral("calculate_time_left_lbl")))
        left->setText(timer_text(dc.has_current(), end, ebay_clock(ctx_.clock.now(), ctx_.rs_misc)));
}

void RecordPanel::calculate_fee_display()
{
    // The seller row's fees, whatever the view: the frame is hidden in the buyer view.
    if (!seller_.has_current())
        return;
    const auto amounts = calculate_fee_totals(seller_.current()).in_box_order();
    // A listing's fees are in its site's currency, as its price.
    const QString sign = current_sign(0);
    for (int i = 0; i < 5; ++i)
        if (auto* box = find<QLineEdit>(element("fee_txt", i)))
            box->setText(amounts[size_t(i)].to_currency_string(ctx_.locale, sign));
}

void RecordPanel::show_auction_type()
{
    db::DataControl& dc = control(view_element());
    auto* caption = find<QLabel>(QStringLiteral("Label1_94"));
    if (!dc.has_current()) {
        // An empty view shows no listing type of a row it left.
        if (caption)
            caption->clear();
        return;
    }
    const db::Record row = dc.current();
    if (caption)
        caption->setText(auction_type_caption(row.value(QStringLiteral("siteid")), row.value(QStringLiteral("auction_type")),
                                              ctx_.selection.seller_layout()));
}

void RecordPanel::edit_advanced()
{
    // Nothing to edit in an empty view.
    if (!has_row())
        return;
    if (hooks_.select_page && current_page() != details_page)
        hooks_.select_page(details_page);
    set_edit_mode(true);
    ctx_.status_bar.show_status(QStringLiteral("Allow editing of Aution Number, Price, Start and End Dates"));
}

void RecordPanel::edit_finished()
{
    set_edit_mode(false);
    enable_navigators();
    ctx_.status_bar.show_status(QStringLiteral("To Allow editing press Advanced Edit Button Again"));
}

void RecordPanel::set_edit_mode(bool advanced)
{
    // The mode is only the state of these controls, for the layout shown now.
    const int i = view_element();
    if (auto* price = find(element("ctRealInput1", i)))
        price->setEnabled(advanced);
    if (auto* item = find<QLineEdit>(element("itemno_txt", i))) {
        item->setReadOnly(!advanced);
        // The mode decides it now, not a view without rows.
        item->setProperty(closed_without_row, false);
    }
    for (const char* name : {"start_pnl", "end_pnl"})
        if (auto* p = find(element(name, i)))
            p->setVisible(!advanced);
    for (int e = 0; e < 3; ++e)
        if (auto* editor = find(element("ctDEdit1", e)))
            editor->setVisible(advanced);
}

bool RecordPanel::locked_box_open(int i, const QString& field) const
{
    if (field.compare(QLatin1String("Item"), Qt::CaseInsensitive) == 0) {
        const auto* item = find<QLineEdit>(element("itemno_txt", i));
        return item && !item->isReadOnly();
    }
    if (field.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0) {
        // The box's own state, not its page's (a page out of sight is no lock).
        const auto* price = find(element("ctRealInput1", i));
        return price && !price->testAttribute(Qt::WA_ForceDisabled);
    }
    // The date editors are one set for both layouts: shown, they take the dates.
    const bool start = field.compare(QLatin1String("start"), Qt::CaseInsensitive) == 0;
    if (!start && field.compare(QLatin1String("End"), Qt::CaseInsensitive) != 0)
        return false;
    const auto* editor = find(element("ctDEdit1", start ? 2 : 1));
    return editor && !editor->isHidden();
}

void RecordPanel::date_edited()
{
    auto* end_time = find<QTimeEdit>(QStringLiteral("ctDEdit1_0"));
    auto* end_date = find<QDateEdit>(QStringLiteral("ctDEdit1_1"));
    auto* start_date = find<QDateEdit>(QStringLiteral("ctDEdit1_2"));
    if (!end_time || !end_date || !start_date)
        return;
    DateEditorValues now_shown;
    now_shown.end_time = end_time->time();
    if (end_date->date() != no_date(*end_date))
        now_shown.end_date = end_date->date();
    if (start_date->date() != no_date(*start_date))
        now_shown.start_date = start_date->date();
    if (now_shown.end_time == shown_dates_.end_time && now_shown.end_date == shown_dates_.end_date
        && now_shown.start_date == shown_dates_.start_date)
        return;

    const int i = view_element();
    db::DataControl& dc = control(i);
    if (!dc.has_current())
        return;
    const EditedDates dates = dates_after_edit(dc.value(QStringLiteral("start")), now_shown);
    if (dates.end) {
        dc.set_value(QStringLiteral("End"), stored_text(*dates.end));
        if (auto* p = find<QLabel>(element("end_pnl", i)))
            p->setText(panel_text(stored_text(*dates.end), ctx_.locale));
    }
    if (dates.start) {
        dc.set_value(QStringLiteral("start"), stored_text(*dates.start));
        if (auto* p = find<QLabel>(element("start_pnl", i)))
            p->setText(panel_text(stored_text(*dates.start), ctx_.locale));
    }
    shown_dates_ = now_shown;
    enable_navigators();
    save_data_changed();
    edit_finished();
}

bool RecordPanel::price_popup(int i, bool from_price)
{
    if (!control(i).has_current())
        return false;
    const auto* price = find<QLineEdit>(element("ctRealInput1", i));
    const auto* charges = find<QLineEdit>(element("shipping_price_txt", i));
    const auto caption = price_popup_caption(from_price ? PricePopup::PricePlusShipping : PricePopup::PricePlusCharges,
                                             price ? price->text() : QString(), charges ? charges->text() : QString(), ctx_.locale,
                                             current_sign(i));
    if (!caption)
        return false;
    calculate_costandshipping_mnu_->setText(*caption);
    return true;
}

void RecordPanel::colour(const QColor& colour)
{
    for (const char* name : coloured_controls) {
        QWidget* w = find(QLatin1String(name));
        if (!w)
            continue;
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, colour);
        p.setColor(QPalette::Text, colour);
        w->setPalette(p);
    }
}

}
