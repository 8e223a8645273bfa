#pragma once

#include "submit/listing.h"

#include <QString>
#include <QStringList>

namespace gavelry::submit {

// eBay's longest title.
inline constexpr qsizetype longest_title = 80;

// What eBay would refuse of a listing, by the captions the Lister shows, so
// that no road sends it: a title over 80 characters, no primary category,
// a gallery without a picture.
QStringList listing_refusals(const Listing& listing);

// The shipping service sent: one of its list's entries only.
QStringList shipping_service_refusals(const Listing& listing);

// The pictures from files in the slots go with no listing sent here (with
// "Use Ebay Picture Services" off, a picture goes only as a web address):
// what tells the seller so ("These pictures were not sent ...: front.jpg,
// back.jpg."), or empty when none is left out. `empty_slot_picture` is what an empty slot shows.
QString pictures_not_sent(const Listing& listing, const QString& empty_slot_picture);

// The insurance choice decides the cost on every road: only "Optional" and
// "Required" charge one; "Not offered" and "Included in S&H" send none.
bool insurance_charged(const QString& insurance_shown);

// "No Sales Tax" sends no sales tax on any road, whatever the percent box holds.
bool sales_tax_charged(const QString& state_shown);

}
