#pragma once

#include "core/money.h"
#include "submit/listing_codes.h"
#include "submit/listing_editor_snapshot.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace gavelry::submit {

// One listing as every road reads it: the row's fields as amounts and codes,
// with the preferences it goes with. It is read once, from what the Lister
// shows or from the book, and Validate/Post, tagging, the bulk run and the
// older road build their requests from it without reading text again.
struct Listing {
    enum class Format { auction, fixed_price, store };
    enum class Gallery { none, plain, featured };
    enum class Escrow { by_buyer, by_seller, none };
    enum class ShipTo { site_only, worldwide, site_and_regions };

    // The row.
    QString title;
    QString category;                       // blanks dropped; empty: none chosen
    QString category2;                      // empty: none (a 0 is none)
    QString description;                    // with the account's footer when ticked
    QString subtitle;
    QString location;
    std::optional<qint64> quantity;         // from 1
    std::optional<core::Money> minimum_bid;
    std::optional<core::Money> reserve;     // empty box: none; a 0 typed is sent
    std::optional<core::Money> buy_it_now;  // above 0 only
    QString duration;                       // as the book keeps it ("7", "GTC"); empty: none
    std::optional<QString> picurl;          // the row's picurl; nullopt for Null
    QString gallery_url;                    // blanks dropped
    std::array<QString, 6> picture_slots{}; // the file each picture slot shows

    // Its preferences.
    std::optional<ListingSite> site;
    std::array<bool, 12> payby{};           // PayPal .. Escrow, as the Lister's boxes
    QString paypal;                         // the PayPal address, when PayPal is ticked
    std::array<bool, 10> display{};         // upgrades and services
    std::optional<Format> format;
    Gallery gallery = Gallery::none;
    Escrow escrow = Escrow::none;
    ShipTo ship_to = ShipTo::site_only;
    std::array<bool, 9> regions{};          // ship-to regions with site_and_regions
    std::optional<CounterCodes> counter;
    QString gift_icon;                      // code; empty: none
    QString region;                         // code; empty: none
    std::array<bool, 4> payshipping{};
    std::optional<QDateTime> schedule;      // UTC; nullopt: starts when submitted
    // Shipping costs: nullopt when neither choice is on, false for "not
    // specified", true for the costs below.
    std::optional<bool> costs_specified;
    std::optional<core::Money> shipping_handling;
    std::optional<core::Money> additional_shipping;
    QString insurance;                      // InsuranceOption code; empty: none
    std::optional<core::Money> insurance_fee; // only with a choice that charges it
    bool sales_tax = false;                 // a state that charges it is chosen
    QString sales_tax_state;                // code; "" for none specified
    std::optional<core::Money> sales_tax_percent;
    QString checkout_instructions;          // empty when blank
    QString shipping_service;               // as the list holds it

    // Captions of the boxes the listing could not be read from, and of what
    // eBay would refuse; with any, nothing may be sent.
    QStringList problems;
};

// The listing the Lister shows, its boxes read once in the user's locale.
Listing read_listing(const ListingEditorSnapshot& shown, const QLocale& locale);

// The choices of the Lister's controls (ticks, options and lists) as codes;
// amounts and typed boxes are left to the caller.
void read_listing_choices(const ListingEditorSnapshot& shown, Listing& listing);

// A stored amount as an amount box takes it (whole cents, not below 0);
// nullopt, with `caption` added to the listing's problems, for any other.
std::optional<core::Money> stored_price(Listing& listing, const core::Money& held, const QString& caption);

}
