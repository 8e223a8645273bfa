#pragma once

#include <QString>

namespace gavelry::lister {

// The shipping service list's entry typed exactly, letter for letter.
bool is_shipping_service(const QString& text);

// Whether a service is one of the site's own: its entries carry the site's
// prefix ("FR_", "UK_"); the United States' have none, and a site without
// services of its own (Japan) takes those.
bool service_of_site(const QString& service, const QString& site_text);

// What a listing of the site starts at: the first of the site's own
// services in the list's order; "UPSGround" for the United States' (today's
// start of every listing).
QString first_shipping_service(const QString& site_text);

// The service a listing shows once its site is `site_text`: the one chosen
// last when it belongs to that site, else the site's first.
QString shipping_service_for_site(const QString& chosen, const QString& site_text);

}
