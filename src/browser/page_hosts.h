#pragma once

#include "core/settings_store.h"

#include <QString>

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
    // The accept page eBay returns to after sign-in, on the maker's server
    // that SetReturnURL registers; empty while that host is not set.
    QString accept_page;

    static PageHosts from_settings(const core::SettingsStore& settings);
};

// The settings of the pages' hosts. eBay's own default to eBay's hosts, all
// https; ours (the maker's site, the accept page) are empty until set.
namespace setting {
inline constexpr core::SettingKey search_host{"Browser", "search_host", core::SettingDefault::Text, "https://www.ebay.com"};
inline constexpr core::SettingKey myebay_host{"Browser", "myebay_host", core::SettingDefault::Text, "https://my.ebay.com"};
inline constexpr core::SettingKey announcements_host{"Browser", "announcements_host", core::SettingDefault::Text, "https://www2.ebay.com"};
inline constexpr core::SettingKey signin_host{"Browser", "signin_host", core::SettingDefault::Text, "https://signin.ebay.com"};
inline constexpr core::SettingKey sandbox_signin_host{"Browser", "sandbox_signin_host", core::SettingDefault::Text,
                                                      "https://signin.sandbox.ebay.com"};
inline constexpr core::SettingKey item_host{"Browser", "item_host", core::SettingDefault::Text, "https://cgi.ebay.com"};
inline constexpr core::SettingKey sandbox_item_host{"Browser", "sandbox_item_host", core::SettingDefault::Text,
                                                    "https://cgi.sandbox.ebay.com"};
inline constexpr core::SettingKey yahoo_item_host{"Browser", "yahoo_item_host", core::SettingDefault::Text,
                                                  "https://page.auctions.yahoo.com"};
inline constexpr core::SettingKey sold_item_host{"Browser", "sold_item_host", core::SettingDefault::Text, "https://au.auctions.yahoo.com"};
inline constexpr core::SettingKey paypal_host{"Browser", "paypal_host", core::SettingDefault::Text, "https://www.paypal.com"};
inline constexpr core::SettingKey maker_site{"Browser", "maker_site"};
// The host of the sign-in accept page: the eBay API's own setting, so the
// page the program registers with eBay and the page it takes tokens from
// cannot differ.
inline constexpr core::SettingKey return_page_host{"eBayAPI", "ReturnPageHost"};
}

}
