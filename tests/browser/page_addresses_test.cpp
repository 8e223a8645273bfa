#include "browser/page_addresses.h"
#include "core/settings_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gavelry::browser;

namespace {

PageHosts default_hosts()
{
    QTemporaryDir dir;
    gavelry::core::SettingsStore settings(dir.path() + "/s.ini");
    return PageHosts::from_settings(settings);
}

struct AddressCase {
    const char* name;
    std::function<std::optional<QString>(const PageHosts&)> build;
    std::optional<QString> expected;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class PageAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(PageAddress, IsBuiltFromTheConfiguredHostWithTheFixedPath)
{
    PageHosts hosts = default_hosts();
    hosts.maker_site = "https://maker.example.org";
    EXPECT_EQ(GetParam().build(hosts), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageAddress,
    ::testing::Values(
        AddressCase{"search", [](const PageHosts& h) { return search_page_address(h); },
                    QString("https://www.ebay.com/ws/search/AdvSearch?")},
        // No password in the address; the id is percent-encoded.
        AddressCase{"myebay", [](const PageHosts& h) { return myebay_page_address(h, "o'brien & co"); },
                    QString("https://my.ebay.com/aw-cgi/eBayISAPI.dll?MyEbay&first=Y&userid=o%27brien%20%26%20co"
                            "&dayssince=2&sellerSort=3&bidderSort=3&watchSort=3")},
        AddressCase{"account", [](const PageHosts&) { return account_page_address("https://cgi3.ebay.com/aw-cgi/", "alice"); },
                    QString("https://cgi3.ebay.com/aw-cgi/ebayISAPI.dll?ViewAccount&userid=alice&acctpagetype=0&daysback=-1"
                            "&startmonth=&startday=&startyear=&endmonth=&endday=&endyear=&pagination=0")},
        AddressCase{"account_plain_http_refused",
                    [](const PageHosts&) { return account_page_address("http://cgi3.ebay.com/aw-cgi/", "alice"); }, std::nullopt},
        AddressCase{"account_bare_host_refused",
                    [](const PageHosts&) { return account_page_address("cgi3.ebay.com/aw-cgi/", "alice"); }, std::nullopt},
        AddressCase{"account_loopback_http",
                    [](const PageHosts&) { return account_page_address("http://127.0.0.1:8080/aw-cgi/", "alice"); },
                    QString("http://127.0.0.1:8080/aw-cgi/ebayISAPI.dll?ViewAccount&userid=alice&acctpagetype=0&daysback=-1"
                            "&startmonth=&startday=&startyear=&endmonth=&endday=&endyear=&pagination=0")},
        AddressCase{"system_status", [](const PageHosts& h) { return system_status_page_address(h); },
                    QString("https://www2.ebay.com/aw/announce.shtml")},
        AddressCase{"support_forum", [](const PageHosts& h) { return support_forum_address(h); },
                    QString("https://maker.example.org/cgi-bin/ultimatebb.cgi")},
        AddressCase{"announcements_forum", [](const PageHosts& h) { return announcements_forum_address(h); },
                    QString("https://maker.example.org/cgi-bin/ultimatebb.cgi?ubb=forum&f=1")},
        AddressCase{"forum_without_maker_site",
                    [](PageHosts h) {
                        h.maker_site.clear();
                        return support_forum_address(h);
                    },
                    std::nullopt},
        AddressCase{"paypal", [](const PageHosts& h) { return paypal_home_address(h); },
                    QString("https://www.paypal.com/cgi-bin/webscr?cmd=_home")},
        AddressCase{"signin_production", [](const PageHosts& h) { return signin_page_address(h, true, "ProdApp123"); },
                    QString("https://signin.ebay.com/ws/eBayISAPI.dll?SignIn&runame=Tesselon-ProdApp123-gavelry&ruparams=")},
        AddressCase{"signin_sandbox", [](const PageHosts& h) { return signin_page_address(h, false, "SandApp456"); },
                    QString("https://signin.sandbox.ebay.com/aw-cgi/eBayISAPI.dll?signin&runame=Tesselon-SandApp456-gavelry&ruparams=")},
        AddressCase{"item_ebay", [](const PageHosts& h) { return item_page_address(h, "eBay", true, "1234"); },
                    QString("https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=1234")},
        AddressCase{"item_ebay_sandbox", [](const PageHosts& h) { return item_page_address(h, "eBay", false, "1234"); },
                    QString("https://cgi.sandbox.ebay.com/ws/eBayISAPI.dll?ViewItem&item=1234")},
        AddressCase{"item_yahoo", [](const PageHosts& h) { return item_page_address(h, "Yahoo", true, "99"); },
                    QString("https://page.auctions.yahoo.com/auction/99")},
        AddressCase{"item_sold", [](const PageHosts& h) { return item_page_address(h, "Sold", true, "99"); },
                    QString("https://au.auctions.yahoo.com/au/auction/99")},
        AddressCase{"item_empty_ends_in_prefix", [](const PageHosts& h) { return item_page_address(h, "eBay", true, ""); },
                    QString("https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=")},
        AddressCase{"item_number_encoded", [](const PageHosts& h) { return item_page_address(h, "eBay", true, "12&x=1"); },
                    QString("https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=12%26x%3D1")},
        // Site names compare exactly.
        AddressCase{"item_site_other_case", [](const PageHosts& h) { return item_page_address(h, "ebay", true, "1"); }, std::nullopt},
        AddressCase{"item_unknown_site", [](const PageHosts& h) { return item_page_address(h, "Amazon", true, "1"); }, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageHosts, ComeFromTheSettingsWithHttpsForAHostGivenBare)
{
    QTemporaryDir dir;
    gavelry::core::SettingsStore settings(dir.path() + "/s.ini");
    settings.set("Browser", "item_host", "http://127.0.0.1:4321/");
    settings.set("Browser", "search_host", " search.example.com ");
    settings.set("Browser", "maker_site", "maker.example.org");
    settings.set("eBayAPI", "ReturnPageHost", "secure.maker.example.org");

    const PageHosts hosts = PageHosts::from_settings(settings);

    EXPECT_EQ(hosts.item, "http://127.0.0.1:4321");
    EXPECT_EQ(hosts.search, "https://search.example.com");
    EXPECT_EQ(hosts.maker_site, "https://maker.example.org");
    EXPECT_EQ(hosts.accept_page, "https://secure.maker.example.org/~gavelry/ebay/accept.htm");
    EXPECT_EQ(hosts.myebay, "https://my.ebay.com");
}

TEST(PageHosts, OurOwnSiteAndAcceptPageStayEmptyUntilSet)
{
    const PageHosts hosts = default_hosts();
    EXPECT_TRUE(hosts.maker_site.isEmpty());
    EXPECT_TRUE(hosts.accept_page.isEmpty());
}

struct HistoryCase {
    const char* name;
    const char* address;
    const char* listed;
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class HistoryAddress : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryAddress, NeverListsATokenOrPassword)
{
    EXPECT_EQ(history_address(GetParam().address), QString(GetParam().listed));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HistoryAddress,
    ::testing::Values(
        HistoryCase{"plain_page_kept", "https://www.ebay.com/ws/search/AdvSearch?", "https://www.ebay.com/ws/search/AdvSearch?"},
        HistoryCase{"item_query_kept", "https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=1234",
                    "https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=1234"},
        HistoryCase{"accept_page_token_cut",
                    "https://www.example.net/~gavelry/ebay/accept.htm?ebaytkn=AgAAAA%2BxYz%3D%3D&tknexp=2009-01-01+00:00:00",
                    "https://www.example.net/~gavelry/ebay/accept.htm"},
        HistoryCase{"old_myebay_password_cut", "http://my.ebay.com/aw-cgi/eBayISAPI.dll?MyEbay&userid=alice&pass=secret",
                    "http://my.ebay.com/aw-cgi/eBayISAPI.dll"},
        HistoryCase{"upper_case_name_cut", "https://x.example/p?PASSWORD=1", "https://x.example/p"},
        HistoryCase{"token_in_fragment_cut", "https://x.example/cb#access_token=abc&x=1", "https://x.example/cb"},
        HistoryCase{"password_in_user_part_cut", "https://bob:hunter2@x.example/p?a=1", "https://bob@x.example/p?a=1"},
        HistoryCase{"local_file_kept", "file:///home/u/.local/share/gavelry/sellitem.htm",
                    "file:///home/u/.local/share/gavelry/sellitem.htm"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoopbackCase {
    const char* name;
    const char* address;
    bool allowed;
};

class SecureOrLoopback : public ::testing::TestWithParam<LoopbackCase> {};

TEST_P(SecureOrLoopback, PlainHttpGoesOnlyToThisComputer)
{
    EXPECT_EQ(is_secure_or_loopback(QString::fromLatin1(GetParam().address)), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SecureOrLoopback,
    ::testing::Values(LoopbackCase{"https_anywhere", "https://cgi3.ebay.de/aw-cgi/", true},
                      LoopbackCase{"http_remote", "http://cgi3.ebay.com/aw-cgi/", false},
                      LoopbackCase{"http_localhost", "http://localhost:8080/aw-cgi/", true},
                      LoopbackCase{"http_ipv4_loopback", "http://127.0.0.1:8080/aw-cgi/", true},
                      LoopbackCase{"http_ipv4_loopback_net", "http://127.45.6.7/", true},
                      LoopbackCase{"http_ipv4_next_to_loopback", "http://128.0.0.1/", false},
                      LoopbackCase{"http_private_lan", "http://192.168.178.20:8080/", false},
                      LoopbackCase{"http_ipv6_loopback", "http://[::1]:8080/aw-cgi/", true},
                      LoopbackCase{"http_ipv6_mapped_loopback", "http://[::ffff:127.0.0.1]:8080/", true},
                      LoopbackCase{"http_ipv6_mapped_remote", "http://[::ffff:10.0.0.1]/", false},
                      LoopbackCase{"http_ipv6_remote", "http://[2001:db8::1]/", false},
                      LoopbackCase{"http_name_starting_127", "http://127.0.0.1.example.com/", false},
                      LoopbackCase{"ftp_loopback", "ftp://127.0.0.1/", false},
                      LoopbackCase{"not_an_address", "http://", false}),
    [](const auto& info) { return std::string(info.param.name); });

}
