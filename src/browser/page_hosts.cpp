/*
 * Builds a PageHosts from the settings store. A table pairs each host setting key with the member
 * it fills, so one loop reads them all through the same normalisation. The accept page comes
 * separately from the eBay API's return-page host plus a fixed path.
 */
#include "browser/page_hosts.h"

#include <array>

namespace gavelry::browser {

namespace {

struct HostSetting {
    const core::SettingKey* key;
    QString PageHosts::*member;
};

const std::array<HostSetting, 11> host_settings{{
    {&setting::search_host, &PageHosts::search},
    {&setting::myebay_host, &PageHosts::myebay},
    {&setting::announcements_host, &PageHosts::announcements},
    {&setting::signin_host, &PageHosts::signin},
    {&setting::sandbox_signin_host, &PageHosts::sandbox_signin},
    {&setting::item_host, &PageHosts::item},
    {&setting::sandbox_item_host, &PageHosts::sandbox_item},
    {&setting::yahoo_item_host, &PageHosts::yahoo_item},
    {&setting::sold_item_host, &PageHosts::sold_item},
    {&setting::paypal_host, &PageHosts::paypal},
    {&setting::maker_site, &PageHosts::maker_site},
}};

QString normalised_host(QString value)
{
    value = value.trimmed();
    if (value.isEmpty())
        return value;
    if (!value.contains(QLatin1String("://")))
        value.prepend(QLatin1String("https://"));
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

}

PageHosts PageHosts::from_settings(const core::SettingsStore& settings)
{
    PageHosts hosts;
    for (const HostSetting& s : host_settings)
        hosts.*s.member = normalised_host(settings.get(*s.key));
    const QString accept_host = normalised_host(settings.get(setting::return_page_host));
    // With no return-page host the accept page stays empty, and no address can match it.
    if (!accept_host.isEmpty())
        hosts.accept_page = accept_host + QStringLiteral("/~gavelry/ebay/accept.htm");
    return hosts;
}

}
