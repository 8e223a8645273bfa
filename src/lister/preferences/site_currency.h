#pragma once

#include <QString>

namespace gavelry::lister {

// The sign of the currency of a listing site as the site list shows it
// ("United Kingdom" -> "£"), which the listing's amounts show; empty for a
// site without one.
QString site_currency_sign(const QString& site_text);

}
