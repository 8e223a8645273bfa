/*
 * Builds the browser's page addresses by joining host strings from PageHosts to fixed paths and
 * percent-encoding user values. It also judges addresses before they are used or listed.
 * is_secure_or_loopback gates the account server, is_empty_address recognises a browser's blank
 * start, and history_address strips secret-looking parts before an address enters the address box.
 */
#include "browser/page_addresses.h"

#include <QUrl>
#include <QUrlQuery>

#include <arpa/inet.h>

namespace gavelry::browser {

namespace {

QString encoded(const QString& value)
{
    // QUrl::toPercentEncoding leaves only unreserved characters as they are; for example, "a b&c"
    // becomes "a%20b%26c", so a value cannot add a parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}

QString ru_name(const QString& app_id)
{
    return QStringLiteral("Tesselon-") + app_id + QStringLiteral("-gavelry");
}

QString search_page_address(const PageHosts& hosts)
{
    return hosts.search + QStringLiteral("/ws/search/AdvSearch?");
}

QString myebay_page_address(const PageHosts& hosts, const QString& userid)
{
    // The old address also carried "&pass=" and the password: eBay
    // asks for it on its own page instead.
    return hosts.myebay + QStringLiteral("/aw-cgi/eBayISAPI.dll?MyEbay&first=Y&userid=") + encoded(userid) +
           QStringLiteral("&dayssince=2&sellerSort=3&bidderSort=3&watchSort=3");
}

std::optional<QString> account_page_address(const QString& servername_fees, const QString& userid)
{
    const QString server = servername_fees.trimmed();
    if (!is_secure_or_loopback(server))
        return std::nullopt;
    return server + QStringLiteral("ebayISAPI.dll?ViewAccount&userid=") + encoded(userid) +
           QStringLiteral("&acctpagetype=0&daysback=-1&startmonth=&startday=&startyear=&endmonth=&endday=&endyear=&pagination=0");
}

QString system_status_page_address(const PageHosts& hosts)
{
    return hosts.announcements + QStringLiteral("/aw/announce.shtml");
}

std::optional<QString> support_forum_address(const PageHosts& hosts)
{
    if (hosts.maker_site.isEmpty())
        return std::nullopt;
    return hosts.maker_site + QStringLiteral("/cgi-bin/ultimatebb.cgi");
}

std::optional<QString> announcements_forum_address(const PageHosts& hosts)
{
    if (hosts.maker_site.isEmpty())
        return std::nullopt;
    return hosts.maker_site + QStringLiteral("/cgi-bin/ultimatebb.cgi?ubb=forum&f=1");
}

QString paypal_home_address(const PageHosts& hosts)
{
    return hosts.paypal + QStringLiteral("/cgi-bin/webscr?cmd=_home");
}

QString signin_page_address(const PageHosts& hosts, bool production, const QString& app_id)
{
    // The two sign-in pages spell the command differently; eBay's pages do.
    if (production)
        return hosts.signin + QStringLiteral("/ws/eBayISAPI.dll?SignIn&runame=") + encoded(ru_name(app_id)) +
               QStringLiteral("&ruparams=");
    return hosts.sandbox_signin + QStringLiteral("/aw-cgi/eBayISAPI.dll?signin&runame=") + encoded(ru_name(app_id)) +
           QStringLiteral("&ruparams=");
}

std::optional<QString> item_page_address(const PageHosts& hosts, const QString& site, bool production, const QString& item)
{
    // Site names compare exactly, letter case included.
    if (site == QLatin1String("eBay")) {
        // production picks the main item host, and otherwise the sandbox host, each with its own
        // path.
        if (production)
            return hosts.item + QStringLiteral("/aw-cgi/eBayISAPI.dll?ViewItem&item=") + encoded(item);
        return hosts.sandbox_item + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=") + encoded(item);
    }
    if (site == QLatin1String("Yahoo"))
        return hosts.yahoo_item + QStringLiteral("/auction/") + encoded(item);
    if (site == QLatin1String("Sold"))
        return hosts.sold_item + QStringLiteral("/au/auction/") + encoded(item);
    return std::nullopt;
}

namespace {

// 127.0.0.0/8, ::1 or ::ffff:127.x.y.z, written as numbers. (Without Qt
// Network, whose libraries would be loaded at every start for this alone.)
bool is_loopback_literal(const QString& host)
{
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

}

bool is_secure_or_loopback(const QString& address)
{
    // StrictMode rejects malformed text instead of repairing it, and an address with no host, such
    // as a relative path, fails.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    return is_loopback_literal(url.host());
}

bool is_empty_address(const QString& address)
{
    const QString a = address.trimmed();
    return a.isEmpty() || a == QLatin1String("http:///") || a == QLatin1String("about:blank");
}

namespace {

bool names_a_secret(const QString& name)
{
    // Matching is by substring after lowercasing, so "ebaytkn" and "Password" match, as does any
    // name containing one of these words; "pwd" must match the whole name.
    const QString n = name.toLower();
    return n.contains(QLatin1String("tkn")) || n.contains(QLatin1String("token")) || n.contains(QLatin1String("pass")) ||
           n == QLatin1String("pwd") || n.contains(QLatin1String("secret")) || n.contains(QLatin1String("sessid"));
}

// "a=1&b=2" style text: does any of its names, or a bare word in it, name a secret?
bool carries_secret(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QUrlQuery query(text);
    // Names are decoded after splitting, so an encoded name such as "pa%73s" is still caught. Only
    // names are checked, never values.
    for (const auto& item : query.queryItems(QUrl::FullyEncoded)) {
        if (names_a_secret(QUrl::fromPercentEncoding(item.first.toUtf8())))
            return true;
    }
    return false;
}

}

QString history_address(const QString& address)
{
    QUrl url(address);
    // Text that QUrl cannot parse is either kept whole or dropped whole, since its parts cannot be
    // cut apart.
    if (!url.isValid())
        return carries_secret(address) ? QString() : address;
    bool cut = false;
    if (!url.password().isEmpty()) {
        url.setPassword(QString());
        cut = true;
    }
    if (carries_secret(url.query(QUrl::FullyEncoded))) {
        url.setQuery(QString());
        cut = true;
    }
    if (carries_secret(url.fragment(QUrl::FullyEncoded))) {
        url.setFragment(QString());
        cut = true;
    }
    if (!cut)
        return address;
    return url.toString(QUrl::FullyEncoded);
}

}
