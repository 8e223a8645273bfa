#include "views/record_panel.h"

#include "core/app_context.h"
#include "core/legacy_numbers.h"
#include "core/money.h"
#include "platform/db/data_control.h"
#include "views/auction_type_caption.h"
#include "views/account_location.h"
#include "views/auction_views.h"
#include "views/fee_display.h"
#include "views/record_dates.h"
#include "views/record_pages.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTimeEdit>

#include <algorithm>

namespace gavelry::views {

namespace {

constexpr int details_page = 1;
constexpr int image_page = 3;
constexpr int browser_page = 4;

QString element(QAnyStringView name, int index)
{
    return QStringLiteral("%1_%2").arg(name.toString()).arg(index);
}

// The mail page's copy of a status box of the details page.
QString mail_copy(const StatusBoxInfo& info)
{
    return QLatin1String(info.control) + QLatin1Char('1');
}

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

enum class RecordPanel::Kind {
    Text,       // line edit, text as typed
    WrittenText, // line edit that code writes too: every change outside a row load is an edit
    Integer,    // line edit holding a whole number
    Memo,       // multi-line text
    Money,      // numeric edit of an amount
    ShortDate,  // line edit of a date in the regional short form
    Check,      // yes/no box
    Combo,      // list with its text stored
    Label,      // display panel: the value as text
    MoneyLabel, // display panel: the amount in the currency form
    DateLabel,  // display panel: the date and time
    AccountText, // line edit of a field of the current account's setup row
};

struct RecordPanel::Bound {
    QPointer<QWidget> widget;
    int element; // 0: seller, 1: Bidder
    QString field;
    Kind kind;
};

RecordPanel::RecordPanel(core::AppContext& ctx, db::DataControl& seller, db::DataControl& Bidder, AuctionDetailsPage& details,
                         ContactDetailsPage& contact, TimeLeftBox& time_left, QObject* parent)
    : QObject(parent), ctx_(ctx), seller_(seller), Bidder_(Bidder), details_(details), contact_(contact), time_left_(time_left),
      writer_(ctx, seller, Bidder), rightmouse_menu_2_(std::make_unique<QMenu>())
{
    rightmouse_menu_2_->setObjectName(QStringLiteral("rightmouse_menu_2"));
    calculate_costandshipping_mnu_ = rightmouse_menu_2_->addAction(QString());
    calculate_costandshipping_mnu_->setObjectName(QStringLiteral("calculate_costandshipping_mnu"));

    build_bindings();
    connect_handlers();
    details_.installEventFilter(this);

    Timer1_.setObjectName(QStringLiteral("Timer1"));
    Timer1_.setInterval(10000);
    connect(&Timer1_, &QTimer::timeout, this, &RecordPanel::auction_end_time_2);
    Timer1_.start();
}

RecordPanel::~RecordPanel() = default;

void RecordPanel::set_refresh_seller_grid(std::function<void()> refresh)
{
    writer_.set_refresh_seller_grid(std::move(refresh));
}

// ---- binding -------------------------------------------------------------

void RecordPanel::set_window(QWidget* window)
{
    window_ = window;
    if (!window_)
        return;
    attach_navigators();
    for (int i = 0; i < 3; ++i)
        if (QWidget* box = find(element("check1", i)))
            box->installEventFilter(this);
    for (int i : {2, 3}) {
        if (QWidget* date = find(element("status_date_txt", i)); date && qobject_cast<QLineEdit*>(date)) {
            bind(date->objectName(), i % 2, "Status_date", Kind::ShortDate);
            date->installEventFilter(this);
            show_row(i % 2);
        }
    }
    for (const StatusBoxInfo& info : status_box_table()) {
        for (int i = 0; i < 2; ++i) {
            auto* box = find<ReleaseCheckBox>(element(mail_copy(info), i));
            if (box && bind(box->objectName(), i, info.field, Kind::Check)) {
                connect(box, &ReleaseCheckBox::mouse_released, this, [this, &info, i] { status_box_released(info.box, mail_copy(info), i); });
                show_row(i);
            }
        }
    }
}

bool RecordPanel::bind(const QString& control, int element, const char* field, Kind kind)
{
    QWidget* w = find(control);
    if (!w)
        return false;
    for (const Bound& b : bound_)
        if (b.widget == w)
            return false;
    bound_.push_back({w, element, QLatin1String(field), kind});
    connect_binding(bound_.back());
    return true;
}

void RecordPanel::bind_written_text(QLineEdit& box, int element, const char* field)
{
    for (const Bound& b : bound_)
        if (b.widget == &box)
            return;
    bound_.push_back({&box, element, QLatin1String(field), Kind::WrittenText});
    connect_binding(bound_.back());
    show_row(element);
}

void RecordPanel::build_bindings()
{
    struct Pair {
        const char* control;
        const char* seller_field; // element 0; nullptr: none
        const char* bidder_field; // element 1; nullptr: none
        Kind kind;
    };
    static constexpr Pair pairs[] = {
        {"itemno_txt", "item", "item", Kind::Text},
        {"title_txt", "Title", "Title", Kind::Text},
        {"Description1_txt", "Description1", "Description1", Kind::Memo},
        {"Quantity_txt", "quantity_sold", "quantity", Kind::Integer},
        {"shipping_price_txt", "total_charges", "ship_cost", Kind::Money},
        {"Cost_txt", "total_purchase", "cost", Kind::Money},
        {"Minbid_txt", "Minbid", "Minbid", Kind::Money},
        {"Reserve_txt", "Reserve", "Reserve", Kind::Money},
        {"category_lbl", "category", "category", Kind::Label},
        {"lastupdated_lbl", "lastupdated", "lastupdated", Kind::DateLabel},
        {"start_pnl", "start", "start", Kind::DateLabel},
        {"end_pnl", "End", "End", Kind::DateLabel},
        {"ctRealInput1", "Price", "Price", Kind::Money},
        {"bids_lbl", "No_bids", "No_bids", Kind::Label},
        {"reserve_met_chk", "Reserve_met", "Reserve_met", Kind::Check},
        {"id_pnl", "Id", "Id", Kind::Label},
        {"email_pnl", "email", "email", Kind::Text},
        {"auction_ended_chk", "Completed", "Completed", Kind::Check},
        {"contact_chk", "Contact", "Contact", Kind::Check},
        {"response_chk", "Response", "Response", Kind::Check},
        {"payment_chk", "Payment", "Payment", Kind::Check},
        {"trans_comp_chk", "Trans_comp", "Trans_comp", Kind::Check},
        {"status_date_txt", "Status_date", "Status_date", Kind::ShortDate},
        {"SSPanel5", "item", "item", Kind::Label},
        {"SSPanel8", "Title", "Title", Kind::Label},
        {"SSPanel6", "Id", "Id", Kind::Label},
        {"SSPanel7", "email", "email", Kind::Label},
        {"SSPanel15", "start", "start", Kind::DateLabel},
        {"SSPanel16", "End", "End", Kind::DateLabel},
        {"MhRealInput3", "Price", "Price", Kind::MoneyLabel},
        {"hi_bidder_name_txt", "name", "name", Kind::Text},
        {"hi_bidder_address_txt", "address", "address", Kind::Memo},
        {"comments_txt", "Comments", "Comments", Kind::Memo},
        {"status_log_txt", "status_log", "status_log", Kind::Memo},
        {"ship_track_txt", "tracking_no", "tracking_no", Kind::Text},
        {"payment_method_txt", "pay_method", "pay_method", Kind::Text},
        {"feedback_chk", "Feedback", "Feedback", Kind::Check},
    };
    for (const Pair& p : pairs) {
        bind(element(p.control, 0), 0, p.seller_field, p.kind);
        bind(element(p.control, 1), 1, p.bidder_field, p.kind);
    }
    // Controls bound to one table only, or whose index is not the table's.
    bind(QStringLiteral("duration_lst_0"), 0, "Length", Kind::Combo);
    bind(QStringLiteral("check1_3"), 0, "taxable", Kind::Check);
    bind(QStringLiteral("seller_id_txt"), 1, "Seller_id", Kind::Text);
    bind(QStringLiteral("seller_email_txt"), 1, "Seller_email", Kind::Text);
    bind(QStringLiteral("MhRealInput3_2"), 1, "maxbid", Kind::MoneyLabel);
    bind(QStringLiteral("status_date_txt_4"), 0, "Status_date", Kind::ShortDate);
    bind(QStringLiteral("status_date_txt_5"), 1, "Status_date", Kind::ShortDate);
    bind(QStringLiteral("location_txt_0"), 0, "Location", Kind::AccountText);
}

void RecordPanel::bind_listing_editor()
{
    // The editor's element numbers are not the tables': element 2 is the editor's own.
    bind(QStringLiteral("title_txt_2"), 0, "Title", Kind::Text);
    bind(QStringLiteral("subtitle_txt"), 0, "subtitle", Kind::Text);
    bind(QStringLiteral("Minbid_txt_2"), 0, "Minbid", Kind::Money);
    bind(QStringLiteral("Quantity_txt_2"), 0, "quantity", Kind::Integer);
    bind(QStringLiteral("Reserve_txt_2"), 0, "Reserve", Kind::Money);
    bind(QStringLiteral("buy_it_now_txt"), 0, "buyitnow", Kind::Money);
    bind(QStringLiteral("duration_lst_1"), 0, "Length", Kind::Combo);
    bind(QStringLiteral("Description1_txt_2"), 0, "Description1", Kind::Memo);
    show_row(0);
}

void RecordPanel::connect_binding(const Bound& b)
{
    QWidget* w = b.widget;
    switch (b.kind) {
    case Kind::Text:
    case Kind::Integer:
        connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, this, [this, &b] { edited(b); });
        break;
    case Kind::WrittenText:
        connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, this, [this, &b] {
            if (!loading_)
                edited(b);
        });
        break;
    case Kind::Memo:
        connect(static_cast<QPlainTextEdit*>(w), &QPlainTextEdit::textChanged, this, [this, &b] {
            if (!loading_)
                edited(b);
        });
        break;
    case Kind::Money:
    case Kind::ShortDate:
    case Kind::AccountText:
        // Amounts and dates are read when the user is done with the box (or
        // when the row is saved, whichever comes first).
        connect(static_cast<QLineEdit*>(w), &QLineEdit::editingFinished, this, [this, &b] {
            if (static_cast<QLineEdit*>(b.widget.data())->isModified())
                edited(b);
        });
        break;
    case Kind::Check:
        connect(static_cast<QCheckBox*>(w), &QCheckBox::toggled, this, [this, &b] {
            if (!loading_)
                edited(b);
        });
        break;
    case Kind::Combo:
        connect(static_cast<QComboBox*>(w), &QComboBox::activated, this, [this, &b] { edited(b); });
        break;
    case Kind::Label:
    case Kind::MoneyLabel:
    case Kind::DateLabel:
        break;
    }
}

void RecordPanel::show_value(const Bound& b, const QVariant& v)
{
    QWidget* w = b.widget;
    if (!w)
        return;
    const bool null = v.isNull() || !v.isValid();
    // Text that is already shown is not set again, so the cursor stays where the user is typing.
    auto set_line = [](QWidget* box, const QString& text) {
        auto* line = static_cast<QLineEdit*>(box);
        if (line->text() == text)
            return;
        line->setText(text);
        // A long title reads from its start, not from its end.
        if (!line->hasFocus())
            line->setCursorPosition(0);
    };
    switch (b.kind) {
    case Kind::Text:
    case Kind::WrittenText:
    case Kind::Integer:
    case Kind::AccountText:
        set_line(w, null ? QString() : v.toString());
        break;
    case Kind::Memo: {
        auto* memo = static_cast<QPlainTextEdit*>(w);
        const QString text = null ? QString() : v.toString();
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
        break;
    }
    case Kind::Money:
        set_line(w, null ? QString() : core::Money::from_db(v).to_number_string(ctx_.locale));
        break;
    case Kind::ShortDate: {
        const auto d = stored_datetime(v);
        set_line(w, d ? short_date_text(d->date(), ctx_.locale) : (null ? QString() : v.toString()));
        break;
    }
    case Kind::Check:
        static_cast<QCheckBox*>(w)->setChecked(!null && v.toBool());
        break;
    case Kind::Combo: {
        auto* box = static_cast<QComboBox*>(w);
        box->setCurrentIndex(null ? -1 : box->findText(v.toString()));
        break;
    }
    case Kind::Label:
        static_cast<QLabel*>(w)->setText(null ? QString() : v.toString());
        break;
    case Kind::MoneyLabel:
        static_cast<QLabel*>(w)->setText(null ? QString() : core::Money::from_db(v).to_currency_string(ctx_.locale));
        break;
    case Kind::DateLabel:
        static_cast<QLabel*>(w)->setText(panel_text(v, ctx_.locale));
        break;
    }
}

void RecordPanel::show_row(int element)
{
    db::DataControl& dc = control(element);
    const bool has_row = dc.has_current();
    const db::Record row = has_row ? dc.current() : db::Record();
    loading_ = true;
    for (const Bound& b : bound_) {
        if (b.element != element)
            continue;
        if (b.kind == Kind::AccountText)
            show_account_value(b);
        else
            show_value(b, has_row && row.has_field(b.field) ? row.value(b.field) : QVariant());
    }
    loading_ = false;
}

void RecordPanel::show_copies(int element, const QString& field, const QWidget* changed)
{
    db::DataControl& dc = control(element);
    if (!dc.has_current())
        return;
    const QScopedValueRollback guard(loading_, true);
    for (const Bound& b : bound_)
        if (b.element == element && b.field == field && b.widget != changed)
            show_value(b, dc.value(field));
}

void RecordPanel::show_account_value(const Bound& b)
{
    try {
        show_value(b, account_location(ctx_));
    } catch (const db::DbError&) {
        // Unreadable now: the box keeps what it shows.
    }
}

bool RecordPanel::store_account_value(const Bound& b)
{
    auto* box = static_cast<QLineEdit*>(b.widget.data());
    box->setModified(false);
    const QString t = box->text();
    try {
        set_account_location(ctx_, t.isEmpty() ? QVariant() : QVariant(t));
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(QStringLiteral("The changes to this account could not be saved.\n") + e.message(),
                               QStringLiteral("Unable to Save"));
        show_account_value(b);
        return false;
    }
    return true;
}

void RecordPanel::commit_typed(int element)
{
    shown_row_.reset();
    // A box read when the user is done with it may still hold what was typed
    // when the row is saved (a header click, a navigator button, the exit):
    // it goes into this row now, not into the next row shown.
    if (committing_)
        return;
    const QScopedValueRollback guard(committing_, true);
    for (const Bound& b : bound_) {
        if (b.element != element || !(b.kind == Kind::Money || b.kind == Kind::ShortDate || b.kind == Kind::AccountText))
            continue;
        if (auto* box = qobject_cast<QLineEdit*>(b.widget.data()); box && box->isModified())
            edited(b);
    }
}

bool RecordPanel::user_edited(const Bound& b)
{
    shown_row_.reset();
    db::DataControl& dc = control(b.element);
    QWidget* w = b.widget;
    if (w && b.kind == Kind::AccountText)
        return store_account_value(b);
    if (!w || !dc.has_current())
        return false;
    QVariant value;
    switch (b.kind) {
    case Kind::Text:
    case Kind::WrittenText: {
        const QString t = static_cast<QLineEdit*>(w)->text();
        value = t.isEmpty() ? QVariant() : QVariant(t);
        break;
    }
    case Kind::Integer: {
        const QString t = static_cast<QLineEdit*>(w)->text();
        value = t.trimmed().isEmpty() ? QVariant() : QVariant(core::leading_integer(t));
        break;
    }
    case Kind::Memo: {
        const QString t = static_cast<QPlainTextEdit*>(w)->toPlainText();
        value = t.isEmpty() ? QVariant() : QVariant(t);
        break;
    }
    case Kind::Money: {
        auto* box = static_cast<QLineEdit*>(w);
        box->setModified(false);
        if (box->text().trimmed().isEmpty()) {
            value = QVariant();
            break;
        }
        const auto amount = core::Money::parse(box->text(), ctx_.locale);
        if (!amount) {
            // Not an amount: the box shows the row's amount again.
            show_value(b, dc.value(b.field));
            return false;
        }
        value = amount->to_db();
        break;
    }
    case Kind::ShortDate: {
        auto* box = static_cast<QLineEdit*>(w);
        box->setModified(false);
        if (box->text().trimmed().isEmpty()) {
            value = QVariant();
            break;
        }
        const auto d = read_short_date(box->text(), ctx_.locale);
        if (!d) {
            show_value(b, dc.value(b.field));
            return false;
        }
        value = stored_text(*d);
        break;
    }
    case Kind::Check:
        value = static_cast<QCheckBox*>(w)->isChecked();
        break;
    case Kind::Combo: {
        const QString t = static_cast<QComboBox*>(w)->currentText();
        value = t.isEmpty() ? QVariant() : QVariant(t);
        break;
    }
    case Kind::Label:
    case Kind::MoneyLabel:
    case Kind::DateLabel:
    case Kind::AccountText:
        return false;
    }
    dc.set_value(b.field, value);
    return true;
}

void RecordPanel::edited(const Bound& b)
{
    if (!user_edited(b))
        return;
    if (b.kind == Kind::Check || b.kind == Kind::ShortDate)
        show_copies(b.element, b.field, b.widget);
    const QString name = b.widget->objectName();
    if (name.startsWith(QLatin1String("ctRealInput1_"))) {
        // The view's price total follows the new price.
        enable_navigators();
        save_data_changed();
        if (ctx_.views)
            ctx_.views->sum_grid();
    } else if (name.startsWith(QLatin1String("hi_bidder_name_txt_")) || name.startsWith(QLatin1String("hi_bidder_address_txt_"))) {
        save_data_changed();
    }
}

// ---- handlers ------------------------------------------------------------

void RecordPanel::connect_handlers()
{
    for (const StatusBoxInfo& info : status_box_table()) {
        for (int i = 0; i < 2; ++i) {
            if (auto* box = find<ReleaseCheckBox>(element(info.control, i)))
                connect(box, &ReleaseCheckBox::mouse_released, this,
                        [this, b = info.box, i] { status_box_released(b, QLatin1String(status_box_info(b).control), i); });
        }
    }
    if (auto* taxable = find<ReleaseCheckBox>(QStringLiteral("check1_3")))
        connect(taxable, &ReleaseCheckBox::mouse_released, this, &RecordPanel::check1_released);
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
        check1_released();
    } else if (mouse->button() == Qt::RightButton) {
        const bool from_price = name.startsWith(QLatin1String("ctRealInput1_"));
        if (price_popup(i, from_price))
            rightmouse_menu_2_->popup(mouse->globalPosition().toPoint());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void RecordPanel::reposition(int element)
{
    show_row(element);
    auction_end_time();
    // The caption and the fee boxes follow the row at once, so they never
    // show an earlier row's values until the next page refresh.
    show_auction_type();
    if (element == 0)
        calculate_fee_display();
    if (current_page() == browser_page && hooks_.tab_refresh)
        hooks_.tab_refresh();
}

void RecordPanel::follow_row(int element)
{
    const db::DataControl& dc = control(element);
    const ShownRow now{element, &dc, dc.generation(), dc.current_index()};
    if (shown_row_ == now)
        return;
    if (!shown_row_)
        QTimer::singleShot(0, this, [this] { shown_row_.reset(); });
    shown_row_ = now;
    reposition(element);
}

void RecordPanel::load_rows()
{
    show_row(0);
    show_row(1);
    auction_end_time();
    show_auction_type();
    calculate_fee_display();
}

void RecordPanel::follow(AuctionViews& views)
{
    views_ = &views;
    attach_navigators();
    auto element_of = [](ViewTable t) { return t == ViewTable::seller ? 0 : 1; };
    connect(&views, &AuctionViews::view_refreshed, this, [this, element_of](ViewTable t) { follow_row(element_of(t)); });
    connect(&views, &AuctionViews::current_row_changed, this, [this, element_of](ViewTable t) { follow_row(element_of(t)); });
    connect(&views, &AuctionViews::row_saved, this, [this, element_of](ViewTable t, qint64 row) {
        if (row == control(element_of(t)).current_index())
            show_row(element_of(t));
    });
    connect(&views, &AuctionViews::layout_shown, this, &RecordPanel::load_rows);
    connect(&views, &AuctionViews::saving_row, this, [this, element_of](ViewTable t) { commit_typed(element_of(t)); });
}

void RecordPanel::auction_end_time()
{
    db::DataControl& dc = control(view_element());
    if (!dc.has_current()) {
        // An empty view shows no earlier row's time left.
        if (auto* left = find<QLabel>(QStringLiteral("calculate_time_left_lbl")))
            left->setText(QString());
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
    if (p.band) {
        colour(band_colour(*p.band));
        if (auto* caption = find<QLabel>(QStringLiteral("Label1_33")))
            caption->setText(band_caption(*p.band));
    }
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
    for (int i = 0; i < 5; ++i)
        if (auto* box = find<QLineEdit>(element("fee_txt", i)))
            box->setText(amounts[size_t(i)].to_currency_string(ctx_.locale));
}

void RecordPanel::show_auction_type()
{
    db::DataControl& dc = control(view_element());
    if (!dc.has_current())
        return;
    const db::Record row = dc.current();
    if (auto* caption = find<QLabel>(QStringLiteral("Label1_94")))
        caption->setText(auction_type_caption(row.value(QStringLiteral("siteid")), row.value(QStringLiteral("auction_type")),
                                              ctx_.selection.seller_layout()));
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
        views_->move_to_row(e == 0 ? ViewTable::seller : ViewTable::Bidder, target);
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
    if (auto* item = find<QLineEdit>(element("itemno_txt", i)))
        item->setReadOnly(!advanced);
    for (const char* name : {"start_pnl", "end_pnl"})
        if (auto* p = find(element(name, i)))
            p->setVisible(!advanced);
    for (int e = 0; e < 3; ++e)
        if (auto* editor = find(element("ctDEdit1", e)))
            editor->setVisible(advanced);
}

void RecordPanel::check1_released()
{
    if (auto* taxable = find<QCheckBox>(QStringLiteral("check1_3")))
        writer_.taxable_released(taxable->isChecked());
}

void RecordPanel::status_date_clicked(int index)
{
    stamp_status_date(index);
    save_data_changed();
}

void RecordPanel::status_box_released(StatusBox box, const QString& control, int released)
{
    if (box == StatusBox::trans_comp_chk)
        stamp_status_date(released);
    const auto* state = find<QCheckBox>(element(control, view_element()));
    const bool ticked = state && state->isChecked();
    writer_.status_box_released(box, ticked);
    // The Response step reads the seller rows again.
    if (box == StatusBox::response_chk && ticked && view_element() == 0)
        show_row(0);
}

void RecordPanel::stamp_status_date(int index)
{
    auto* box = find<QLineEdit>(element("status_date_txt", index));
    db::DataControl& dc = control(index % 2);
    if (!box || !dc.has_current())
        return;
    box->setText(todays_short_date(ctx_));
    // As a typed date would, the stamp waits in the row for the view's save.
    dc.set_value(QStringLiteral("Status_date"), stored_text(ctx_.clock.now().date()));
    show_copies(index % 2, QStringLiteral("Status_date"), box);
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
    calculate_costandshipping_mnu_->setText(price_popup_caption(from_price ? PricePopup::PricePlusShipping : PricePopup::PricePlusCharges,
                                                                price ? price->text() : QString(),
                                                                charges ? charges->text() : QString(), ctx_.locale));
    return true;
}

// ---- helpers -------------------------------------------------------------

db::DataControl& RecordPanel::control(int element) const
{
    return element == 0 ? seller_ : Bidder_;
}

bool RecordPanel::has_row() const
{
    return control(view_element()).has_current();
}

int RecordPanel::view_element() const
{
    return ctx_.selection.seller_layout() ? 0 : 1;
}

int RecordPanel::current_page() const
{
    return hooks_.current_page ? hooks_.current_page() : -1;
}

template <class W>
W* RecordPanel::find(const QString& name) const
{
    if (const auto it = found_.constFind(name); it != found_.cend() && it->data())
        if (W* w = qobject_cast<W*>(it->data()))
            return w;
    W* w = nullptr;
    for (QWidget* root : {static_cast<QWidget*>(&details_), static_cast<QWidget*>(&contact_), static_cast<QWidget*>(&time_left_)})
        if ((w = root->findChild<W*>(name)))
            break;
    if (!w && window_)
        w = window_->findChild<W*>(name);
    if (w)
        found_.insert(name, w);
    return w;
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

void RecordPanel::enable_navigators()
{
    for (const char* name : {"db_seller_action_control", "db_bidder_action_control"})
        if (QWidget* w = find(QLatin1String(name)))
            w->setEnabled(true);
}

void RecordPanel::save_data_changed()
{
    if (ctx_.views)
        ctx_.views->save_data_changed();
    else
        control(view_element()).save();
}

}
