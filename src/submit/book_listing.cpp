/*
 * Turns a seller row and its account's setup row into a Listing, the data a bulk listing request
 * is built from. book_listing merges the account row with the row's own lister choices and fills a
 * ListingEditorSnapshot with the page's start texts. ListerPreferences then loads the merged row
 * into that snapshot through SnapshotControls, so the snapshot ends as the Lister page would show
 * it. read_listing_choices reads the snapshot, and the row's own fields add title, prices,
 * pictures and duration; each bad field adds its caption to problems. listing_for_row uses the
 * choices the row has kept or rebuilds them from its stored request text, and tag_request builds a
 * row's request under that row's UUID.
 */
#include "submit/book_listing.h"

#include "core/listing_duration.h"
#include "core/money.h"
#include "ebayapi/xml_text.h"
#include "lister/preferences/code_tables.h"
#include "lister/pictures/picture_slots.h"
#include "lister/preferences/lister_preferences.h"
#include "platform/db/database.h"
#include "platform/db/record.h"
#include "submit/listing_rules.h"
#include "submit/request_text.h"
#include "submit/row_uuid.h"

#include <QDateTime>
#include <QTimeZone>
#include <span>

namespace gavelry::submit {

namespace {

using lister::Box;
using lister::Check;
using lister::List;
using lister::Option;

// The Lister's preference controls over a snapshot, so that the account's
// row is read into it by the same rules that show it on the page.
class SnapshotControls : public lister::PreferenceControls {
public:
    // Holds only a reference, so the snapshot must outlive the controls.
    explicit SnapshotControls(ListingEditorSnapshot& s) : s_(s) {}

    bool ticked(Check array, int element) const override { return at(checks(array), element); }
    void set_ticked(Check array, int element, bool ticked) override { set(checks(array), element, ticked); }
    // A snapshot has no disabled state: every check reads as enabled and enabling calls are
    // ignored.
    bool check_enabled(Check, int) const override { return true; }
    void set_check_enabled(Check, int, bool) override {}
    bool chosen(Option array, int element) const override { return at(options(array), element); }
    void choose(Option array, int element) override
    {
        std::span<bool> group = options(array);
        // An option group acts as radio buttons: the chosen element becomes true and every other
        // false, so an element out of range clears the whole group.
        for (std::size_t i = 0; i < group.size(); ++i)
            group[i] = int(i) == element;
    }
    void turn_off(Option array, int element) override { set(options(array), element, false); }
    // The const_cast only lets the shared mutable accessor be used for reading.
    QString list_text(List list) const override { return const_cast<SnapshotControls*>(this)->list(list); }
    void show_list_text(List list, const QString& text) override { this->list(list) = text; }
    // List selection, images and schedule enabling have no place in the snapshot; the schedule is
    // set directly by book_listing.
    void select_list_entry(List, int) override {}
    QString text(Box box) const override { return const_cast<SnapshotControls*>(this)->box(box); }
    void set_text(Box box, const QString& text) override { this->box(box) = text; }
    void set_counter_image_shown(int, bool) override {}
    void set_instant_purchase_enabled(bool) override {}
    void set_schedule_enabled(bool) override {}
    void set_schedule_start(const QDateTime&) override {}

private:
    static bool at(std::span<const bool> group, int element)
    {
        // A negative or out-of-range element reads as false, and set() ignores it.
        return element >= 0 && std::size_t(element) < group.size() && group[std::size_t(element)];
    }
    static void set(std::span<bool> group, int element, bool on)
    {
        if (element >= 0 && std::size_t(element) < group.size())
            group[std::size_t(element)] = on;
    }
    std::span<bool> checks(Check array) const
    {
        switch (array) {
        case Check::payby_chk: return s_.payby;
        case Check::payshipping_chk: return s_.payshipping;
        case Check::other_location_chk: return s_.other_location;
        case Check::display_chk: return s_.display;
        }
        // A value outside the enum gives an empty span, so it reads as false and writes nothing.
        return {};
    }
    std::span<bool> options(Option array) const
    {
        switch (array) {
        case Option::gallery_opt: return s_.gallery;
        case Option::Sell_format_opt: return s_.sell_format;
        case Option::Escrow_opt: return s_.escrow;
        case Option::Ship_destination_opt: return s_.ship_destination;
        case Option::shipping_cost_opt: return s_.shipping_cost;
        case Option::Schedule_opt: return s_.schedule;
        }
        return {};
    }
    QString& list(List list)
    {
        switch (list) {
        case List::list_region_combo: return s_.region;
        case List::country_loc_combo: return s_.site;
        case List::gift_icon_combo: return s_.gift_icon;
        case List::Ipurhase_Sale_tax_loc_combo: return s_.sales_tax_state;
        case List::counter_combo: break;
        }
        // counter_combo, and any value outside the enum, falls through to the counter text.
        return s_.counter;
    }
    QString& box(Box box)
    {
        switch (box) {
        case Box::Ipurhase_S_and_H_txt: return s_.shipping_handling;
        case Box::Ipurhase_Add_ship_txt: return s_.additional_shipping;
        case Box::Ipurhase_sales_tax_txt: return s_.sales_tax_percent;
        case Box::ship_insure_txt: return s_.insurance_fee;
        case Box::Ipurhase_return_policy_txt: return s_.checkout_instructions;
        case Box::paypal_txt: break;
        }
        // paypal_txt, and any value outside the enum, falls through to the PayPal text.
        return s_.paypal;
    }

    ListingEditorSnapshot& s_;
};

QString text_of(const db::Record& row, const char* field)
{
    // A missing field reads as an empty string, the same as a Null field.
    return row.has_field(QLatin1String(field)) ? row.value(QLatin1String(field)).toString() : QString();
}

QVariant value_of(const db::Record& row, const char* field)
{
    // A missing field comes back as Null, so callers treat it like a Null field.
    return row.has_field(QLatin1String(field)) ? row.value(QLatin1String(field)) : QVariant();
}

// A currency field of the row; Null is an empty box.
std::optional<core::Money> row_price(Listing& l, const db::Record& row, const char* field, const QString& caption)
{
    const QVariant v = value_of(row, field);
    // A value that is present goes through stored_price under the caption, and that check decides
    // what is kept.
    return v.isNull() ? std::nullopt : stored_price(l, core::Money::from_db(v), caption);
}

// The setup field a preference box is bound to.
const char* bound_field(Box box)
{
    for (const lister::BoundBox& b : lister::bound_boxes())
        if (b.box == box)
            return b.field;
    return "";
}

// A preference number box's field (a plain number, not ten-thousandths),
// named by the box's caption; Null or blank is an empty box.
std::optional<core::Money> preference_amount(Listing& l, const db::Record& setup, Box box, bool price)
{
    const QString caption = lister::box_caption(box);
    const QVariant v = value_of(setup, bound_field(box));
    // An empty box is not a problem; only text that is not a number adds the caption, e.g. "abc"
    // under the shipping box.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) {
        l.problems << caption;
        return std::nullopt;
    }
    const core::Money held = core::Money::from_double(d);
    // Sales tax is a percentage, not a price, so with price false the value is kept without the
    // price check.
    return price ? stored_price(l, held, caption) : std::optional<core::Money>(held);
}

// The listing's quantity: a whole number from 1.
std::optional<qint64> row_quantity(Listing& l, const db::Record& seller)
{
    bool ok = false;
    const qint64 n = value_of(seller, "quantity").toLongLong(&ok);
    // "abc" fails the parse, "0" fails n < 1, and 3000000000 exceeds the largest int, 2147483647;
    // each adds "Quantity".
    if (!ok || n < 1 || n > 2147483647) {
        l.problems << QStringLiteral("Quantity");
        return std::nullopt;
    }
    return n;
}

}

// Rebuilds the Lister choices a row had when its request was stored, reading them from the stored
// request text.
lister::ListingPreferences stored_lister_choices(const QString& bulk_data, const QString& footer,
                                                 const QString& row_description)
{
    lister::ListingPreferences c;
    if (const auto gmt = request_element(bulk_data, u"ScheduleTime")) {
        QDateTime at = QDateTime::fromString(gmt->trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The stored time is GMT, so it is marked UTC before the change to local time; e.g.
        // 12:30:00 GMT shows as 14:30 in a zone two hours ahead. Text that does not parse leaves
        // scheduled false.
        at.setTimeZone(QTimeZone::utc());
        if (at.isValid()) {
            const QDateTime local = at.toLocalTime();
            c.scheduled = true;
            c.schedule_date = local.date();
            c.schedule_time = local.time().toString(QStringLiteral("HH:mm"));
        }
    }
    if (const auto code = request_element(bulk_data, u"InsuranceOption"))
        c.insurance = lister::text_of(lister::insurance_table, code->trimmed()).value_or(QString());
    // PayPal counts as accepted when the element is present, whatever it holds; a missing address
    // gives an empty string.
    if (request_element(bulk_data, u"PayPalAccepted"))
        c.paypal = request_element_text(bulk_data, u"PayPalEmailAddress").value_or(QString());
    const auto description = request_element_text(bulk_data, u"Description");
    // Requests stored before the footer was read from the description noted
    // it. The footer then may have changed in Setup since: what the request
    // holds past the row's own description was the footer at tagging.
    const auto lines = [](QString text) { return text.remove(QLatin1Char('\r')); };
    // The row's description is escaped the same way as the request text, and carriage returns are
    // removed from both, so CRLF and LF descriptions compare equal.
    const QString row_text = lines(ebayapi::xml_characters(row_description));
    // E.g. a row description "Vase" and a request description "Vase\nThanks" mean a footer was
    // added; an empty row description never counts.
    const bool past_row = description && !row_text.isEmpty() && lines(*description).size() > row_text.size() &&
                          lines(*description).startsWith(row_text);
    // A footer is recognised by the request's own note, by text past the row's description, or by
    // the request ending in the current footer.
    c.footer = notes_description_footer(bulk_data) || past_row ||
               (!footer.isEmpty() && description && description->endsWith(ebayapi::xml_characters(footer)));
    return c;
}

Listing book_listing(const db::Record& seller, const db::Record& account, const lister::ListingPreferences& own)
{
    // Every setup-derived step below is skipped when this merged row is empty.
    const db::Record setup = lister::with_listing_preferences(account, own);
    // The choices, shown as the page would show them, then read by the page's rule.
    ListingEditorSnapshot shown;
    shown.region = QString::fromLatin1(lister::region_start_text);
    shown.site = QString::fromLatin1(lister::site_start_text);
    shown.gift_icon = QString::fromLatin1(lister::gift_icon_start_text);
    shown.sales_tax_state = QString::fromLatin1(lister::sales_tax_start_text);
    shown.counter = QString::fromLatin1(lister::counter_start_text);
    // Start as the page starts: the fixed start texts, and the first shipping-cost option chosen.
    shown.shipping_cost = {true, false};
    if (!setup.is_empty()) {
        SnapshotControls controls(shown);
        lister::ListerPreferences(controls).load_lister_settings(setup);
        shown.checkout_instructions = text_of(setup, bound_field(Box::Ipurhase_return_policy_txt));
        // The box as the Lister held it; a PayPal tick made since shows the
        // account's address, as the Lister shows it on the tick.
        if (shown.payby[0])
            shown.paypal = own.paypal ? *own.paypal : text_of(setup, "UserEmail");
    }
    // The row's own choices override what the setup row loaded; in the schedule group, element 0
    // means unscheduled and element 1 means scheduled.
    shown.payby[11] = own.escrow;
    shown.display[9] = own.picture_services;
    shown.schedule = {!own.scheduled, own.scheduled};
    shown.schedule_date = own.schedule_date;
    shown.schedule_time = own.schedule_time;
    shown.insurance = own.insurance;

    Listing l;
    // This read also sets costs_specified and sales_tax, which decide the cost amounts further
    // down.
    read_listing_choices(shown, l);
    l.title = text_of(seller, "Title");
    // A blank title is a problem, but the title is kept as written, untrimmed.
    if (l.title.trimmed().isEmpty())
        l.problems << QStringLiteral("Title");
    l.category = text_of(seller, "category_no").trimmed();
    l.category2 = second_category(text_of(seller, "category_no2"));
    l.description = text_of(seller, "Description1");
    // The footer is added only when this row chose one and there is a setup row to take it from.
    if (own.footer && !setup.is_empty())
        l.description += text_of(setup, "description_footer");
    l.subtitle = text_of(seller, "subtitle");
    if (!setup.is_empty())
        l.location = text_of(setup, "Location");
    const QVariant picurl = value_of(seller, "picurl");
    if (!picurl.isNull())
        l.picurl = picurl.toString();
    // picurl stays unset for a Null field, while gallery_url is then empty.
    l.gallery_url = picurl.toString().trimmed();
    // A cleared slot holds a blank.
    for (std::size_t slot = 0; slot < l.picture_slots.size(); ++slot)
        l.picture_slots[slot] = value_of(seller, lister::slot_field(int(slot)).toLatin1().constData()).toString().trimmed();
    // A row without a duration lists for the one it shows.
    if (const auto duration = core::row_listing_duration(value_of(seller, "Length")))
        l.duration = *duration;
    else
        l.problems << listing_duration_caption;

    l.quantity = row_quantity(l, seller);
    // A Null starting bid is a problem, whereas a Null reserve or Buy It Now price just leaves
    // that price out.
    if (value_of(seller, "Minbid").isNull())
        l.problems << QStringLiteral("Starting Bid");
    else
        l.minimum_bid = row_price(l, seller, "Minbid", QStringLiteral("Starting Bid"));
    l.reserve = row_price(l, seller, "Reserve", QStringLiteral("Reserve Price"));
    l.buy_it_now = row_price(l, seller, "buyitnow", QStringLiteral("Buy It Now Price"));
    // A Buy It Now price of zero or less is dropped as if none were given.
    if (l.buy_it_now && !(*l.buy_it_now > core::Money()))
        l.buy_it_now.reset();
    // Shipping amounts come from the setup boxes only when the choices specify costs; insurance
    // needs a charged insurance choice, and sales tax needs sales tax chosen.
    if (l.costs_specified.value_or(false) && !setup.is_empty()) {
        l.shipping_handling = preference_amount(l, setup, Box::Ipurhase_S_and_H_txt, true);
        l.additional_shipping = preference_amount(l, setup, Box::Ipurhase_Add_ship_txt, true);
        if (insurance_charged(shown.insurance))
            l.insurance_fee = preference_amount(l, setup, Box::ship_insure_txt, true);
        if (l.sales_tax)
            l.sales_tax_percent = preference_amount(l, setup, Box::Ipurhase_sales_tax_txt, false);
    }
    // The listing-wide refusals run last, once every field above is set.
    l.problems << listing_refusals(l);
    return l;
}

BulkItemData bulk_request_from_book(const db::Record& seller, const db::Record& setup, const lister::ListingPreferences& own,
                                    const UuidSource& make_uuid)
{
    return create_bulk_item_data(book_listing(seller, setup, own), make_uuid);
}

Listing listing_for_row(const db::Record& seller, const db::Record& setup)
{
    // Choices the row has kept take precedence; otherwise they are rebuilt from the stored
    // request, checking for the current footer.
    if (const auto kept = lister::read_stored_preferences(value_of(seller, "listing_prefs")))
        return book_listing(seller, setup, *kept);
    const QString footer = setup.is_empty() ? QString() : text_of(setup, "description_footer");
    const QString bulk_data = text_of(seller, "Bulk_data");
    return book_listing(seller, setup, stored_lister_choices(bulk_data, footer, text_of(seller, "Description1")));
}

BulkItemData tag_request(db::Database& db, qint64 rowid, const QString& userid, const lister::ListingPreferences& kept)
{
    // The row's one UUID, which every road sends until eBay's answer is recorded.
    const QString uuid = row_uuid(db, rowid, RowSend::listing);
    // Every UUID this request needs comes from the row's one UUID.
    BulkItemData data = bulk_request_from_book(book_seller_row(db, rowid), book_setup_row(db, userid), kept, uuid_source(uuid));
    // The choices are stored with the request data so that they travel with it.
    data.preferences = lister::stored_preferences(kept);
    return data;
}

db::Record book_seller_row(db::Database& db, qint64 rowid)
{
    const auto rows = db.rows(QStringLiteral("SELECT * FROM seller WHERE rowid = ?"), {rowid});
    // A missing row gives an empty Record, so book_listing reports Title, Quantity and Starting
    // Bid among its problems.
    return rows.empty() ? db::Record() : rows.front();
}

db::Record book_setup_row(db::Database& db, const QString& userid)
{
    const auto rows = db.rows(QStringLiteral("SELECT * FROM setup WHERE Userid = ?"), {userid});
    // When no account row matches, an empty Record is passed on in place of the setup row.
    return rows.empty() ? db::Record() : rows.front();
}


}
