/*
 * Moves an account's lister preferences between its setup row and the preference page's controls.
 * load_lister_settings decodes the row's token lists, "y" flags and codes into options, checks and
 * lists. show_bound_boxes fills the five bound boxes and remembers what each number box showed,
 * with the value behind it. preference_values checks the bound boxes first, then builds the
 * ordered field list from the controls. The free functions parse amount texts, explain why one is
 * refused, and reformat them, all under a locale and currency sign.
 */
#include "lister/preferences/lister_preferences.h"

#include "core/typed_numbers.h"
#include "lister/preferences/code_tables.h"
#include "lister/preferences/new_listing.h"
#include "lister/preferences/site_currency.h"
#include "platform/db/record.h"

namespace gavelry::lister {

namespace {

// A flag counts as set only when it is exactly "y".
bool flag(const db::Record& row, const char* field)
{
    const QVariant& v = row.value(QLatin1String(field));
    return !v.isNull() && v.toString() == QLatin1String("y");
}

// Exact text of a field; nothing for Null, which equals nothing.
std::optional<QString> exact(const db::Record& row, const char* field)
{
    const QVariant& v = row.value(QLatin1String(field));
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

// Token presence: a case-sensitive substring of the list.
bool present(const std::optional<QString>& list, const char* token)
{
    // Matching is on substrings, not whole tokens, so a token sitting inside a longer one also
    // counts; a Null list (nullopt) holds no token.
    return list && list->contains(QLatin1String(token), Qt::CaseSensitive);
}

// Reads a field as an integer only when its trimmed text is a number with no fraction: "3" and "
// 3.0 " give 3, while "3.5" or an empty text give nothing.
std::optional<qint64> whole_number(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

QString yn(bool set)
{
    return set ? QStringLiteral("y") : QStringLiteral("n");
}

// Tokens joined by commas, no comma after the last.
class TokenList {
public:
    void add(const char* token) { tokens_ << QString::fromLatin1(token); }
    // No token is the empty text, never Null.
    QString text() const { return tokens_.isEmpty() ? QStringLiteral("") : tokens_.join(QLatin1Char(',')); }

private:
    QStringList tokens_;
};

// A text form is shown as stored. A numeric, non-Null money value is shown in the currency form of
// `sign`, or of the locale when `sign` is empty. Percents, plain numbers and a money value that is
// Null or no number go through core::number_text.
QString shown_text(const QVariant& v, BoxForm form, const QLocale& locale, const QString& sign)
{
    if (form == BoxForm::text)
        return v.toString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (form == BoxForm::money && ok && !v.isNull()) {
        const core::Money amount = core::Money::from_double(d);
        return sign.isEmpty() ? amount.to_currency_string(locale) : amount.to_currency_string(locale, sign);
    }
    return core::number_text(v, locale);
}

} // namespace

const std::vector<BoundBox>& bound_boxes()
{
    // Built once, on the first call. preference_values checks the boxes in this order, so the box
    // it names as refused is the earliest failing one in this list.
    static const std::vector<BoundBox> boxes{
        {Box::Ipurhase_S_and_H_txt, "shipfee", BoxForm::money},
        {Box::Ipurhase_Add_ship_txt, "exshipfee", BoxForm::money},
        {Box::Ipurhase_sales_tax_txt, "taxrate", BoxForm::percent},
        {Box::ship_insure_txt, "insurancefee", BoxForm::money},
        {Box::Ipurhase_return_policy_txt, "returnpolicy", BoxForm::text},
    };
    return boxes;
}

QString box_caption(Box box)
{
    switch (box) {
    case Box::Ipurhase_S_and_H_txt:
        return QStringLiteral("Shipping and Handling");
    case Box::Ipurhase_Add_ship_txt:
        return QStringLiteral("Additional Shipping");
    case Box::Ipurhase_sales_tax_txt:
        return QStringLiteral("Sales Tax");
    case Box::ship_insure_txt:
        return QStringLiteral("Shipping Insurance Cost");
    case Box::Ipurhase_return_policy_txt:
        return QStringLiteral("Payment instructions and return policy");
    case Box::paypal_txt:
        break;
    }
    return {};
}

std::optional<QVariant> number_box_value(const QString& text, const QLocale& locale, BoxForm form, const QString& sign)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    // Percent boxes parse as a rate without the currency sign; number boxes parse as a plain
    // locale amount.
    const auto value = form == BoxForm::money     ? core::typed_money(text, locale, core::MoneyBox::price, sign)
                       : form == BoxForm::percent ? core::typed_money(text, locale, core::MoneyBox::rate)
                                                  : core::typed_amount(text, locale);
    if (!value)
        return std::nullopt;
    return QVariant(value->to_double());
}

QString money_box_beyond(const QString& text, const QLocale& locale, BoxForm form, const QString& sign)
{
    if (form == BoxForm::percent)
        return core::money_beyond(text, locale, core::MoneyBox::rate);
    return form == BoxForm::money ? core::money_beyond(text, locale, core::MoneyBox::price, sign) : QString();
}

QString left_amount_text(const QString& text, const QLocale& locale, const QString& sign, const std::optional<QString>& shown_sign)
{
    const auto value = number_box_value(text, locale, BoxForm::money, shown_sign.value_or(sign));
    if (!value || value->isNull())
        return text;
    // A text the currency form would round stays as typed, so the save writes it.
    const QString shown = shown_text(*value, BoxForm::money, locale, sign);
    // The currency form is used only when reading it back with `sign` gives the same value, so a
    // box never shows a text that would save as another amount.
    return number_box_value(shown, locale, BoxForm::money, sign) == value ? shown : text;
}

QString ListerPreferences::money_sign() const
{
    return site_currency_sign(c_.list_text(List::country_loc_combo));
}

void ListerPreferences::show_bound_boxes(const db::Record& row, const QLocale& locale)
{
    for (const BoundBox& b : bound_boxes()) {
        const QVariant& v = row.value(QLatin1String(b.field));
        // money_sign() reads the country list at this moment, so the currency form follows the
        // site the page shows when this runs; load_lister_settings sets that list.
        const QString text = shown_text(v, b.form, locale, money_sign());
        c_.set_text(b.box, text);
        // Only number boxes are remembered. preference_values reuses the stored value while the
        // box still shows exactly this text.
        if (b.form != BoxForm::text)
            shown_[b.box] = {text, v};
    }
}

void ListerPreferences::load_lister_settings(const db::Record& row)
{
    // Gallery: false chooses "Don't include", true "Include", then "y" features it.
    const QVariant& gallery = row.value(QStringLiteral("galleryitem"));
    // A Null galleryitem leaves the gallery option as it was; any nonzero number chooses option 1.
    if (!gallery.isNull())
        c_.choose(Option::gallery_opt, gallery.toLongLong() != 0 ? 1 : 0);
    if (flag(row, "galleryfeatured"))
        c_.choose(Option::gallery_opt, 2);

    // The row's value is compared as a whole number with each table code read as an integer. The
    // first equal code chooses the option at its position; a value that is not an integer chooses
    // nothing.
    if (const auto format = whole_number(row.value(QStringLiteral("sell_format"))))
        for (int i = 0; i < int(sell_format_codes.size()); ++i)
            if (*format == QString::fromLatin1(sell_format_codes[std::size_t(i)]).toLongLong()) {
                c_.choose(Option::Sell_format_opt, i);
                break;
            }

    if (const auto code = exact(row, "listregionally"))
        if (const auto text = text_of(region_table, *code))
            c_.show_list_text(List::list_region_combo, *text);

    // Unlike the other lists, the country list is set whatever the row holds, through
    // account_site_text.
    c_.show_list_text(List::country_loc_combo, account_site_text(row.value(QStringLiteral("countrylocation"))));

    const auto payoption = exact(row, "payoption");
    // Each non-escrow payment check is set either way, so a box whose token is absent is cleared.
    // The escrow option is chosen once: "Escrow" gives 0, otherwise "escrow_seller" gives 1,
    // otherwise 2.
    for (const PaymentToken& p : payment_tokens)
        if (!p.escrow_option)
            c_.set_ticked(Check::payby_chk, p.element, present(payoption, p.token));
        else if (p.element == 1) // both escrow tokens seen: choose once
            c_.choose(Option::Escrow_opt, present(payoption, "Escrow") ? 0 : present(payoption, "escrow_seller") ? 1 : 2);

    const auto shippay = exact(row, "shippay");
    // All four boxes are cleared first so no tick from an earlier row survives. Box 3 lies outside
    // the three boxes payshipping_chk_Click reduces to one, so it can stay ticked beside the
    // lowest of 0 to 2.
    for (int i = 0; i < 4; ++i)
        c_.set_ticked(Check::payshipping_chk, i, false);
    // Ticked highest first, so the box rule leaves the lowest of them.
    for (const int i : {2, 1, 0, 3})
        if (present(shippay, shippay_tokens[std::size_t(i)]))
            c_.set_ticked(Check::payshipping_chk, i, true);

    const auto shipto = exact(row, "shipto");
    // Every destination option is turned off and every region unticked first, so a shipto holding
    // none of the tokens leaves nothing chosen.
    for (int i = 0; i < 3; ++i)
        c_.turn_off(Option::Ship_destination_opt, i);
    for (int i = 0; i < int(shipregion_tokens.size()); ++i)
        c_.set_ticked(Check::other_location_chk, i, false);
    if (present(shipto, "home"))
        c_.choose(Option::Ship_destination_opt, 0);
    if (present(shipto, "intl"))
        c_.choose(Option::Ship_destination_opt, 1);
    if (present(shipto, "Homeplusregions")) {
        // Chosen first: the choice enables the region boxes.
        c_.choose(Option::Ship_destination_opt, 2);
        const auto regions = exact(row, "shipregion");
        for (int i = 0; i < int(shipregion_tokens.size()); ++i)
            if (present(regions, shipregion_tokens[std::size_t(i)]))
                c_.set_ticked(Check::other_location_chk, i, true);
    }

    // A blank, or any code the list does not know, is "Counter Style".
    const auto counter = exact(row, "counter_type");
    const auto counter_text = counter ? text_of(counter_table, *counter) : std::nullopt;
    c_.show_list_text(List::counter_combo, counter_text.value_or(QString::fromLatin1(counter_start_text)));

    for (const DisplayFlag& d : display_flags)
        c_.set_ticked(Check::display_chk, d.element, false);
    for (const DisplayFlag& d : display_flags)
        if (flag(row, d.field))
            c_.set_ticked(Check::display_chk, d.element, true);

    if (const auto gift = exact(row, "gifticon"))
        if (const auto text = text_of(gift_icon_table, *gift))
            c_.show_list_text(List::gift_icon_combo, *text);

    if (const auto state = exact(row, "taxstate"))
        if (const auto text = text_of(sales_tax_table, *state))
            c_.show_list_text(List::Ipurhase_Sale_tax_loc_combo, *text);

    // The option's change raises shipping_cost_opt_Click, which enables Instant Purchase only
    // while option 1 is chosen.
    if (flag(row, "usecheckout"))
        c_.choose(Option::shipping_cost_opt, 1);
    else
        c_.turn_off(Option::shipping_cost_opt, 1);
    c_.set_ticked(Check::payby_chk, 6, flag(row, "ship_cost_in_stax"));
    c_.set_ticked(Check::payby_chk, 7, flag(row, "buyer_edit_total"));
}

PreferenceValues ListerPreferences::preference_values(const QLocale& locale)
{
    PreferenceValues out;
    std::vector<std::pair<QString, QVariant>> bound;
    // Any text counts as given, even a single space. It is read before the loop, so the policy box
    // sees it wherever it stands in the list.
    const bool shipping_given = !c_.text(Box::Ipurhase_S_and_H_txt).isEmpty();
    for (const BoundBox& b : bound_boxes()) {
        const QString text = c_.text(b.box);
        if (b.form != BoxForm::text) {
            const auto shown = shown_.find(b.box);
            // A box still showing exactly the text show_bound_boxes gave it keeps the row's value,
            // so a stored amount with more decimals than the box shows saves unchanged. An emptied
            // or edited box is parsed anew.
            const auto value = shown != shown_.end() && shown->second.first == text && !text.isEmpty()
                                   ? std::optional<QVariant>(shown->second.second)
                                   : number_box_value(text, locale, b.form, money_sign());
            // The first box that fails stops the save: fields stay empty, and the steps below, the
            // region list reset among them, never run.
            if (!value) {
                out.refused_box = box_caption(b.box);
                out.refused_why = money_box_beyond(text, locale, b.form, money_sign());
                return out;
            }
            bound.emplace_back(QLatin1String(b.field), *value);
        } else if (!text.isEmpty()) {
            bound.emplace_back(QLatin1String(b.field), text);
        } else {
            // An empty policy: one blank once a shipping amount is given.
            bound.emplace_back(QLatin1String(b.field), shipping_given ? QVariant(QStringLiteral(" ")) : QVariant());
        }
    }

    auto& f = out.fields;
    auto put = [&f](const char* field, const QVariant& v) { f.emplace_back(QLatin1String(field), v); };

    // galleryitem is a bool, true unless option 0 is chosen; galleryfeatured is "y" only for
    // option 2.
    put("galleryitem", !c_.chosen(Option::gallery_opt, 0));
    put("galleryfeatured", yn(c_.chosen(Option::gallery_opt, 2)));
    for (int i = 0; i < int(sell_format_codes.size()); ++i)
        if (c_.chosen(Option::Sell_format_opt, i)) {
            put("sell_format", QString::fromLatin1(sell_format_codes[std::size_t(i)]));
            break;
        }

    // The text is read before the reset, so the code below is looked up for the text shown before
    // it. A text the table lacks writes no listregionally.
    const QString region = c_.list_text(List::list_region_combo);
    if (region == QLatin1String(region_start_text))
        c_.select_list_entry(List::list_region_combo, 0);
    if (const auto code = code_of(region_table, region))
        put("listregionally", *code);

    if (const auto id = site_id(c_.list_text(List::country_loc_combo)))
        put("countrylocation", *id);

    TokenList pay;
    // Escrow tokens follow which escrow option is chosen, and the other tokens follow their payby
    // check. With none, payoption is the empty text, not Null.
    for (const PaymentToken& p : payment_tokens)
        if (p.escrow_option ? c_.chosen(Option::Escrow_opt, p.element) : c_.ticked(Check::payby_chk, p.element))
            pay.add(p.token);
    put("payoption", pay.text());

    if (const auto state = code_of(sales_tax_table, c_.list_text(List::Ipurhase_Sale_tax_loc_combo)))
        put("taxstate", *state);

    for (auto& b : bound)
        f.push_back(std::move(b));

    TokenList shippay;
    for (int i = 0; i < int(shippay_tokens.size()); ++i)
        if (c_.ticked(Check::payshipping_chk, i))
            shippay.add(shippay_tokens[std::size_t(i)]);
    put("shippay", shippay.text());

    TokenList shipto;
    for (int i = 0; i < int(shipto_tokens.size()); ++i)
        if (c_.chosen(Option::Ship_destination_opt, i))
            shipto.add(shipto_tokens[std::size_t(i)]);
    put("shipto", shipto.text());

    TokenList regions;
    // A region counts only while its box is both ticked and enabled, so regions left ticked while
    // disabled are not saved.
    for (int i = 0; i < int(shipregion_tokens.size()); ++i)
        if (c_.ticked(Check::other_location_chk, i) && c_.check_enabled(Check::other_location_chk, i))
            regions.add(shipregion_tokens[std::size_t(i)]);
    put("shipregion", regions.text());

    for (const DisplayFlag& d : display_flags)
        put(d.field, yn(c_.ticked(Check::display_chk, d.element)));

    if (const auto gift = code_of(gift_icon_table, c_.list_text(List::gift_icon_combo)))
        put("gifticon", *gift);
    if (const auto counter = code_of(counter_table, c_.list_text(List::counter_combo)))
        put("counter_type", *counter);

    put("usecheckout", yn(c_.chosen(Option::shipping_cost_opt, 1)));
    put("ship_cost_in_stax", yn(c_.ticked(Check::payby_chk, 6)));
    put("buyer_edit_total", yn(c_.ticked(Check::payby_chk, 7)));
    return out;
}

}
