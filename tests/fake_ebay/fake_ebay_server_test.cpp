/*
 * Exercises the fake eBay server over real HTTP. The FakeEbayTest fixture builds Trading and
 * legacy XML requests with the headers eBay expects, posts them through HttpClient, and parses
 * every reply with pugixml into one shared document, so a returned node is valid only until the
 * next call. Tests seed the server through add_items, edit and fail, then check the replies and
 * the recorded requests. Further tests cover multipart form parsing, scenario folders loaded
 * directly and served by the standalone program as a child process, and the sign-in pages reached
 * with an httplib client that does not follow redirects.
 */
#include "support/fake_ebay/fake_ebay_server.h"

#include "support/fake_ebay/fake_ebay_pictures.h"
#include "support/fake_ebay/fake_ebay_schema.h"

#include "platform/net/http_client.h"
#include "support/program_run.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <thread>
#include <httplib.h>

using namespace gavelry::fake_ebay;
using gavelry::net::HttpClient;
using gavelry::net::HttpHeader;
using gavelry::net::TransportError;

namespace {

// The fixture registers this token with its server, so trading calls are signed in unless a test
// passes another token.
constexpr const char* token = "tok-alice";

class FakeEbayTest : public ::testing::Test {
protected:
    FakeEbayTest() { server.add_token(token); }

    // Builds the seven eBay headers in a fixed order that RecordsEveryRequestWithItsHeadersInOrder
    // checks. Only the call name and the level change between calls; the level defaults to the
    // Trading level, and legacy calls pass 343.
    std::vector<HttpHeader> headers(const std::string& call, const char* level = "1131") const
    {
        return {{"X-EBAY-API-COMPATIBILITY-LEVEL", level},
                {"X-EBAY-API-SESSION-CERTIFICATE", "dev;app;cert"},
                {"X-EBAY-API-DEV-NAME", "dev"},
                {"X-EBAY-API-APP-NAME", "app"},
                {"X-EBAY-API-CERT-NAME", "cert"},
                {"X-EBAY-API-CALL-NAME", QByteArray::fromStdString(call)},
                {"X-EBAY-API-SITEID", "0"}};
    }

    // Posts a Trading API call and returns the reply's root element.
    pugi::xml_node trading(const std::string& call, const std::string& inner, const std::string& with_token = token)
    {
        // Wraps inner in a <call>Request element in eBay's namespace, after the credentials. The
        // token is escaped, so a token holding markup still reaches the server as text.
        const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + call +
                                 "Request xmlns=\"urn:ebay:apis:eBLBaseComponents\"><RequesterCredentials><eBayAuthToken>" +
                                 xml_escape(with_token) + "</eBayAuthToken></RequesterCredentials>" + inner + "</" + call +
                                 "Request>";
        // A transport failure, such as the scripted HTTP 500, throws TransportError out of post
        // instead of returning a body; the failure tests rely on this.
        return parse(client.post(QString::fromStdString(server.endpoint()), headers(call), QByteArray::fromStdString(body)).body);
    }

    // Legacy calls send a flat <request> with the credentials first and the verb in a Verb
    // element. The verb is also sent as the call name header.
    pugi::xml_node legacy(const std::string& verb, const std::string& credentials, const char* level = "343")
    {
        const std::string body = "<?xml version='1.0' encoding='utf-8'?><request>" + credentials +
                                 "<ErrorLevel>1</ErrorLevel><DetailLevel>0</DetailLevel><Verb>" + verb +
                                 "</Verb><SiteId>0</SiteId></request>";
        return parse(client.post(QString::fromStdString(server.endpoint()), headers(verb, level), QByteArray::fromStdString(body)).body);
    }

    // Each reply reloads the one member document, so nodes from an earlier reply dangle once this
    // returns. A body that does not parse leaves an empty root, and lookups on it give empty
    // strings.
    pugi::xml_node parse(const QByteArray& text)
    {
        reply.load_buffer(text.constData(), size_t(text.size()));
        return reply.document_element();
    }

    // Collects the ItemID texts in reply order; a reply without an ItemArray gives an empty list.
    std::vector<std::string> item_ids(pugi::xml_node root)
    {
        std::vector<std::string> ids;
        for (pugi::xml_node item : root.child("ItemArray").children("Item"))
            ids.push_back(item.child_value("ItemID"));
        return ids;
    }

    FakeEbayServer server;
    HttpClient client;
    pugi::xml_document reply;
};

// Ids count up from 110000000001; for example, count 3 gives 110000000001 to 110000000003, which
// is why a later GetItem finds 110000000001.
std::vector<ItemSpec> numbered_items(int count)
{
    std::vector<ItemSpec> items;
    for (int i = 1; i <= count; ++i)
        items.push_back({.item_id = std::to_string(110000000000 + i)});
    return items;
}

// A start window from November 20 to December 20. The tests expect items added without a start
// time to fall inside it.
const std::string december_window =
    "<StartTimeFrom>2026-11-20T00:00:00.000Z</StartTimeFrom><StartTimeTo>2026-12-20T00:00:00.000Z</StartTimeTo>";

TEST_F(FakeEbayTest, SellerListPagesThroughEveryItemOnce)
{
    // 250 items at 200 per page: page 1 holds 200 with HasMoreItems true, and page 2 holds the
    // last 50, giving 2 pages in all.
    server.add_items(numbered_items(250));
    std::vector<std::string> seen;
    for (int page = 1; page <= 2; ++page) {
        const pugi::xml_node root = trading("GetSellerList", december_window + "<Pagination><EntriesPerPage>200</EntriesPerPage><PageNumber>" +
                                                                 std::to_string(page) + "</PageNumber></Pagination>");
        ASSERT_STREQ(root.child_value("Ack"), "Success");
        EXPECT_STREQ(root.child("PaginationResult").child_value("TotalNumberOfPages"), "2");
        EXPECT_STREQ(root.child("PaginationResult").child_value("TotalNumberOfEntries"), "250");
        EXPECT_STREQ(root.child_value("HasMoreItems"), page == 1 ? "true" : "false");
        EXPECT_STREQ(root.child_value("PageNumber"), std::to_string(page).c_str());
        const auto ids = item_ids(root);
        EXPECT_EQ(ids.size(), page == 1 ? 200u : 50u);
        seen.insert(seen.end(), ids.begin(), ids.end());
    }
    std::vector<std::string> expected;
    for (const ItemSpec& s : numbered_items(250))
        expected.push_back(s.item_id);
    // Together the pages must give each id exactly once, in the order added, with nothing skipped
    // or repeated at the page edge.
    EXPECT_EQ(seen, expected);
}

TEST_F(FakeEbayTest, SellerListSelectsByTheWindowAndRefusesWhatEbayRefuses)
{
    // Item 1 starts inside the December window. Item 2 started in October but ends on December 9,
    // so only an end-time window finds it.
    server.add_items({{.item_id = "1", .start_time = "2026-12-01T10:00:00.000Z", .end_time = "2026-12-08T10:00:00.000Z"},
                      {.item_id = "2", .start_time = "2026-10-01T10:00:00.000Z", .end_time = "2026-12-09T10:00:00.000Z"}});
    const std::string paging = "<Pagination><EntriesPerPage>200</EntriesPerPage><PageNumber>1</PageNumber></Pagination>";

    EXPECT_EQ(item_ids(trading("GetSellerList", december_window + paging)), std::vector<std::string>{"1"});
    // The end window runs from noon on December 8 to December 10, which leaves out item 1, ending
    // at 10:00 on December 8.
    EXPECT_EQ(item_ids(trading("GetSellerList",
                               "<EndTimeFrom>2026-12-08T12:00:00.000Z</EndTimeFrom><EndTimeTo>2026-12-10T00:00:00.000Z</EndTimeTo>" +
                                   paging)),
              std::vector<std::string>{"2"});

    struct Refused {
        const char* name;
        std::string inner;
    };
    // Each of these is refused with error 37: no time window at all, a window starting at
    // 1899-12-30, and a page of 500 entries.
    for (const Refused& r : {Refused{"no window", paging},
                             Refused{"zero date", "<StartTimeFrom>1899-12-30T00:00:00.000Z</StartTimeFrom><StartTimeTo>2026-12-13T00:00:00.000Z</StartTimeTo>" + paging},
                             Refused{"page too large", december_window + "<Pagination><EntriesPerPage>500</EntriesPerPage></Pagination>"}}) {
        const pugi::xml_node root = trading("GetSellerList", r.inner);
        EXPECT_STREQ(root.child_value("Ack"), "Failure") << r.name;
        EXPECT_STREQ(root.child("Errors").child_value("ErrorCode"), "37") << r.name;
    }
}

TEST_F(FakeEbayTest, CredentialsAreCheckedAsEbayDoes)
{
    // A token the server never registered is refused with 931 and the short message eBay uses.
    pugi::xml_node root = trading("GeteBayOfficialTime", "", "someone-else");
    EXPECT_STREQ(root.child_value("Ack"), "Failure");
    EXPECT_STREQ(root.child("Errors").child_value("ErrorCode"), "931");
    EXPECT_STREQ(root.child("Errors").child_value("ShortMessage"), "Auth token is invalid.");

    // Legacy replies nest errors one level deeper, under Errors/Error, and use Code rather than
    // ErrorCode.
    root = legacy("GetAPIAccessRules", "<RequestToken>someone-else</RequestToken>");
    EXPECT_STREQ(root.child("Errors").child("Error").child_value("Code"), "931");

    // An empty token with no user id or password gets its own short message, not the invalid-token
    // one.
    root = legacy("GetAPIAccessRules", "<RequestToken></RequestToken>");
    EXPECT_STREQ(root.child("Errors").child("Error").child_value("ShortMessage"), "No Password and no token.");

    // The stored password holds a <, which the request sends as &lt;; success means the server
    // compares the unescaped text.
    server.edit([](State& s) { s.passwords["alice"] = "p<w"; });
    root = legacy("GetAPIAccessRules", "<RequestUserId>alice</RequestUserId><RequestPassword>p&lt;w</RequestPassword>");
    EXPECT_TRUE(root.child("Errors").empty());
    EXPECT_FALSE(root.child("ApiAccessRules").empty());

    // A registered token on a legacy call is still refused with 37 when the level header says
    // 1131.
    root = legacy("GetAPIAccessRules", std::string("<RequestToken>") + token + "</RequestToken>", "1131");
    EXPECT_STREQ(root.child("Errors").child("Error").child_value("Code"), "37") << "legacy calls carry level 343";
}

TEST_F(FakeEbayTest, HeadersMustNameTheCallAndCarryTheKeys)
{
    // A server app id that differs from the app header gives 10002. It is cleared before the next
    // step, so that step tests only the call name.
    server.edit([](State& s) { s.app_id = "production-app"; });
    pugi::xml_node root = trading("GeteBayOfficialTime", "");
    EXPECT_STREQ(root.child("Errors").child_value("ErrorCode"), "10002");

    server.edit([](State& s) { s.app_id.clear(); });
    const std::string body = "<GeteBayOfficialTimeRequest xmlns=\"urn:ebay:apis:eBLBaseComponents\"><RequesterCredentials>"
                             "<eBayAuthToken>tok-alice</eBayAuthToken></RequesterCredentials></GeteBayOfficialTimeRequest>";
    // The body is a GeteBayOfficialTime request, but the call name header says GetItem; the server
    // answers with error 2.
    root = parse(client.post(QString::fromStdString(server.endpoint()), headers("GetItem"), QByteArray::fromStdString(body)).body);
    EXPECT_STREQ(root.child("Errors").child_value("ErrorCode"), "2");
}

TEST_F(FakeEbayTest, FailuresHitTheChosenCallAfterTheGivenNumberOfRequests)
{
    server.add_items(numbered_items(3));
    // The failure skips one matching request and fires once. The GeteBayOfficialTime before it is
    // not counted, the second GetSellerList throws, and the third succeeds again.
    server.fail({.mode = FailureMode::Http500, .call = "GetSellerList", .after = 1});
    const std::string paging = "<Pagination><EntriesPerPage>2</EntriesPerPage><PageNumber>1</PageNumber></Pagination>";

    EXPECT_STREQ(trading("GeteBayOfficialTime", "").child_value("Ack"), "Success");
    EXPECT_STREQ(trading("GetSellerList", december_window + paging).child_value("Ack"), "Success");
    EXPECT_THROW(trading("GetSellerList", december_window + paging), TransportError);
    EXPECT_STREQ(trading("GetSellerList", december_window + paging).child_value("Ack"), "Success");

    // With no call named, the error failure hits the next request of any kind, once; the repeated
    // GetItem then finds the item.
    server.fail({.mode = FailureMode::EbayError, .error_code = "931", .short_message = "Auth token is invalid."});
    const pugi::xml_node root = trading("GetItem", "<ItemID>110000000001</ItemID>");
    EXPECT_STREQ(root.child_value("Ack"), "Failure");
    EXPECT_STREQ(root.child("Errors").child_value("ErrorCode"), "931");
    EXPECT_STREQ(trading("GetItem", "<ItemID>110000000001</ItemID>").child("Item").child_value("ItemID"), "110000000001");

    // The cut reply cannot be parsed, so the test posts directly and checks that loading fails
    // instead of going through trading.
    server.fail({.mode = FailureMode::CutXml});
    const QByteArray cut = client.post(QString::fromStdString(server.endpoint()), headers("GeteBayOfficialTime"),
                                       "<GeteBayOfficialTimeRequest><RequesterCredentials><eBayAuthToken>tok-alice</eBayAuthToken>"
                                       "</RequesterCredentials></GeteBayOfficialTimeRequest>")
                               .body;
    pugi::xml_document doc;
    EXPECT_FALSE(doc.load_buffer(cut.constData(), size_t(cut.size())));
}

// A failure's delay ends at end_delays(), for the request already waiting:
// a test lets eBay answer once what it does meanwhile is done, however slow
// the machine. A delay begun after it runs its course.
TEST_F(FakeEbayTest, ADelayUnderWayEndsWhenTheTestEndsIt)
{
    // An HTTP 500 with a one-minute delay. The helper thread polls the request record while the
    // main thread is blocked in post, so the server must allow reading its record mid-request.
    server.fail({.mode = FailureMode::Http500, .call = "GeteBayOfficialTime", .delay = std::chrono::milliseconds(60000)});
    std::thread ender([this] {
        while (server.requests_for("GeteBayOfficialTime").empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Called only after the request is recorded, so the delay it ends is already under way.
        server.end_delays();
    });
    QElapsedTimer answered;
    answered.start();
    // Ending the delay still delivers the 500, so the call throws. The 30 s bound is half the
    // delay, which leaves room for a slow machine.
    EXPECT_THROW(trading("GeteBayOfficialTime", ""), TransportError);
    ender.join();
    EXPECT_LT(answered.elapsed(), 30000) << "the delay ran its course";

    // A Delay failure set after end_delays waits its full 300 ms and then answers normally:
    // end_delays does not cancel delays that begin later.
    server.fail({.mode = FailureMode::Delay, .call = "GeteBayOfficialTime", .delay = std::chrono::milliseconds(300)});
    answered.restart();
    EXPECT_STREQ(trading("GeteBayOfficialTime", "").child_value("Ack"), "Success");
    EXPECT_GE(answered.elapsed(), 300);
}

TEST_F(FakeEbayTest, RecordsEveryRequestWithItsHeadersInOrder)
{
    trading("GetItem", "<ItemID>42</ItemID>");
    trading("GeteBayOfficialTime", "");
    // Every request is kept, in arrival order; requests_for filters them by call name.
    ASSERT_EQ(server.requests().size(), 2u);
    const auto items = server.requests_for("GetItem");
    ASSERT_EQ(items.size(), 1u);
    // body_value takes an XPath into the recorded body.
    EXPECT_EQ(items[0].body_value("//ItemID"), "42");
    EXPECT_EQ(items[0].path, "/ws/api.dll");
    std::vector<std::string> names;
    // ebay_headers yields only the X-EBAY-API headers, in the order sent; other HTTP headers are
    // not among the names compared.
    for (const auto& [name, value] : items[0].ebay_headers())
        names.push_back(name);
    const std::vector<std::string> expected = {"X-EBAY-API-COMPATIBILITY-LEVEL", "X-EBAY-API-SESSION-CERTIFICATE",
                                               "X-EBAY-API-DEV-NAME", "X-EBAY-API-APP-NAME", "X-EBAY-API-CERT-NAME",
                                               "X-EBAY-API-CALL-NAME", "X-EBAY-API-SITEID"};
    EXPECT_EQ(names, expected);
    server.clear_requests();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(FakeEbayTest, NewCallsCanBeAdded)
{
    // set_responder installs a handler for a call name that receives the call and the state.
    // success_reply wraps its content in the GetAccountResponse root that the test checks.
    server.set_responder("GetAccount", [](const Call& call, State& state) {
        std::string entries;
        for (const std::string& e : state.account_entries)
            entries += e;
        return Reply{200, success_reply(call, "<AccountEntries>" + entries + "</AccountEntries>")};
    });
    // The state is edited after the handler is installed, and the handler reads it at request
    // time, so the entry appears.
    server.edit([](State& s) { s.account_entries = {"<AccountEntry><ItemID>7</ItemID></AccountEntry>"}; });
    const pugi::xml_node root = trading("GetAccount", "");
    EXPECT_STREQ(root.name(), "GetAccountResponse");
    EXPECT_STREQ(root.child("AccountEntries").child("AccountEntry").child_value("ItemID"), "7");
}

std::string transaction_xml(const std::string& item_id, const std::string& transaction_id, const std::string& modified)
{
    return "<Transaction><Item><ItemID>" + item_id + "</ItemID></Item><Status><LastTimeModified>" + modified +
           "</LastTimeModified></Status><TransactionID>" + transaction_id + "</TransactionID></Transaction>";
}

TEST_F(FakeEbayTest, TransactionsPageByModificationTimeAndByItem)
{
    server.add_items({{.item_id = "1"}, {.item_id = "2"}});
    // Five transactions modified on December 1 to 5: 901 to 903 belong to item 1, and 904 and 905
    // to item 2.
    server.edit([](State& s) {
        for (int i = 1; i <= 5; ++i)
            s.transactions.push_back(stored_transaction(transaction_xml(i <= 3 ? "1" : "2", std::to_string(900 + i),
                                                                        "2026-12-0" + std::to_string(i) + "T00:00:00.000Z")));
    });
    // Both ends of the window are inclusive, so it holds 902 to 905, four entries. At 3 per page,
    // the first page has 902 to 904 and more to come.
    const std::string window = "<ModTimeFrom>2026-12-02T00:00:00.000Z</ModTimeFrom><ModTimeTo>2026-12-05T00:00:00.000Z</ModTimeTo>";

    pugi::xml_node root = trading("GetSellerTransactions", window + "<Pagination><EntriesPerPage>3</EntriesPerPage><PageNumber>1</PageNumber></Pagination>");
    EXPECT_STREQ(root.child_value("HasMoreTransactions"), "true");
    EXPECT_STREQ(root.child("PaginationResult").child_value("TotalNumberOfEntries"), "4");
    std::vector<std::string> ids;
    for (pugi::xml_node t : root.child("TransactionArray").children("Transaction"))
        ids.push_back(t.child_value("TransactionID"));
    EXPECT_EQ(ids, (std::vector<std::string>{"902", "903", "904"}));

    // By item, item 2 has 904 and 905 whatever their times; an unknown item id gets error 17.
    root = trading("GetItemTransactions", "<ItemID>2</ItemID><Pagination><EntriesPerPage>200</EntriesPerPage></Pagination>");
    EXPECT_STREQ(root.child("Item").child_value("ItemID"), "2");
    EXPECT_STREQ(root.child_value("HasMoreTransactions"), "false");
    EXPECT_EQ(std::distance(root.child("TransactionArray").children().begin(), root.child("TransactionArray").children().end()), 2);

    EXPECT_STREQ(trading("GetItemTransactions", "<ItemID>404</ItemID>").child("Errors").child_value("ErrorCode"), "17");
}

TEST_F(FakeEbayTest, SellerEventsAreTheItemsChangedInTheWindow)
{
    server.edit([](State& s) {
        // The second argument is the modification time that the event window filters on.
        s.items.push_back(stored_item(item_xml({.item_id = "1"}), "2026-12-10T09:00:00.000Z"));
        s.items.push_back(stored_item(item_xml({.item_id = "2"}), "2026-12-11T09:00:00.000Z"));
    });
    // Only item 2, changed at 09:00 on December 11, lies in the window. TimeTo echoes the window's
    // end, and a request with no window fails.
    const pugi::xml_node root = trading("GetSellerEvents", "<ModTimeFrom>2026-12-11T00:00:00.000Z</ModTimeFrom>"
                                                           "<ModTimeTo>2026-12-12T00:00:00.000Z</ModTimeTo>");
    EXPECT_EQ(item_ids(root), std::vector<std::string>{"2"});
    EXPECT_STREQ(root.child_value("TimeTo"), "2026-12-12T00:00:00.000Z");
    EXPECT_STREQ(trading("GetSellerEvents", "").child_value("Ack"), "Failure");
}

TEST_F(FakeEbayTest, BuyerListsAndTheAccountStatement)
{
    server.edit([](State& s) {
        // Buyer lists are stored per list name as raw XML; a list with no entries, such as
        // BidList, is left out of the reply.
        s.buyer_lists["WatchList"] = {item_xml({.item_id = "7"})};
        s.buyer_lists["WonList"] = {"<OrderTransaction><Transaction><Item><ItemID>8</ItemID></Item></Transaction></OrderTransaction>"};
        // Two entries per legacy page, so three entries make two pages and page 2 holds entry 3.
        s.legacy_account_page_size = 2;
        for (int i = 1; i <= 3; ++i)
            s.account_entries.push_back("<Entry><Number>" + std::to_string(i) + "</Number><Date>2026-12-0" + std::to_string(i) +
                                        " 10:00:00</Date><Type>1</Type><Debit>0.30</Debit></Entry>");
    });
    pugi::xml_node root = trading("GetMyeBayBuying", "");
    EXPECT_STREQ(root.child("WatchList").child("ItemArray").child("Item").child_value("ItemID"), "7");
    EXPECT_STREQ(root.child("WonList").child("OrderTransactionArray").child("OrderTransaction").child("Transaction").child("Item").child_value("ItemID"), "8");
    EXPECT_TRUE(root.child("BidList").empty());

    // The body uses CRLF line ends and a space before > in the BeginDate tags; the server must
    // still read it and return page 2.
    const std::string body = "<?xml version='1.0' encoding='utf-8'?>\r\n<request>\r\n<RequestToken>tok-alice</RequestToken>\r\n"
                             "<DetailLevel>0</DetailLevel>\r\n<ErrorLevel>1</ErrorLevel>\r\n<SiteId>0</SiteId>\r\n"
                             "<Verb>GetAccount</Verb>\r\n<PageNumber>2</PageNumber>\r\n<AccountPageType>0</AccountPageType>\r\n"
                             "<Period>2</Period>\r\n<BeginDate >2026-11-01 00:00:00</BeginDate >\r\n"
                             "<EndDate>2026-12-12 00:00:00</EndDate>\r\n</request>";
    root = parse(client.post(QString::fromStdString(server.endpoint()), headers("GetAccount", "343"), QByteArray::fromStdString(body)).body);
    EXPECT_STREQ(root.child("Account").child_value("PageNumber"), "2");
    EXPECT_STREQ(root.child("Account").child_value("TotalPages"), "2");
    EXPECT_STREQ(root.child("Account").child("Entries").child("Entry").child_value("Number"), "3");
}

TEST_F(FakeEbayTest, TheLegacyStatementCanBeScriptedPageByPage)
{
    server.edit([](State& s) {
        // Scripted pages replace the computed paging. Page 1 holds entries 1 and 2, page 2 holds
        // entry 3, and a page past the end comes back with no entries.
        s.legacy_account_pages = {{"<Entry><Number>1</Number></Entry>", "<Entry><Number>2</Number></Entry>"},
                                  {"<Entry><Number>3</Number></Entry>"}};
    });
    auto page = [&](int n) {
        const std::string body = "<request><RequestToken>tok-alice</RequestToken><SiteId>0</SiteId><Verb>GetAccount</Verb>"
                                 "<PageNumber>" + std::to_string(n) + "</PageNumber></request>";
        return client.post(QString::fromStdString(server.endpoint()), headers("GetAccount", "343"), QByteArray::fromStdString(body)).body;
    };
    auto numbers = [](const pugi::xml_node& account) {
        std::vector<std::string> out;
        for (pugi::xml_node e : account.child("Entries").children("Entry"))
            out.push_back(e.child_value("Number"));
        return out;
    };
    pugi::xml_node root = parse(page(2));
    // The legacy reply puts EBayTime first, before Account.
    EXPECT_STREQ(root.first_child().name(), "EBayTime");
    EXPECT_STREQ(root.child("Account").child_value("PageNumber"), "2");
    EXPECT_STREQ(root.child("Account").child_value("TotalPages"), "2");
    EXPECT_EQ(numbers(root.child("Account")), std::vector<std::string>{"3"});
    EXPECT_TRUE(numbers(parse(page(3)).child("Account")).empty());

    server.edit([](State& s) {
        // These override the page number and total the reply states, while the entries still come
        // from the page asked for: page 1 comes back labelled 3 of 4.
        s.legacy_account_page_number_said = 3;
        s.legacy_account_total_pages_said = 4;
    });
    root = parse(page(1));
    EXPECT_STREQ(root.child("Account").child_value("PageNumber"), "3");
    EXPECT_STREQ(root.child("Account").child_value("TotalPages"), "4");
    EXPECT_EQ(numbers(root.child("Account")), (std::vector<std::string>{"1", "2"}));
}

TEST_F(FakeEbayTest, ListingCallsAddToTheSellersItems)
{
    const std::string item = "<Item><Currency>USD</Currency><ListingDuration>Days_7</ListingDuration>"
                             "<StartPrice currencyID=\"USD\">9.99</StartPrice><Title>Brass lamp</Title></Item>";
    // VerifyAddItem returns item id 0 and at least one fee, but stores nothing.
    pugi::xml_node root = trading("VerifyAddItem", item);
    EXPECT_STREQ(root.child_value("ItemID"), "0");
    EXPECT_FALSE(root.child("Fees").child("Fee").empty());
    EXPECT_TRUE(server.state().items.empty());

    // AddItem numbers new items from 300000000001. RelistItem takes the next number and adds a
    // second item rather than replacing the first.
    root = trading("AddItem", item);
    const std::string id = root.child_value("ItemID");
    EXPECT_EQ(id, "300000000001");
    EXPECT_STREQ(trading("GetItem", "<ItemID>" + id + "</ItemID>").child("Item").child_value("Title"), "Brass lamp");

    root = trading("RelistItem", "<Item><ItemID>" + id + "</ItemID></Item>");
    EXPECT_STREQ(root.child_value("ItemID"), "300000000002");
    EXPECT_EQ(server.state().items.size(), 2u);

    // The first feedback on the item succeeds and returns a nonempty FeedbackID.
    root = trading("LeaveFeedback", "<ItemID>" + id + "</ItemID><CommentText>Fast payment</CommentText>"
                                    "<CommentType>Positive</CommentType><TargetUser>buyer_one</TargetUser>");
    EXPECT_STREQ(root.child_value("Ack"), "Success");
    EXPECT_STRNE(root.child_value("FeedbackID"), "");
    // eBay takes one feedback per order line, and only for a user that exists.
    for (const auto& [target, code] : {std::pair{"buyer_one", "55"}, std::pair{"Use GET DETAILS for Seller", "37"}}) {
        // A second feedback to the same buyer gets 55; a target that is not a user gets 37.
        root = trading("LeaveFeedback", "<ItemID>" + id + "</ItemID><CommentText>Fast payment</CommentText>"
                                        "<CommentType>Positive</CommentType><TargetUser>" + std::string(target) + "</TargetUser>");
        EXPECT_STREQ(root.child_value("Ack"), "Failure") << target;
        EXPECT_STREQ(root.child("Errors").child_value("ErrorCode"), code) << target;
    }
}

// eBay lists a UUID once, whichever API listed it: a listing or relist sent
// again under it is refused with 488, naming the item it made, in the form
// of the API asked; nothing is listed twice.
TEST_F(FakeEbayTest, AUuidListsOnceOnEitherApiAndARepeatIsRefusedNamingTheItem)
{
    const std::string uuid = "7F3A0C1E5B2D4E6F8A9B0C1D2E3F4A5B";
    // A legacy AddItem carrying the UUID lists the first item; legacy replies give its id under
    // Item/Id.
    const std::string legacy_item = std::string("<RequestToken>") + token + "</RequestToken><Title>Brass lamp</Title>"
                                    "<Category>1234</Category><MinimumBid>9.99</MinimumBid><UUID>" + uuid + "</UUID>";
    pugi::xml_node root = legacy("AddItem", legacy_item);
    const std::string id = root.child("Item").child_value("Id");
    ASSERT_EQ(id, "300000000001");

    // Trading refusals carry the existing item's id as the value of the ErrorParameters with
    // ParamID 1.
    const auto named_in_trading = [&](pugi::xml_node refused) {
        EXPECT_STREQ(refused.child_value("Ack"), "Failure");
        EXPECT_STREQ(refused.child("Errors").child_value("ErrorCode"), "488");
        EXPECT_STREQ(refused.child("Errors").find_child_by_attribute("ErrorParameters", "ParamID", "1").child_value("Value"),
                     id.c_str());
    };
    named_in_trading(trading("AddItem", "<Item><Currency>USD</Currency><ListingDuration>Days_7</ListingDuration>"
                                        "<StartPrice currencyID=\"USD\">9.99</StartPrice><Title>Brass lamp</Title><UUID>" +
                                            uuid + "</UUID></Item>"));
    // The same legacy listing sent again is refused the legacy way: Code 488, SeverityCode 1, and
    // the id repeated in the long message.
    root = legacy("AddItem", legacy_item);
    const pugi::xml_node error = root.child("Errors").child("Error");
    EXPECT_STREQ(error.child_value("Code"), "488");
    EXPECT_STREQ(error.child_value("SeverityCode"), "1");
    EXPECT_STREQ(error.find_child_by_attribute("ErrorParameters", "ParamID", "1").child_value("Value"), id.c_str());
    EXPECT_NE(std::string(error.child_value("LongMessage")).find("item ID=" + id), std::string::npos);

    // A relist under a new UUID makes 300000000002, and repeating that relist names the relisted
    // item, not the original.
    const std::string relist_uuid = "0123456789ABCDEF0123456789ABCDEF";
    root = trading("RelistItem", "<Item><ItemID>" + id + "</ItemID><UUID>" + relist_uuid + "</UUID></Item>");
    const std::string relisted = root.child_value("ItemID");
    EXPECT_EQ(relisted, "300000000002");
    const pugi::xml_node again = trading("RelistItem", "<Item><ItemID>" + id + "</ItemID><UUID>" + relist_uuid + "</UUID></Item>");
    EXPECT_STREQ(again.child("Errors").child_value("ErrorCode"), "488");
    EXPECT_STREQ(again.child("Errors").find_child_by_attribute("ErrorParameters", "ParamID", "1").child_value("Value"),
                 relisted.c_str());
    // Only two items after four listing attempts: none of the refused requests stored anything.
    EXPECT_EQ(server.state().items.size(), 2u);
}

// Each Trading request is held to eBay's own schema: a wrong name, order,
// code or value type is refused with an error naming the element.
TEST_F(FakeEbayTest, ATradingRequestOutsideEbaysSchemaIsRefusedNamingTheElement)
{
    // When schema_check_off gives a reason, the schema check cannot run, and the test skips with
    // that reason.
    if (const auto off = schema_check_off())
        GTEST_SKIP() << *off;
    struct Case {
        const char* call;
        std::string inner;
        const char* named;
    };
    // Each case carries one element the schema refuses, such as a fractional Quantity; the long
    // message must quote that element's name in single quotes.
    const std::vector<Case> cases{
        {"VerifyAddItem", "<Item><Title>Brass lamp</Title><Currency>USD</Currency></Item>", "Currency"},
        {"VerifyAddItem", "<Item><Quantity>2.5</Quantity></Item>", "Quantity"},
        {"VerifyAddItem", "<Item><HitCounter>Flashing</HitCounter></Item>", "HitCounter"},
        {"VerifyAddItem", "<Item><PaymentMethods>COD</PaymentMethods></Item>", "PaymentMethods"},
        {"GetSellerEvents", "<IncludeNewItem>true</IncludeNewItem>", "IncludeNewItem"},
    };
    for (const Case& c : cases) {
        const pugi::xml_node root = trading(c.call, c.inner);
        EXPECT_STREQ(root.child_value("Ack"), "Failure") << c.inner;
        const std::string message = root.child("Errors").child_value("LongMessage");
        EXPECT_NE(message.find(std::string("'") + c.named + "'"), std::string::npos) << message;
    }
    EXPECT_STREQ(trading("GetItem", "<ItemID>110000000001</ItemID>").child_value("Ack"), "Failure")
        << "a valid request meets the server's own checks (no such item)";
}

// UploadSiteHostedPictures is not in the schema: its XML part is held to
// eBay's documented order and codes, its credentials to the schema, and the
// file after it must be a picture.
TEST_F(FakeEbayTest, AnUploadedPictureIsCheckedAndServedAtTheAddressGiven)
{
    // Bytes the server accepts as a picture, followed by filler; a later case sends plain letters
    // instead.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20) + std::string(300, '\x7F');
    // Builds a multipart body with the XML part first and the picture second, both under the
    // boundary b0undary, and posts it with the matching content type.
    auto upload = [&](const std::string& inner, const std::string& picture, const std::string& credentials) {
        const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><UploadSiteHostedPicturesRequest "
                                "xmlns=\"urn:ebay:apis:eBLBaseComponents\">" + credentials + inner +
                                "</UploadSiteHostedPicturesRequest>";
        const std::string body = "--b0undary\r\nContent-Disposition: form-data; name=\"XML Payload\"\r\n"
                                 "Content-Type: text/xml;charset=utf-8\r\n\r\n" + xml + "\r\n--b0undary\r\n"
                                 "Content-Disposition: form-data; name=\"picture\"; filename=\"lamp.jpg\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n" + picture + "\r\n--b0undary--\r\n";
        return parse(client.post(QString::fromStdString(server.endpoint()), headers("UploadSiteHostedPictures"),
                                 QByteArray::fromStdString(body), "multipart/form-data; boundary=b0undary").body);
    };
    const std::string signed_in = std::string("<RequesterCredentials><eBayAuthToken>") + token + "</eBayAuthToken></RequesterCredentials>";
    struct Case {
        const char* name;
        std::string inner;
        std::string picture;
        std::string credentials;
        const char* says;  // nullptr: accepted
    };
    // Only the first case is accepted; each other case must be named in the long message by the
    // text in says.
    const std::vector<Case> cases = {
        {"name and set", "<PictureName>lamp.jpg</PictureName><PictureSet>Supersize</PictureSet>", jpeg, signed_in, nullptr},
        {"out of order", "<PictureSet>Standard</PictureSet><PictureName>lamp.jpg</PictureName>", jpeg, signed_in, "'PictureName'"},
        {"unknown element", "<Picture>lamp.jpg</Picture>", jpeg, signed_in, "'Picture'"},
        {"days after the address", "<ExtensionInDays>10</ExtensionInDays><ExternalPictureURL>https://pics.test/a.jpg"
                                   "</ExternalPictureURL>", jpeg, signed_in, "'ExternalPictureURL'"},
        {"Large is not for this call", "<PictureSet>Large</PictureSet>", jpeg, signed_in, "PictureSetCodeType"},
        {"a letter, not a picture", "<PictureName>lamp.jpg</PictureName>", std::string(400, 'D'), signed_in,
         "is not a JPG, GIF, PNG, BMP or TIF picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pugi::xml_node root = upload(c.inner, c.picture, c.credentials);
        EXPECT_STREQ(root.name(), "UploadSiteHostedPicturesResponse");
        if (!c.says) {
            EXPECT_STREQ(root.child_value("Ack"), "Success");
            const std::string url = root.child("SiteHostedPictureDetails").child_value("FullURL");
            // FullURL must lie under the server's web host at /pictures/, and fetching its path
            // there must return the uploaded bytes unchanged.
            ASSERT_EQ(url.rfind(server.web_host() + "/pictures/", 0), 0u) << url;
            httplib::Client web(server.web_host());
            const auto served = web.Get(url.substr(server.web_host().size()));
            ASSERT_TRUE(served);
            EXPECT_EQ(served->body, jpeg);
            continue;
        }
        EXPECT_STREQ(root.child_value("Ack"), "Failure");
        const std::string message = root.child("Errors").child_value("LongMessage");
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
    // Only the one accepted upload stored a picture.
    EXPECT_EQ(server.state().hosted_pictures.size(), 1u);
}

TEST_F(FakeEbayTest, AnUploadsCredentialsAreHeldToEbaysSchema)
{
    if (const auto off = schema_check_off())
        GTEST_SKIP() << *off;
    // The credentials use Token in place of eBayAuthToken. The schema refuses this, so the reply
    // must name Token, and nothing is stored.
    const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><UploadSiteHostedPicturesRequest "
                                        "xmlns=\"urn:ebay:apis:eBLBaseComponents\"><RequesterCredentials><Token>") +
                            token + "</Token></RequesterCredentials></UploadSiteHostedPicturesRequest>";
    const std::string body = "--b0undary\r\nContent-Disposition: form-data; name=\"XML Payload\"\r\n"
                             "Content-Type: text/xml;charset=utf-8\r\n\r\n" + xml + "\r\n--b0undary\r\n"
                             "Content-Disposition: form-data; name=\"picture\"; filename=\"lamp.jpg\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n\xFF\xD8\xFF\xE0\r\n--b0undary--\r\n";
    const pugi::xml_node root = parse(client.post(QString::fromStdString(server.endpoint()), headers("UploadSiteHostedPictures"),
                                                  QByteArray::fromStdString(body), "multipart/form-data; boundary=b0undary").body);
    EXPECT_STREQ(root.child_value("Ack"), "Failure");
    const std::string message = root.child("Errors").child_value("LongMessage");
    EXPECT_NE(message.find("'Token'"), std::string::npos) << message;
    EXPECT_TRUE(server.state().hosted_pictures.empty());
}

TEST(FakeEbayForm, AFormBodyIsTakenApartOnlyWhenItFollowsTheForm)
{
    // The boundary is quoted in the content type, and the picture's body holds a line that starts
    // like the boundary without being it.
    const std::string type = "multipart/form-data; boundary=\"XyZ\"";
    const std::string good = "--XyZ\r\nContent-Disposition: form-data; name=\"XML Payload\"\r\n\r\n<a/>\r\n"
                             "--XyZ\r\nContent-Disposition: form-data; name=\"picture\"; filename=\"lamp side.jpg\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n\r\n--Xy\r\n\r\n--XyZ--\r\n";
    const auto parts = form_parts(type, good);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].name, "XML Payload");
    EXPECT_EQ((*parts)[0].body, "<a/>");
    EXPECT_EQ((*parts)[1].file_name, "lamp side.jpg");
    // --Xy is not the full boundary, so it stays in the body; only the CRLF before the real
    // delimiter is removed.
    EXPECT_EQ((*parts)[1].body, "\r\n--Xy\r\n");

    struct Case {
        const char* name;
        std::string type;
        std::string body;
    };
    // Each is refused as a whole. Cutting 9 characters removes the closing --XyZ--\r\n, and a part
    // whose headers lack the blank line after them breaks the form.
    const std::vector<Case> broken = {
        {"not a form", "text/xml", good},
        {"no boundary", "multipart/form-data", good},
        {"no closing delimiter", type, good.substr(0, good.size() - 9)},
        {"a part without its blank line", type, "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n<a/>\r\n--XyZ--\r\n"},
        {"another boundary", "multipart/form-data; boundary=Other", good},
    };
    for (const Case& c : broken)
        EXPECT_FALSE(form_parts(c.type, c.body)) << c.name;
}

void write(const QString& path, const std::string& text)
{
    // Binary mode writes line ends unchanged on every platform.
    std::ofstream(path.toStdString(), std::ios::binary) << text;
}

// Starts the program on a free port with the scenario folder; its endpoint,
// empty when it did not say one.
QString started(gavelry::test::BuiltProgram& program, const QString& folder)
{
    // The endpoint is the last space-separated word of the first line the program prints, and it
    // must be a loopback http address. An empty result has already been reported as a failure.
    program.start(QStringLiteral(FAKE_EBAY_SERVER_PROGRAM), {QStringLiteral("0"), folder});
    if (!program.waitForReadyRead(10000)) {
        ADD_FAILURE() << "no address: " << program.errors().toStdString();
        return {};
    }
    const QString line = QString::fromUtf8(program.readLine()).trimmed();
    const QString endpoint = line.section(QLatin1Char(' '), -1);
    if (!endpoint.startsWith(QLatin1String("http://127.0.0.1:"))) {
        ADD_FAILURE() << "not an address: " << line.toStdString();
        return {};
    }
    return endpoint;
}

// A Trading call signed with the scenario's keys and the token tok-bob.
QByteArray post_call(const QString& endpoint, const std::string& call, const std::string& inner)
{
    // Unlike the fixture, this sends no session certificate header and no XML declaration.
    const std::string body = "<" + call + "Request xmlns=\"urn:ebay:apis:eBLBaseComponents\"><RequesterCredentials>"
                             "<eBayAuthToken>tok-bob</eBayAuthToken></RequesterCredentials>" + inner + "</" + call + "Request>";
    return HttpClient()
        .post(endpoint,
              {{"X-EBAY-API-COMPATIBILITY-LEVEL", "1131"},
               {"X-EBAY-API-DEV-NAME", "dev"},
               {"X-EBAY-API-APP-NAME", "app"},
               {"X-EBAY-API-CERT-NAME", "cert"},
               {"X-EBAY-API-CALL-NAME", QByteArray::fromStdString(call)},
               {"X-EBAY-API-SITEID", "0"}},
              QByteArray::fromStdString(body))
        .body;
}

TEST(FakeEbayScenario, StandaloneProgramServesAScenarioFolder)
{
    QTemporaryDir dir;
    // Comment lines are allowed; keys lists the dev, app and cert ids in that order, as the
    // cert_id check shows.
    write(dir.filePath("credentials.txt"), "# a comment\ntoken tok-bob\nkeys dev app cert\n");
    write(dir.filePath("items.xml"), "<Items>" + item_xml({.item_id = "220000000001"}) + item_xml({.item_id = "220000000002"}) + "</Items>");
    write(dir.filePath("time.txt"), "2026-12-12T12:00:00.000Z\n");

    // The folder is first loaded directly, then served by the program.
    const State state = load_scenario(dir.path().toStdString());
    EXPECT_EQ(state.items.size(), 2u);
    EXPECT_EQ(state.items[1].item_id, "220000000002");
    EXPECT_EQ(state.cert_id, "cert");

    gavelry::test::BuiltProgram program;
    const QString endpoint = started(program, dir.path());
    ASSERT_FALSE(endpoint.isEmpty());

    const QByteArray body = post_call(endpoint, "GetItem", "<ItemID>220000000002</ItemID>");
    // The reply is already read, so the program is stopped before the reply is checked.
    program.kill();
    program.waitForFinished();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(body.constData(), size_t(body.size())));
    // Replies carry the fixed time from time.txt as their Timestamp.
    EXPECT_STREQ(doc.document_element().child_value("Timestamp"), "2026-12-12T12:00:00.000Z");
    EXPECT_STREQ(doc.document_element().child("Item").child_value("ItemID"), "220000000002");
}

// A clone without eBay's schema beside it: the program still serves, and says
// once, at its start, that it checks against nothing and what turns the check on.
TEST(FakeEbayScenario, WithoutTheSchemaFileTheProgramSaysSoOnceAndServes)
{
    QTemporaryDir dir;
    write(dir.filePath("credentials.txt"), "token tok-bob\nkeys dev app cert\n");
    write(dir.filePath("items.xml"), "<Items>" + item_xml({.item_id = "220000000001"}) + item_xml({.item_id = "220000000002"}) + "</Items>");
    // The schema variable points at a file that cannot exist, so the program starts without a
    // schema.
    const QString nowhere = dir.filePath(QStringLiteral("no-such-folder/ebay-trading-1131.xsd"));

    gavelry::test::BuiltProgram program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GAVELRY_EBAY_SCHEMA"), nowhere);
    program.setProcessEnvironment(environment);
    const QString endpoint = started(program, dir.path());
    ASSERT_FALSE(endpoint.isEmpty());

    auto seller_list = [&] {
        return post_call(endpoint, "GetSellerList",
                         "<StartTimeFrom>2026-11-20T00:00:00.000Z</StartTimeFrom><StartTimeTo>2026-12-10T00:00:00.000Z</StartTimeTo>"
                         "<Pagination><EntriesPerPage>100</EntriesPerPage><PageNumber>1</PageNumber></Pagination>");
    };
    const QByteArray first = seller_list();
    const QByteArray second = seller_list();
    program.kill();
    program.waitForFinished();

    // Error output is read after the program has finished, so it holds everything the program
    // wrote.
    const std::string said = program.errors().toStdString();
    const std::string notice = "eBay's request schema is not at " + nowhere.toStdString() +
                               ": the fake eBay server checks requests against nothing; set GAVELRY_EBAY_SCHEMA to "
                               "eBay's ebay-trading-1131.xsd to turn the check on.\n";
    EXPECT_EQ(said, notice) << "once, at the start, whatever the number of requests";
    for (const QByteArray& body : {first, second}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(body.constData(), size_t(body.size()))) << body.toStdString();
        const pugi::xml_node root = doc.document_element();
        EXPECT_STREQ(root.child_value("Ack"), "Success") << body.toStdString();
        EXPECT_EQ(root.child("ItemArray").select_nodes("Item").size(), 2u);
    }
}

TEST(FakeEbayScenario, ABrokenFileIsNamed)
{
    QTemporaryDir dir;
    // ItemID is closed by </Item>, so the file is not well formed, and the error must name
    // items.xml.
    write(dir.filePath("items.xml"), "<Items><Item><ItemID>1</Item></Items>");
    try {
        load_scenario(dir.path().toStdString());
        FAIL() << "loaded a broken file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("items.xml"), std::string::npos) << e.what();
    }
}

}

namespace {

// The sign-in pages as a browser meets them.
class FakeSignIn : public ::testing::Test {
protected:
    FakeSignIn()
    {
        // The user has a password and a sign-in token that is also a valid API token; the token
        // holds + and /, which the redirect must carry.
        server.edit([](State& s) {
            s.passwords["alice"] = "secret pass";
            s.signin_tokens["alice"] = "AgAAAA+tok/en==";
            s.tokens.insert("AgAAAA+tok/en==");
        });
        // Redirects are not followed, so tests can read the 303 and its Location.
        web.set_follow_location(false);
    }

    httplib::Result sign_in(const std::string& path, const std::string& user, const std::string& password)
    {
        // Posts the sign-in form fields with the registered RuName and empty ruparams.
        return web.Post(path.c_str(), httplib::Params{{"runame", "Tesselon-app-gavelry"}, {"ruparams", ""}, {"userid", user}, {"pass", password}});
    }

    FakeEbayServer server;
    httplib::Client web{"127.0.0.1", server.port()};
};

TEST_F(FakeSignIn, TheFormIsServedOnBothSignInPagesAndRecorded)
{
    // Both paths, spelling SignIn with different case, serve the same form echoing the RuName.
    for (const char* path : {"/ws/eBayISAPI.dll?SignIn&runame=Tesselon-app-gavelry&ruparams=",
                             "/aw-cgi/eBayISAPI.dll?signin&runame=Tesselon-app-gavelry&ruparams="}) {
        const auto page = web.Get(path);
        ASSERT_TRUE(page) << path;
        EXPECT_EQ(page->status, 200) << path;
        EXPECT_NE(page->body.find("<form id=\"SignInForm\" method=\"post\""), std::string::npos) << path;
        EXPECT_NE(page->body.find("value=\"Tesselon-app-gavelry\""), std::string::npos) << path;
    }
    // Page fetches are recorded like API calls; the recorded path leaves out the query.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/ws/eBayISAPI.dll");
}

TEST_F(FakeSignIn, TheRightPasswordLeadsToTheAcceptPageWithTheUsersToken)
{
    const auto reply = sign_in("/ws/eBayISAPI.dll", "alice", "secret pass");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 303);
    const std::string host = "http://127.0.0.1:" + std::to_string(server.port());
    // The client hands the address out decoded; the browser test checks the escapes.
    EXPECT_EQ(reply->get_header_value("Location"),
              host + "/~gavelry/ebay/accept.htm?ebaytkn=AgAAAA+tok/en==&tknexp=2027-06-10+12:00:00&username=alice");

    // The accept page is served for whatever token the query holds.
    const auto accept = web.Get("/~gavelry/ebay/accept.htm?ebaytkn=x");
    ASSERT_TRUE(accept);
    EXPECT_NE(accept->body.find("<title>Accept</title>"), std::string::npos);
}

TEST_F(FakeSignIn, AUserWithoutATokenGetsOneTheApiThenAccepts)
{
    // A user with a password but no sign-in token gets one on sign-in. It is added to the valid
    // API tokens, and the user is named in the redirect.
    server.edit([](State& s) { s.passwords["bob"] = "pw"; });
    const auto reply = sign_in("/aw-cgi/eBayISAPI.dll", "bob", "pw");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 303);
    const State state = server.state();
    ASSERT_EQ(state.signin_tokens.count("bob"), 1u);
    EXPECT_EQ(state.tokens.count(state.signin_tokens.at("bob")), 1u);
    EXPECT_NE(reply->get_header_value("Location").find("&username=bob"), std::string::npos);
}

TEST_F(FakeSignIn, AWrongPasswordOrAnUnregisteredRuNameGetsNoToken)
{
    const auto wrong = sign_in("/ws/eBayISAPI.dll", "alice", "guess");
    ASSERT_TRUE(wrong);
    // A wrong password gets a 200 page with the error text and no redirect.
    EXPECT_EQ(wrong->status, 200);
    EXPECT_NE(wrong->body.find("Your user ID or password is incorrect."), std::string::npos);
    EXPECT_TRUE(wrong->get_header_value("Location").empty());

    // Once the server's RuName changes, the form's RuName is unknown, and even the right password
    // gets 400.
    server.edit([](State& s) { s.runame = "Tesselon-other-gavelry"; });
    const auto unregistered = sign_in("/ws/eBayISAPI.dll", "alice", "secret pass");
    ASSERT_TRUE(unregistered);
    EXPECT_EQ(unregistered->status, 400);

    const auto elsewhere = web.Get("/no/such/page");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
}

TEST(FakeSignInScenario, ATokenLineNamingAUserIsThatUsersSignInToken)
{
    QTemporaryDir dir;
    // A token line ending in a user name makes that token the user's sign-in token as well as a
    // valid API token; a bare token line is only valid.
    std::ofstream(dir.filePath("credentials.txt").toStdString()) << "token tok-1 alice\ntoken tok-2\nuser alice pw\n";
    const State state = load_scenario(dir.path().toStdString());
    EXPECT_EQ(state.tokens, (std::set<std::string>{"tok-1", "tok-2"}));
    EXPECT_EQ(state.signin_tokens, (std::map<std::string, std::string>{{"alice", "tok-1"}}));
}

}
