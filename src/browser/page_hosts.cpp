#include "browser/page_hosts.h"

#include "core/settings_store.h"

#include <array>

namespace gavelry::browser {

namespace {

struct HostSetting {
    const char* key;
    QString PageHosts::*member;
    const char* default_value;
};

// eBay's own hosts, all https (D2.2).
const std::array<HostSetting, 12> host_settings{{
    {"search_host", &PageHosts::search, "https://www.ebay.com"},
    {"myebay_host", &PageHosts::myebay, "https://my.ebay.com"},
    {"announcements_host", &PageHosts::announcements, "https://www2.ebay.com"},
    {"signin_host", &PageHosts::signin, "https://signin.ebay.com"},
    {"sandbox_signin_host", &PageHosts::sandbox_signin, "https://signin.sandbox.ebay.com"},
    {"item_host", &PageHosts::item, "https://cgi.ebay.com"},
    {"sandbox_item_host", &PageHosts::sandbox_item, "https://cgi.sandbox.ebay.com"},
    {"yahoo_item_host", &PageHosts::yahoo_item, "https://page.auctions.yahoo.com"},
    {"sold_item_host", &PageHosts::sold_item, "https://au.auctions.yahoo.com"},
    {"paypal_host", &PageHosts::paypal, "https://www.paypal.com"},
    {maker_site_key, &PageHosts::maker_site, ""},
    {accept_page_key, &PageHosts::accept_page, ""},
}};

QString normalised_host(QString value, bool keep_path)
{
    value = value.trimmed();
    if (value.isEmpty())
        return value;
    if (!value.contains(QLatin1String("://")))
        value.prepend(QLatin1String("https://"));
    while (!keep_path && value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

}

PageHosts PageHosts::from_settings(const core::SettingsStore& settings)
{
    PageHosts hosts;
    const QString section = QString::fromLatin1(hosts_section);
    for (const HostSetting& s : host_settings) {
        const QString value = settings.get(section, QString::fromLatin1(s.key), QString::fromLatin1(s.default_value));
        hosts.*s.member = normalised_host(value, s.member == &PageHosts::accept_page);
    }
    return hosts;
}

}
