#include "views/record_panel.h"

#include "core/app_context.h"
#include "core/legacy_numbers.h"
#include "core/listing_duration.h"
#include "core/money.h"
#include "core/prompter.h"
#include "core/short_dates.h"
#include "core/typed_numbers.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/ui/typed_box.h"
#include "views/account_location.h"
#include "views/auction_views.h"
#include "views/record_dates.h"
#include "views/record_panel_private.h"
#include "views/row_currency.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

namespace gavelry::views {

using namespace record_panel_detail;

namespace {

// Where a box's typed text is: the box itself, or an editable list's line.
QLineEdit* typed_line(QWidget* w)
{
    if (auto* list = qobject_cast<QComboBox*>(w))
        return list->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// Whether the user typed in the box since it was last read or shown. An
// editable list's completer clears QLineEdit's own flag as it completes a
// typed entry ("7"), so the typing is noted apart as well.
constexpr const char* typed_property = "typed_since_read";

bool typed_in(const QLineEdit* line)
{
    return line && (line->isModified() || line->property(typed_property).toBool());
}

void set_typed(QLineEdit* line, bool typed)
{
    if (!line)
        return;
    line->setModified(typed);
    line->setProperty(typed_property, typed);
}

const QString location_holder = QStringLiteral("item location");

}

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
    // A command reads what is still typed first, naming nothing: the gate names it.
    reading_ = ctx_.typed_boxes.add_reading([this] {
        const QScopedValueRollback guard(refusing_, true);
        commit_typed(0);
        commit_typed(1);
    });
    // The item location is the account's, not the row's: every command
    // stores it, and Quit names it when the book refuses it.
    ctx_.command_start.hold_pending(location_holder, {[this] { return save_account_values_for_quit(); },
                                                      [this] { drop_account_values(); }, [this] { return save_account_values(); }});
    details_.installEventFilter(this);

    Timer1_.setObjectName(QStringLiteral("Timer1"));
    Timer1_.setInterval(10000);
    connect(&Timer1_, &QTimer::timeout, this, &RecordPanel::auction_end_time_2);
    Timer1_.start();
}

RecordPanel::~RecordPanel()
{
    ctx_.command_start.release_pending(location_holder);
}

void RecordPanel::set_refresh_seller_grid(std::function<void()> refresh)
{
    writer_.set_refresh_seller_grid(std::move(refresh));
}

// ---- binding -------------------------------------------------------------

bool RecordPanel::bind(const QString& control, int element, const char* field, Kind kind, const char* caption,
                       const QString& null_text)
{
    QWidget* w = find(control);
    if (!w)
        return false;
    for (const Bound& b : bound_)
        if (b.widget == w)
            return false;
    Bound b{w, element, QLatin1String(field), kind};
    // An amount shows, and reads back, with the sign of its row's currency.
    if (kind == Kind::Currency || kind == Kind::MoneyLabel)
        b.sign = row_sign(element);
    if (kind == Kind::Currency || (kind == Kind::Integer && caption)) {
        b.reader = kind == Kind::Integer ? whole_number_reader(ctx_.locale) : amount_reader(ctx_.locale, core::MoneyBox::amount, b.sign);
        if (kind == Kind::Currency)
            b.money = core::MoneyBox::amount;
        b.caption = QLatin1String(caption ? caption : field);
        b.title = QStringLiteral("Invalid Entry");
    }
    b.null_text = null_text;
    bound_.push_back(std::move(b));
    if (bound_.back().reader)
        join_gate(bound_.back());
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
        const char* caption = nullptr; // a number box's, as its page labels it
    };
    static constexpr Pair pairs[] = {
        {"itemno_txt", "item", "item", Kind::Text},
        {"title_txt", "Title", "Title", Kind::Text},
        {"Description1_txt", "Description1", "Description1", Kind::Memo},
        {"Quantity_txt", "quantity_sold", "quantity", Kind::Integer, "Quantity"},
        {"shipping_price_txt", "total_charges", "ship_cost", Kind::Currency, "Charges"},
        {"Cost_txt", "total_purchase", "cost", Kind::Currency, "Cost"},
        {"Minbid_txt", "Minbid", "Minbid", Kind::Currency, "Min Bid"},
        {"Reserve_txt", "Reserve", "Reserve", Kind::Currency, "Reserve"},
        {"category_lbl", "category", "category", Kind::Label},
        {"lastupdated_lbl", "lastupdated", "lastupdated", Kind::DateLabel},
        {"start_pnl", "start", "start", Kind::DateLabel},
        {"end_pnl", "End", "End", Kind::DateLabel},
        {"ctRealInput1", "Price", "Price", Kind::Currency, "Price"},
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
        bind(element(p.control, 0), 0, p.seller_field, p.kind, p.caption);
        bind(element(p.control, 1), 1, p.bidder_field, p.kind, p.caption);
    }
    // A bid or a reserve is a price: nothing below 0. The record's price,
    // cost and charges may be credits, and stay signed.
    for (const int e : {0, 1})
        for (const auto& [box, caption] : {std::pair{"Minbid_txt", "Min Bid"}, std::pair{"Reserve_txt", "Reserve"}})
            read_typed_with(element(box, e), QLatin1String(caption), QStringLiteral("Invalid Entry"),
                            amount_reader(ctx_.locale, core::MoneyBox::price, row_sign(e)), core::TypedKind::number,
                            core::MoneyBox::price);
    // Advanced Edit lets the user type the item number: eBay's are digits only.
    for (const char* item : {"itemno_txt_0", "itemno_txt_1"})
        read_typed_with(QLatin1String(item), QStringLiteral("Item Number"), QStringLiteral("Invalid Entry"), item_number_reader(),
                        core::TypedKind::item_number);
    // Controls bound to one table only, or whose index is not the table's.
    // A row without a duration shows the one it lists for, as the Lister's list does.
    bind(QStringLiteral("duration_lst_0"), 0, "Length", Kind::Combo, nullptr, QString::fromLatin1(core::default_listing_duration));
    read_typed_with(QStringLiteral("duration_lst_0"), QStringLiteral("Duration"), QStringLiteral("Invalid Entry"), duration_reader());
    bind(QStringLiteral("check1_3"), 0, "taxable", Kind::Check);
    bind(QStringLiteral("seller_id_txt"), 1, "Seller_id", Kind::Text);
    bind(QStringLiteral("seller_email_txt"), 1, "Seller_email", Kind::Text);
    bind(QStringLiteral("MhRealInput3_2"), 1, "maxbid", Kind::MoneyLabel);
    bind(QStringLiteral("status_date_txt_4"), 0, "Status_date", Kind::ShortDate);
    bind(QStringLiteral("status_date_txt_5"), 1, "Status_date", Kind::ShortDate);
    // A date that is none (31-02-2027) is refused by name and kept for correction.
    for (const char* date : {"status_date_txt_0", "status_date_txt_1", "status_date_txt_4", "status_date_txt_5"})
        read_typed_with(QLatin1String(date), QStringLiteral("Status Date"), QStringLiteral("Invalid Entry"),
                        date_reader(ctx_.locale), core::TypedKind::date);
    bind(QStringLiteral("location_txt_0"), 0, "Location", Kind::AccountText);
}

void RecordPanel::connect_binding(const Bound& b)
{
    QWidget* w = b.widget;
    switch (b.kind) {
    case Kind::Text:
    case Kind::Integer:
        connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, this, [this, &b] {
            if (!b.reader)
                edited(b);
        });
        // A number box with a reader is read when the user is done with it.
        connect(static_cast<QLineEdit*>(w), &QLineEdit::editingFinished, this, [this, &b] {
            if (b.reader)
                read_left(b);
        });
        break;
    case Kind::WrittenText:
        // What the program writes is taken at once; with a reader, what the
        // user types is read when the user is done with the box.
        connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, this, [this, &b] {
            if (!loading_ && !(b.reader && static_cast<QLineEdit*>(b.widget.data())->isModified()))
                edited(b);
        });
        connect(static_cast<QLineEdit*>(w), &QLineEdit::editingFinished, this, [this, &b] {
            if (b.reader)
                read_left(b);
        });
        break;
    case Kind::Memo:
        connect(static_cast<QPlainTextEdit*>(w), &QPlainTextEdit::textChanged, this, [this, &b] {
            if (!loading_)
                edited(b);
        });
        break;
    case Kind::Currency:
    case Kind::ShortDate:
        // Amounts and dates are read when the user is done with the box (or
        // when the row is saved, whichever comes first).
        connect(static_cast<QLineEdit*>(w), &QLineEdit::editingFinished, this, [this, &b] { read_left(b); });
        break;
    case Kind::AccountText:
        connect(static_cast<QLineEdit*>(w), &QLineEdit::editingFinished, this, [this, &b] {
            if (typed_in(static_cast<QLineEdit*>(b.widget.data())))
                account_value_left(b);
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
        // Text typed into an editable list counts once the user leaves it.
        if (QLineEdit* line = static_cast<QComboBox*>(w)->lineEdit())
            connect(line, &QLineEdit::editingFinished, this, [this, &b] { read_left(b); });
        break;
    case Kind::Label:
    case Kind::MoneyLabel:
    case Kind::DateLabel:
        break;
    }
    if (QLineEdit* line = typed_line(w)) {
        connect(line, &QLineEdit::textEdited, this, [this, &b, line] {
            line->setProperty(typed_property, true);
            if (b.reader)
                refused_.retyped(b.widget->objectName());
        });
        // Each move of the user's out of a box with a reader is a move of its
        // own: refused text is named again, unchanged or not.
        ui::on_user_done(*line, *this, [this, &b, line] {
            if (!b.reader || !typed_in(line))
                return;
            refused_.retyped(b.widget->objectName());
            edited(b);
        });
    }
}

void RecordPanel::show_value(const Bound& b, const QVariant& v)
{
    QWidget* w = b.widget;
    if (!w)
        return;
    // What the program shows is no typing of the user's.
    set_typed(typed_line(w), false);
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
    case Kind::AccountText:
        set_line(w, null ? QString() : v.toString());
        break;
    case Kind::Integer:
        set_line(w, core::number_text(v, ctx_.locale));
        break;
    case Kind::Memo: {
        auto* memo = static_cast<QPlainTextEdit*>(w);
        const QString text = null ? QString() : v.toString();
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
        break;
    }
    case Kind::Currency:
        set_line(w, null ? QString() : core::Money::from_db(v).to_currency_string(ctx_.locale, b.sign()));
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
        const QString text = null ? b.null_text : v.toString();
        const int index = text.isEmpty() ? -1 : box->findText(text);
        box->setCurrentIndex(index);
        // An editable list shows a value that is none of its entries as it is.
        if (index < 0 && box->isEditable())
            box->setEditText(text);
        break;
    }
    case Kind::Label:
        static_cast<QLabel*>(w)->setText(null ? QString() : v.toString());
        break;
    case Kind::MoneyLabel:
        static_cast<QLabel*>(w)->setText(null ? QString() : core::Money::from_db(v).to_currency_string(ctx_.locale, b.sign()));
        break;
    case Kind::DateLabel:
        static_cast<QLabel*>(w)->setText(panel_text(v, ctx_.locale));
        break;
    }
}

void RecordPanel::show_row(int element)
{
    shown_auction_[element] = current_auction(element);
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
            show_unless_held(b, has_row && row.has_field(b.field) ? row.value(b.field) : QVariant());
    }
    loading_ = false;
    take_typing(element, has_row);
}

void RecordPanel::take_typing(int element, bool takes)
{
    // Only what this closed is opened again: a box that other rules keep
    // read-only or disabled (the item number outside Advanced Edit) stays so.
    for (const Bound& b : bound_) {
        QWidget* w = b.widget;
        if (b.element != element || !w || b.kind == Kind::AccountText || b.kind == Kind::Label
            || b.kind == Kind::MoneyLabel || b.kind == Kind::DateLabel)
            continue;
        const bool closed_here = w->property(closed_without_row).toBool();
        if (takes != closed_here)
            continue;
        auto* line = qobject_cast<QLineEdit*>(w);
        auto* memo = qobject_cast<QPlainTextEdit*>(w);
        if (!takes) {
            const bool closed_already = line ? line->isReadOnly() : memo ? memo->isReadOnly() : w->testAttribute(Qt::WA_ForceDisabled);
            if (closed_already)
                continue;
        }
        if (line)
            line->setReadOnly(!takes);
        else if (memo)
            memo->setReadOnly(!takes);
        else
            w->setEnabled(takes);
        w->setProperty(closed_without_row, !takes);
    }
}

void RecordPanel::show_copies(int element, const QString& field, const QWidget* changed)
{
    db::DataControl& dc = control(element);
    if (!dc.has_current())
        return;
    const QScopedValueRollback guard(loading_, true);
    for (const Bound& b : bound_)
        if (b.element == element && b.field == field && b.widget != changed)
            show_unless_held(b, dc.value(field));
}

void RecordPanel::show_account_value(const Bound& b)
{
    // What was typed and not stored is never replaced by what the book holds.
    if (typed_in(static_cast<QLineEdit*>(b.widget.data())))
        return;
    try {
        show_value(b, account_location(ctx_));
    } catch (const db::DbError&) {
        // Unreadable now: the box keeps what it shows.
    }
}

namespace {

void store_location(core::AppContext& ctx, QLineEdit& box)
{
    const QString t = box.text();
    set_account_location(ctx, t.isEmpty() ? QVariant() : QVariant(t));
    set_typed(&box, false);
}

}

void RecordPanel::account_value_left(const Bound& b)
{
    auto* box = static_cast<QLineEdit*>(b.widget.data());
    // As a keystroke, leaving the box never waits for another program's lock.
    const db::NoLockWait no_wait(ctx_.db_main);
    try {
        store_location(ctx_, *box);
    } catch (const db::DbError& e) {
        ctx_.status_bar.show_status(location_not_saved_yet(ctx_, e));
    }
}

std::vector<const RecordPanel::Bound*> RecordPanel::typed_account_values() const
{
    std::vector<const Bound*> typed;
    for (const Bound& b : bound_)
        if (b.kind == Kind::AccountText && typed_in(qobject_cast<QLineEdit*>(b.widget.data())))
            typed.push_back(&b);
    return typed;
}

bool RecordPanel::save_account_values()
{
    for (const Bound* b : typed_account_values()) {
        auto* box = static_cast<QLineEdit*>(b->widget.data());
        try {
            store_location(ctx_, *box);
        } catch (const db::DbError& e) {
            // Busy or full: the text stays, the command stops, the next one saves it.
            if (core::kept_for_retry(e, ctx_.db_main)) {
                ctx_.prompter.critical(e.with_cause(QStringLiteral("The item location could not be saved.\n"
                                                                   "It is kept on screen; the next command saves it.\n") +
                                                    e.message()),
                                       QStringLiteral("Unable to Save"));
                return false;
            }
            // A book that can never take it never holds the seller.
            if (!ctx_.prompter.ask_yes_no_default_no(QStringLiteral("The item location cannot be saved: %1. Leave them unsaved?")
                                                         .arg(core::refusal_reason(e, ctx_.db_main)),
                                                     QStringLiteral("Unable to Save"), core::PromptIcon::Warning))
                return false;
            set_typed(box, false);
            show_account_value(*b);
        }
    }
    return true;
}

std::optional<core::Unsaved> RecordPanel::save_account_values_for_quit()
{
    for (const Bound* b : typed_account_values()) {
        try {
            store_location(ctx_, *static_cast<QLineEdit*>(b->widget.data()));
        } catch (const db::DbError& e) {
            return core::Unsaved{QStringLiteral("the item location"), core::refusal_reason(e, ctx_.db_main), true};
        }
    }
    return std::nullopt;
}

void RecordPanel::drop_account_values()
{
    for (const Bound& b : bound_)
        if (b.kind == Kind::AccountText) {
            set_typed(qobject_cast<QLineEdit*>(b.widget.data()), false);
            show_account_value(b);
        }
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
        // The account's boxes are not the row's: the command stores them after it.
        const bool read_when_done = b.kind == Kind::Currency || b.kind == Kind::ShortDate || b.kind == Kind::Combo || b.reader;
        if (b.element != element || !read_when_done)
            continue;
        QLineEdit* box = qobject_cast<QLineEdit*>(b.widget.data());
        if (auto* list = qobject_cast<QComboBox*>(b.widget.data()))
            box = list->lineEdit();
        if (typed_in(box))
            edited(b);
    }
}

bool RecordPanel::user_edited(const Bound& b)
{
    shown_row_.reset();
    db::DataControl& dc = control(b.element);
    QWidget* w = b.widget;
    if (!w || !dc.has_current())
        return false;
    if (b.reader)
        return take_typed(b, dc);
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
    case Kind::Check:
        value = static_cast<QCheckBox*>(w)->isChecked();
        break;
    case Kind::Combo: {
        auto* list = static_cast<QComboBox*>(w);
        set_typed(list->lineEdit(), false);
        const QString t = list->currentText();
        value = t.isEmpty() ? QVariant() : QVariant(t);
        break;
    }
    // Amount and date boxes always have a reader.
    case Kind::Currency:
    case Kind::ShortDate:
    case Kind::Label:
    case Kind::MoneyLabel:
    case Kind::DateLabel:
    case Kind::AccountText:
        return false;
    }
    dc.set_value(b.field, value);
    return true;
}

void RecordPanel::read_typed_with(const QString& box, const QString& caption, const QString& title, TypedReader reader,
                                  std::optional<core::TypedKind> kind, std::optional<core::MoneyBox> money)
{
    for (Bound& b : bound_)
        if (b.widget && b.widget->objectName() == box && typed_line(b.widget)) {
            b.reader = std::move(reader);
            b.caption = caption;
            b.title = title;
            b.typed_kind = kind;
            b.money = money;
            join_gate(b);
            return;
        }
}

void RecordPanel::join_gate(Bound& b)
{
    const QString name = b.widget->objectName();
    const int element = b.element;
    // A list with a reader (the durations) takes only its own entries.
    const core::TypedKind kind = b.typed_kind                ? *b.typed_kind
                                 : b.kind == Kind::Integer ? core::TypedKind::whole_number
                                 : b.kind == Kind::Combo   ? core::TypedKind::list_entry
                                                           : core::TypedKind::number;
    core::TypedBoxes::Box box = ui::typed_box(*b.widget, b.caption, b.title, kind, [this, name, element] {
        return refused_.holds(name, current_rowid(element));
    });
    // Every whole number box of the record takes a count.
    if (kind == core::TypedKind::whole_number)
        box.beyond = [this, line = QPointer<QLineEdit>(typed_line(b.widget))] {
            return line ? core::whole_number_beyond(line->text(), ctx_.locale, least_count, most_count) : QString();
        };
    if (kind == core::TypedKind::date)
        box.beyond = [this] { return core::short_date_hint(ctx_.locale); };
    if (b.money)
        box.beyond = [this, line = QPointer<QLineEdit>(typed_line(b.widget)), money = *b.money, sign = b.sign] {
            return line ? core::money_beyond(line->text(), ctx_.locale, money, sign ? sign() : QString()) : QString();
        };
    b.typed = ctx_.typed_boxes.add(std::move(box));
}

qint64 RecordPanel::current_rowid(int element) const
{
    db::DataControl& dc = control(element);
    return dc.has_current() ? dc.rowid_at(dc.current_index()) : -1;
}

bool RecordPanel::take_typed(const Bound& b, db::DataControl& dc)
{
    QLineEdit* box = typed_line(b.widget);
    const auto reading = refused_.read({b.widget->objectName(), b.caption, b.element, current_rowid(b.element), box->text()}, b.reader);
    if (!reading.value) {
        // Kept as typed and still to be read: nothing reaches the row until
        // the user corrects it.
        set_typed(box, true);
        if (reading.tell && !refusing_)
            tell_refused(b);
        return false;
    }
    set_typed(box, false);
    dc.set_value(b.field, *reading.value);
    // Once left, the box shows the value in its own form, as a reshown row does.
    if (!box->hasFocus())
        show_value(b, *reading.value);
    return true;
}

void RecordPanel::tell_refused(const Bound& b)
{
    // Named once the event that left the box has ended; not named at all
    // when the user went into a menu meanwhile, so the next leaving names it.
    ctx_.typed_boxes.tell_left(ui::typed_box_name(*b.widget),
                               [this, name = b.widget->objectName()] { refused_.retyped(name); });
}

void RecordPanel::read_left(const Bound& b)
{
    QLineEdit* line = typed_line(b.widget);
    // A menu or a drop-down opened over the box is no leaving: the box is
    // read when the user leaves it, or by the command chosen.
    if (!typed_in(line) || !ui::left_by_user(*b.widget))
        return;
    // Read, never named: the user's moves name refused text themselves
    // (on_user_done); a page or box hidden by code is none of them.
    const QScopedValueRollback guard(refusing_, true);
    edited(b);
}

void RecordPanel::show_amounts_in(const QStringList& boxes, std::function<QString()> sign)
{
    for (Bound& b : bound_)
        if (b.widget && b.kind == Kind::Currency && boxes.contains(b.widget->objectName())) {
            b.sign = sign;
            b.reader = amount_reader(ctx_.locale, b.money.value_or(core::MoneyBox::amount), sign);
            join_gate(b);
        }
}

std::function<QString()> RecordPanel::row_sign(int element) const
{
    return [this, element] { return current_sign(element); };
}

QString RecordPanel::current_sign(int element) const
{
    db::DataControl& dc = control(element);
    return dc.has_current() ? row_currency_sign(dc.row(dc.current_index())) : QString();
}

void RecordPanel::reshow_amounts_in_currency()
{
    const QScopedValueRollback guard(loading_, true);
    for (const Bound& b : bound_) {
        if (!b.sign || b.kind != Kind::Currency || typed_in(typed_line(b.widget)))
            continue;
        db::DataControl& dc = control(b.element);
        show_unless_held(b, dc.has_current() ? dc.value(b.field) : QVariant());
    }
}

void RecordPanel::show_unless_held(const Bound& b, const QVariant& value)
{
    if (b.reader && b.widget) {
        const QString name = b.widget->objectName();
        if (refused_.holds(name, current_rowid(b.element)))
            return;
        refused_.forget(name);
    }
    show_value(b, value);
}

void RecordPanel::edited(const Bound& b)
{
    if (!user_edited(b))
        return;
    if (b.reader) {
        // The value stored through this box replaces what another box of the
        // same field still held refused.
        for (const Bound& copy : bound_)
            if (copy.element == b.element && copy.field == b.field && copy.widget && copy.widget != b.widget)
                refused_.forget(copy.widget->objectName());
    }
    if (b.kind == Kind::Check || b.kind == Kind::ShortDate || b.kind == Kind::Combo || b.reader)
        show_copies(b.element, b.field, b.widget);
    const QString name = b.widget->objectName();
    if (name.startsWith(QLatin1String("ctRealInput1_"))) {
        // The view's price total follows the new price.
        enable_navigators();
        save_typing();
        if (ctx_.views)
            ctx_.views->sum_grid();
    } else if (name.startsWith(QLatin1String("hi_bidder_name_txt_")) || name.startsWith(QLatin1String("hi_bidder_address_txt_"))) {
        save_typing();
    }
}

// ---- following the views ---------------------------------------------------

void RecordPanel::reposition(int element)
{
    reposition(element, true);
}

void RecordPanel::reposition(int element, bool refresh_browser)
{
    show_row(element);
    auction_end_time();
    // The caption and the fee boxes follow the row at once, so they never
    // show an earlier row's values until the next page refresh.
    show_auction_type();
    if (element == 0)
        calculate_fee_display();
    if (refresh_browser && current_page() == browser_page && hooks_.tab_refresh)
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
    // The book read again with the same auction current leaves the browser
    // page as it is: a previewed listing stays for Validate/Post, a result
    // page for reading. Another auction shows its own page.
    reposition(element, current_auction(element) != shown_auction_[element]);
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
    // The grid's item number, price and date cells take typing as their boxes here do.
    views.set_locked_box_open([panel = QPointer<RecordPanel>(this), element_of](ViewTable t, const QString& field) {
        return panel && panel->locked_box_open(element_of(t), field);
    });
}

// ---- helpers -------------------------------------------------------------

db::DataControl& RecordPanel::control(int element) const
{
    return element == 0 ? seller_ : Bidder_;
}

std::optional<qint64> RecordPanel::current_auction(int element) const
{
    db::DataControl& rows = control(element);
    if (!rows.has_current())
        return std::nullopt;
    return rows.rowid_at(rows.current_index());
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

void RecordPanel::save_data_changed()
{
    if (ctx_.views)
        ctx_.views->save_data_changed();
    else
        control(view_element()).save();
}

void RecordPanel::save_typing()
{
    if (ctx_.views)
        ctx_.views->save_typing();
    else
        control(view_element()).save();
}

}
