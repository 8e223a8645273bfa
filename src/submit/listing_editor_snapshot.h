#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

class QWidget;

namespace gavelry::submit {

// What the listing builders read of the Lister page, read once, so that a
// request is built from one consistent state of the editor. Texts are kept
// as typed; a check box counts only when fully ticked, an option when on.
struct ListingEditorSnapshot {
    QString title;             // title_txt_2
    QString category;          // category_no_txt_0
    QString category2;         // category_no_txt_1
    QString description;       // Description1_txt_2
    QString subtitle;          // subtitle_txt
    QString location;          // location_txt_1
    QString quantity;          // Quantity_txt_2
    QString minimum_bid;       // Minbid_txt_2
    QString reserve;           // Reserve_txt_2
    QString duration;          // duration_lst_1
    QString buy_it_now;        // buy_it_now_txt
    QString paypal;            // paypal_txt
    QString gallery_url;       // image_loc_txt_2

    QString site;              // country_loc_combo
    QString region;            // list_region_combo
    QString gift_icon;         // gift_icon_combo
    QString counter;           // counter_combo
    QString sales_tax_state;   // Ipurhase_Sale_tax_loc_combo
    QString insurance;         // insurance_opt_combo
    QString shipping_service;  // Shipping_service_combo (the SDK listing's)

    std::array<bool, 12> payby{};           // payby_chk_0 .. 11
    std::array<bool, 10> display{};         // display_chk_0 .. 9 (8 unused)
    std::array<bool, 9> other_location{};   // other_location_chk_0 .. 8
    std::array<bool, 4> payshipping{};      // payshipping_chk_0 .. 3
    std::array<bool, 3> gallery{};          // gallery_opt_0 .. 2
    std::array<bool, 3> sell_format{};      // Sell_format_opt_0 .. 2
    std::array<bool, 3> escrow{};           // Escrow_opt_0 .. 2
    std::array<bool, 3> ship_destination{}; // Ship_destination_opt_0 .. 2
    std::array<bool, 2> shipping_cost{};    // shipping_cost_opt_0, 1
    std::array<bool, 2> schedule{};         // Schedule_opt_0, 1

    QDate schedule_date;       // ctDate1
    QString schedule_time;     // ctDEdit1_5, "HH:MM"

    QString shipping_handling; // Ipurhase_S_and_H_txt
    QString additional_shipping; // Ipurhase_Add_ship_txt
    QString insurance_fee;     // ship_insure_txt
    QString sales_tax_percent; // Ipurhase_sales_tax_txt
    QString checkout_instructions; // Ipurhase_return_policy_txt

    // The account's description_footer when footerdescription_chk is ticked
    // (Null reads as empty), and the seller row's picurl (nullopt for Null,
    // kept apart from empty).
    QString description_footer;
    std::optional<QString> picurl;

    // The file each picture slot PicBuf1_0 .. 5 shows (empty: none).
    std::array<QString, 6> picture_slots{};

    // Controls the page did not have, by name: nothing can be built from a
    // page that lacks them.
    QStringList missing_controls;
};

// Gift Wrap, Express Shipping or Ship to Gift Recipient is ticked. eBay's
// item at our compatibility level has no element for them: no road sends
// them, and the user is told so.
inline bool gift_services_ticked(const std::array<bool, 10>& display)
{
    return display[5] || display[6] || display[7];
}
inline const QString gift_services_not_sent = QStringLiteral("Gift services are not offered by eBay and were not sent.");

// A picture address eBay can fetch: http or https. A bare local file name
// (no web image location set) is none.
inline bool web_address(const QString& address)
{
    const QString a = address.trimmed();
    return a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) || a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The second category as sent: a 0 there (Duplicate writes it for none) is
// no category, and is sent on no road.
inline QString second_category(const QString& typed)
{
    const QString id = typed.trimmed();
    bool number = false;
    return id.toLongLong(&number) == 0 && number ? QString() : id;
}

// The problem of a gallery choice without a picture address: eBay shows a
// gallery only with a picture.
inline const QString gallery_needs_picture = QStringLiteral("Picture URL (a gallery listing needs a picture)");

// The problem of a duration the list does not offer, named by the Lister's caption.
inline const QString listing_duration_caption = QStringLiteral("Duration (days)");

// Reads the page's controls by object name; `description_footer` is the
// account's footer, used only when the page's footer box is ticked.
ListingEditorSnapshot read_listing_editor(const QWidget& page, const QVariant& description_footer,
                                          const QVariant& picurl);

}
