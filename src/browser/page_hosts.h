#pragma once

#include <QString>

namespace gavelry::core {
class SettingsStore;
}

namespace gavelry::browser {

// The web hosts of the pages the browser opens, each a scheme and host
// ("https://www.ebay.com", no trailing slash), read from the settings so
// that tests and odd set-ups can point them elsewhere. A value given without
// a scheme is taken as https.
struct PageHosts {
    QString search;
    QString myebay;
    QString announcements;
    QString signin;
    QString sandbox_signin;
    QString item;
    QString sandbox_item;
    QString yahoo_item;
    QString sold_item;
    QString paypal;
    // The program maker's web site; ours to choose, so empty until set.
    QString maker_site;
    // The whole address of the accept page eBay returns to after sign-in
    // (scheme, host and path); empty until set.
    QString accept_page;

    static PageHosts from_settings(const core::SettingsStore& settings);
};

// Settings section of the hosts, and the keys the user fills for ours.
inline constexpr char hosts_section[] = "Browser";
inline constexpr char maker_site_key[] = "maker_site";
inline constexpr char accept_page_key[] = "accept_page";

}
