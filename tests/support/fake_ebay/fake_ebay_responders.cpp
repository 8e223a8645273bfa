/*
 * Answers the Trading and legacy API calls the fake eBay server knows. built_in_responders maps
 * each call name to a function that reads the parsed Call, reads or changes the shared State
 * (items, transactions, tokens, listed UUIDs, feedback), and returns a Reply. check_request checks
 * the headers and credentials a call must carry. success_reply and error_reply wrap inner XML in
 * the Trading envelope or, for legacy calls, in an <eBay> envelope with EBayTime. Each Reply built
 * here has HTTP status 200, so success and failure show only in the body.
 */
#include "support/fake_ebay/fake_ebay_responders.h"

#include "support/fake_ebay/fake_ebay_pictures.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <cstdio>
#include <sstream>

namespace gavelry::fake_ebay {

namespace {

// Written into the Version element of each Trading envelope built here.
constexpr std::string_view trading_version = "1131";

bool all_digits(const std::string& text)
{
    // An empty string does not count as digits, and neither do signs or spaces. A missing header
    // or tag therefore fails any check that uses this.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The legacy API wrote its clock as "YYYY-MM-DD HH:MM:SS".
std::string legacy_time(const std::string& iso)
{
    // Keeps the first 19 characters, which drops any fraction and the 'Z', and turns the 'T'
    // separator into a space.
    std::string t = iso.substr(0, 19);
    std::replace(t.begin(), t.end(), 'T', ' ');
    return t;
}

Reply ok(const Call& call, std::string_view inner)
{
    return {200, success_reply(call, inner)};
}

Reply refuse(const Call& call, std::string_view code, std::string_view short_message, std::string_view long_message)
{
    return {200, error_reply(call, code, short_message, long_message)};
}

Reply invalid_input(const Call& call, const std::string& what)
{
    return refuse(call, "37", "Input data is invalid.", what);
}

// Legacy calls carry the credentials as plain request tags; Trading calls carry them under
// RequesterCredentials.
std::optional<Reply> check_credentials(const Call& call, const State& state)
{
    std::string token;
    std::string user;
    std::string password;
    if (call.legacy) {
        token = call.value("RequestToken");
        user = call.value("RequestUserId");
        password = call.value("RequestPassword");
    } else {
        token = call.value("RequesterCredentials/eBayAuthToken");
        user = call.value("RequesterCredentials/Credentials/Username");
        password = call.value("RequesterCredentials/Credentials/Password");
    }
    // A token, when one is sent, decides on its own: a known token passes, and an unknown one is
    // refused even when a valid user and password come with it. User and password are compared
    // with state.passwords only when there is no token. With neither, the no-login error is
    // returned.
    if (!token.empty()) {
        if (state.tokens.count(token))
            return std::nullopt;
        return refuse(call, errors::invalid_token_code, errors::invalid_token_short, errors::invalid_token_long);
    }
    if (!user.empty() && !password.empty()) {
        const auto known = state.passwords.find(user);
        if (known != state.passwords.end() && known->second == password)
            return std::nullopt;
        return refuse(call, "32", "Invalid user id or password.", "The user id or the password in the request is not valid.");
    }
    return refuse(call, errors::no_login_code, errors::no_login_short, errors::no_login_long);
}

std::optional<Reply> check_key(const Call& call, const char* header, const std::string& expected)
{
    // An empty expected value accepts any non-empty header. A missing header is refused either
    // way.
    const std::string sent = call.request.header(header);
    if (sent.empty() || (!expected.empty() && sent != expected))
        return refuse(call, "10002", "Invalid application keys.",
                      std::string("The value of ") + header + " is missing or does not belong to a registered application.");
    return std::nullopt;
}

Reply access_rules(const Call& call, State&)
{
    // The usage figures are fixed, and nothing in the request is read.
    return ok(call, "<ApiAccessRules><Rule>" + element("CallName", "ApplicationAggregate") +
                        element("CountsTowardAggregate", "true") + element("DailyHardLimit", "5000") +
                        element("DailySoftLimit", "5000") + element("DailyUsage", "1") +
                        element("HourlyHardLimit", "6000") + element("HourlySoftLimit", "6000") +
                        element("HourlyUsage", "1") + element("RuleStatus", "RuleOn") + "</Rule></ApiAccessRules>");
}

Reply official_time(const Call& call, State&)
{
    // An empty body: the envelope's Timestamp carries the official time.
    return ok(call, "");
}

Reply get_return_url(const Call& call, State& state)
{
    return ok(call, "<ReturnURL>" + element("ApplicationDisplayName", "Gavelry") + "<AuthenticationEntry>" +
                        element("RuName", state.runame) + element("AcceptURL", state.accept_url) +
                        element("RejectURL", state.reject_url) + "</AuthenticationEntry></ReturnURL>");
}

std::string trimmed(std::string text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

Reply set_return_url(const Call& call, State& state)
{
    const std::string action = call.value("Action");
    // Only "update" and "Add" are accepted, case-sensitive. The URLs are stored trimmed of spaces
    // and the RuName as sent; GetReturnURL echoes all three back.
    if (action != "update" && action != "Add")
        return invalid_input(call, "Input data for tag <Action> is invalid or missing.");
    state.accept_url = trimmed(call.value("AcceptURL"));
    state.reject_url = trimmed(call.value("RejectURL"));
    state.runame = call.value("RuName");
    return ok(call, "");
}

Reply logo_url(const Call& call, State& state)
{
    const std::string size = call.value("Size");
    if (size != "Small" && size != "Medium" && size != "Large")
        return invalid_input(call, "Input data for tag <Size> is invalid or missing.");
    std::string inner;
    // Gives one Logo per stored URL, each with the same fixed size whatever Size asked for. With
    // no stored URLs the reply body is empty.
    for (const std::string& url : state.logo_urls)
        inner += "<Logo>" + element("Width", "110") + element("URL", url) + element("Height", "45") + "</Logo>";
    return ok(call, inner);
}

// The start or end window of GetSellerList: both ends given, at most 120 days.
std::optional<Reply> window_of(const Call& call, const char* from_tag, const char* to_tag, std::time_t& from, std::time_t& to)
{
    const auto f = parse_ebay_time(call.value(from_tag));
    const auto t = parse_ebay_time(call.value(to_tag));
    // The error names the From tag when From fails to parse; otherwise it names the To tag.
    if (!f || !t)
        return invalid_input(call, std::string("Input data for tag <") + (f ? to_tag : from_tag) + "> is invalid or missing.");
    // Exactly 120 days passes, and one second more is refused. A To before its From is not
    // refused; it simply matches nothing.
    if (*t - *f > std::time_t(120) * 24 * 3600)
        return invalid_input(call, "The time range of a GetSellerList request may not exceed 120 days.");
    from = *f;
    to = *t;
    return std::nullopt;
}

Reply seller_list(const Call& call, State& state)
{
    // The start filter is used when either start tag is present, even if end tags are sent too.
    // window_of then requires both start ends.
    const bool by_start = !call.value("StartTimeFrom").empty() || !call.value("StartTimeTo").empty();
    const bool by_end = !call.value("EndTimeFrom").empty() || !call.value("EndTimeTo").empty();
    if (!by_start && !by_end)
        return invalid_input(call, "Either a start time or an end time range must be given.");
    std::time_t from = 0;
    std::time_t to = 0;
    if (auto refused = by_start ? window_of(call, "StartTimeFrom", "StartTimeTo", from, to)
                                : window_of(call, "EndTimeFrom", "EndTimeTo", from, to))
        return *refused;

    std::vector<const StoredItem*> matching;
    for (const StoredItem& item : state.items) {
        // An item whose time fails to parse is left out. Both ends of the window are inclusive.
        const auto when = parse_ebay_time(by_start ? item.start_time : item.end_time);
        if (when && *when >= from && *when <= to)
            matching.push_back(&item);
    }
    Page page;
    // Pages are cut from the matches only, so TotalNumberOfEntries counts matching items, not
    // every stored item.
    if (auto refused = page_of(call, matching.size(), page))
        return *refused;
    std::string items;
    for (size_t i = page.first; i < page.first + page.count; ++i)
        items += matching[i]->xml;
    return ok(call, pagination_result(page, matching.size()) + element("HasMoreItems", page.has_more ? "true" : "false") +
                        "<ItemArray>" + items + "</ItemArray>" +
                        element("ItemsPerPage", std::to_string(page.entries_per_page)) +
                        element("PageNumber", std::to_string(page.page_number)) +
                        element("ReturnedItemCountActual", std::to_string(page.count)));
}



// A time filter where the "To" end may be left out (eBay then uses the
// present time). nullopt from: the filter was not given.
struct Window {
    std::time_t from = 0;
    std::time_t to = 0;
};

std::optional<Reply> window_to_now(const Call& call, const std::string& from_tag, const std::string& to_tag,
                                   std::optional<Window>& window)
{
    const std::string from_text = call.value(from_tag.c_str());
    const std::string to_text = call.value(to_tag.c_str());
    if (from_text.empty() && to_text.empty())
        return std::nullopt;
    const auto from = parse_ebay_time(from_text);
    // A missing To end takes this call's timestamp, so "up to now" means the time stamped on this
    // reply.
    const auto to = to_text.empty() ? parse_ebay_time(call.timestamp) : parse_ebay_time(to_text);
    if (!from || !to)
        return invalid_input(call, "Input data for tag <" + (from ? to_tag : from_tag) + "> is invalid or missing.");
    window = Window{*from, *to};
    return std::nullopt;
}

bool inside(const std::optional<Window>& window, const std::string& when)
{
    // No window means no filter: every time counts as inside, even one that does not parse.
    if (!window)
        return true;
    const auto t = parse_ebay_time(when);
    return t && *t >= window->from && *t <= window->to;
}

Reply seller_events(const Call& call, State& state)
{
    std::optional<Window> window;
    const char* field = "Mod";
    // Tries Mod, then Start, then End. The first pair with either end given decides, and later
    // pairs are not read. A malformed earlier pair refuses the call before later pairs are
    // examined.
    for (const char* f : {"Mod", "Start", "End"}) {
        if (auto refused = window_to_now(call, std::string(f) + "TimeFrom", std::string(f) + "TimeTo", window))
            return *refused;
        if (window) {
            field = f;
            break;
        }
    }
    if (!window)
        return invalid_input(call, "Either ModTimeFrom, StartTimeFrom or EndTimeFrom must be given.");
    std::string items;
    for (const StoredItem& item : state.items) {
        // field always points at one of the three literals, so its first letter picks the item
        // time to compare.
        const std::string& when = field[0] == 'M' ? item.mod_time : field[0] == 'S' ? item.start_time : item.end_time;
        if (inside(window, when))
            items += item.xml;
    }
    const std::string to = call.value((std::string(field) + "TimeTo").c_str());
    // TimeTo repeats the To end that was sent, or the timestamp when it was left out, which is the
    // same end the window used.
    return ok(call, element("TimeTo", to.empty() ? call.timestamp : to) + "<ItemArray>" + items + "</ItemArray>");
}

std::string transaction_page(const Page& page, const std::vector<const StoredTransaction*>& matching,
                             const std::string& item_xml)
{
    std::string transactions;
    // Transactions are copied in as stored XML. item_xml, when not empty, goes just before the
    // TransactionArray.
    for (size_t i = page.first; i < page.first + page.count; ++i)
        transactions += matching[i]->xml;
    return pagination_result(page, matching.size()) + element("HasMoreTransactions", page.has_more ? "true" : "false") +
           element("TransactionsPerPage", std::to_string(page.entries_per_page)) +
           element("PageNumber", std::to_string(page.page_number)) +
           element("ReturnedTransactionCountActual", std::to_string(page.count)) + item_xml + "<TransactionArray>" +
           transactions + "</TransactionArray>";
}

Reply seller_transactions(const Call& call, State& state)
{
    std::optional<Window> window;
    // With no ModTime tags, window stays empty and every stored transaction matches.
    if (auto refused = window_to_now(call, "ModTimeFrom", "ModTimeTo", window))
        return *refused;
    std::vector<const StoredTransaction*> matching;
    for (const StoredTransaction& t : state.transactions)
        if (inside(window, t.mod_time))
            matching.push_back(&t);
    Page page;
    if (auto refused = page_of(call, matching.size(), page))
        return *refused;
    return ok(call, transaction_page(page, matching, ""));
}

Reply item_not_found(const Call& call)
{
    return refuse(call, "17",
                  "This item cannot be accessed because the listing has been deleted or you are not the seller.",
                  "This item cannot be accessed because the listing has been deleted, is a Half.com listing, or you are "
                  "not the seller.");
}

const StoredItem* find_item(const State& state, const std::string& id)
{
    // A linear search; if several stored items share an ItemID, the first one is returned.
    for (const StoredItem& item : state.items)
        if (item.item_id == id)
            return &item;
    return nullptr;
}

Reply get_item(const Call& call, State& state)
{
    const StoredItem* item = find_item(state, call.value("ItemID"));
    return item ? ok(call, item->xml) : item_not_found(call);
}

Reply item_transactions(const Call& call, State& state)
{
    // The item is looked up first, so an unknown ItemID gives error 17 even when the time tags are
    // malformed.
    const StoredItem* item = find_item(state, call.value("ItemID"));
    if (!item)
        return item_not_found(call);
    std::optional<Window> window;
    if (auto refused = window_to_now(call, "ModTimeFrom", "ModTimeTo", window))
        return *refused;
    std::vector<const StoredTransaction*> matching;
    for (const StoredTransaction& t : state.transactions)
        if (t.item_id == item->item_id && inside(window, t.mod_time))
            matching.push_back(&t);
    Page page;
    if (auto refused = page_of(call, matching.size(), page))
        return *refused;
    return ok(call, transaction_page(page, matching, item->xml));
}

// Each list as its container asks: left out when its Include is "false",
// else the page its Pagination names (all of it without one).
Reply myebay_buying(const Call& call, State& state)
{
    std::string inner;
    for (const char* list : {"WatchList", "BidList", "WonList", "LostList"}) {
        // A list with no entries scripted in state is left out of the reply, even when the request
        // asks for it.
        const auto found = state.buyer_lists.find(list);
        if (found == state.buyer_lists.end())
            continue;
        const std::string name(list);
        if (call.value((name + "/Include").c_str()) == "false")
            continue;
        const std::vector<std::string>& all = found->second;
        const std::string per = call.value((name + "/Pagination/EntriesPerPage").c_str());
        const std::string number = call.value((name + "/Pagination/PageNumber").c_str());
        Page page;
        // Without EntriesPerPage the whole list is one page, of size at least 1 so an empty list
        // still passes the check. Non-digit values become 0 and are refused.
        page.entries_per_page = per.empty() ? int(std::max<size_t>(all.size(), 1)) : (all_digits(per) ? std::stoi(per) : 0);
        page.page_number = number.empty() ? 1 : (all_digits(number) ? std::stoi(number) : 0);
        if (page.entries_per_page < 1 || page.entries_per_page > 200 || page.page_number < 1)
            return invalid_input(call, "Input data for tag <" + name + ".Pagination> is invalid.");
        // With 7 entries at 3 per page there are 3 pages. Page 3 starts at 6 and holds 1 entry.
        // Page 4 starts at 7, the list's end, and holds 0.
        page.total_pages = int((all.size() + size_t(page.entries_per_page) - 1) / size_t(page.entries_per_page));
        page.first = std::min(all.size(), size_t(page.page_number - 1) * size_t(page.entries_per_page));
        page.count = std::min(all.size() - page.first, size_t(page.entries_per_page));
        // WonList entries go into OrderTransactionArray, and the other lists into ItemArray.
        // has_more is not set here, and nothing writes it.
        const char* array = name == "WonList" ? "OrderTransactionArray" : "ItemArray";
        std::string entries;
        for (size_t i = page.first; i < page.first + page.count; ++i)
            entries += all[i];
        inner += "<" + name + "><" + array + ">" + entries + "</" + array + ">" + pagination_result(page, all.size()) + "</" +
                 name + ">";
    }
    return ok(call, inner);
}

Reply account(const Call& call, State& state)
{
    if (call.legacy) {
        std::optional<Window> window;
        if (auto refused = window_to_now(call, "BeginDate", "EndDate", window))
            return *refused;
        // Each entry is parsed to read its Date. An entry with no Date passes any window.
        auto in_window = [&](const std::string& entry) {
            pugi::xml_document doc;
            doc.load_buffer(entry.data(), entry.size());
            const std::string date = doc.document_element().child_value("Date");
            return date.empty() || inside(window, date);
        };
        const std::string number = call.value("PageNumber");
        // A missing or non-digit PageNumber means page 1, and 0 is raised to 1.
        const size_t page = all_digits(number) ? std::max<size_t>(1, std::stoul(number)) : 1;
        std::string entries;
        size_t total_pages = 1;
        // Scripted pages, when present, are served as they stand: page N is the Nth scripted list,
        // filtered by the window, and TotalPages is the number of lists. A page past the last one
        // is empty.
        if (!state.legacy_account_pages.empty()) {
            total_pages = state.legacy_account_pages.size();
            if (page <= total_pages)
                for (const std::string& entry : state.legacy_account_pages[page - 1])
                    if (in_window(entry))
                        entries += entry;
        } else {
            std::vector<const std::string*> matching;
            for (const std::string& entry : state.account_entries)
                if (in_window(entry))
                    matching.push_back(&entry);
            // Otherwise the matching account_entries are paged at legacy_account_page_size, at
            // least 1. With 5 matches and size 2 there are 3 pages, and page 3 holds only the
            // fifth entry.
            const size_t per = size_t(std::max(1, state.legacy_account_page_size));
            total_pages = std::max<size_t>(1, (matching.size() + per - 1) / per);
            for (size_t i = (page - 1) * per; i < std::min(matching.size(), page * per); ++i)
                entries += *matching[i];
        }
        // A non-zero value in either setting replaces the page number or total that is written, so
        // the figures reported can differ from the entries sent.
        const int said_page = state.legacy_account_page_number_said;
        const int said_total = state.legacy_account_total_pages_said;
        return ok(call, "<Account>" + element("PageNumber", std::to_string(said_page ? size_t(said_page) : page)) +
                            element("TotalPages", std::to_string(said_total ? size_t(said_total) : total_pages)) +
                            "<Entries>" + entries + "</Entries></Account>");
    }
    // The Trading form pages all account_entries; no date tags are read on this path.
    Page page;
    if (auto refused = page_of(call, state.account_entries.size(), page))
        return *refused;
    std::string entries;
    for (size_t i = page.first; i < page.first + page.count; ++i)
        entries += state.account_entries[i];
    return ok(call, "<AccountEntries>" + entries + "</AccountEntries>" + pagination_result(page, state.account_entries.size()) +
                        element("HasMoreEntries", page.has_more ? "true" : "false") +
                        element("EntriesPerPage", std::to_string(page.entries_per_page)) +
                        element("PageNumber", std::to_string(page.page_number)));
}

std::string fees(const Call& call, const State& state, const std::string& currency)
{
    // A call with no scripted fee list in state.listing_fees gets these two fees of 0.30 each.
    static const std::vector<std::pair<std::string, std::string>> standard = {{"InsertionFee", "0.30"}, {"ListingFee", "0.30"}};
    const auto scripted = state.listing_fees.find(call.name);
    std::string out = "<Fees>";
    // Each fee is nested: an outer Fee holds Name and an inner Fee whose currencyID attribute is
    // escaped. The amount is inserted as it stands.
    for (const auto& [name, amount] : scripted == state.listing_fees.end() ? standard : scripted->second)
        out += "<Fee>" + element("Name", name) + "<Fee currencyID=\"" + xml_escape(currency) + "\">" + amount + "</Fee></Fee>";
    return out + "</Fees>";
}

std::string set_child(pugi::xml_node parent, const char* name, const std::string& value)
{
    // Sets the text of the first child of that name, or of a new child when there is none. The
    // value is returned so callers can set and keep it in one step.
    pugi::xml_node child = parent.child(name);
    if (!child)
        child = parent.append_child(name);
    child.text().set(value.c_str());
    return value;
}

// eBay's time `days` after the time stamp, "YYYY-MM-DDTHH:MM:SS.000Z".
std::string ebay_time_after(const std::string& timestamp, int days)
{
    // A timestamp that fails to parse counts as time 0. The result always ends in ".000Z",
    // whatever fraction the timestamp had.
    const std::time_t at = parse_ebay_time(timestamp).value_or(0) + std::time_t(days) * 24 * 3600;
    char text[32];
    std::tm utc{};
    gmtime_r(&at, &utc);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    return text;
}

// Lists a copy of the request's Item (AddItem) or of a stored one (RelistItem)
// under a new ItemID, starting now for its ListingDuration.
Reply list_item(const Call& call, State& state, pugi::xml_node source)
{
    pugi::xml_document doc;
    pugi::xml_node item = doc.append_copy(source);
    // next_item_id advances once per listing, so listed items get consecutive ItemIDs.
    const std::string id = set_child(item, "ItemID", std::to_string(state.next_item_id++));
    const std::string duration = item.child_value("ListingDuration");
    // A ListingDuration of Days_N lists the item for N days; any other value, or none, lists it
    // for 7.
    const int days = duration.size() > 5 && duration.rfind("Days_", 0) == 0 ? std::stoi(duration.substr(5)) : 7;
    const std::string end_text = ebay_time_after(call.timestamp, days);
    // An existing ListingDetails is kept, and only its StartTime and EndTime are overwritten.
    pugi::xml_node details = item.child("ListingDetails") ? item.child("ListingDetails") : item.append_child("ListingDetails");
    set_child(details, "StartTime", call.timestamp);
    set_child(details, "EndTime", end_text);
    std::ostringstream text;
    item.print(text, "", pugi::format_raw);
    // The stored record is built from the finished XML text, so later GetItem and GetSellerList
    // calls see the new ItemID and times.
    state.items.push_back(stored_item(text.str()));
    return ok(call, element("ItemID", id) + element("StartTime", call.timestamp) + element("EndTime", end_text) +
                        fees(call, state, item.child_value("Currency")));
}

// eBay's site code and currency of a legacy SiteId.
std::optional<std::pair<std::string, std::string>> legacy_site(const std::string& site_id)
{
    static const std::map<std::string, std::pair<std::string, std::string>> sites = {
        {"0", {"US", "USD"}},          {"2", {"Canada", "CAD"}},   {"3", {"UK", "GBP"}},
        {"15", {"Australia", "AUD"}},  {"16", {"Austria", "EUR"}}, {"23", {"Belgium_French", "EUR"}},
        {"71", {"France", "EUR"}},     {"77", {"Germany", "EUR"}}, {"100", {"eBayMotors", "USD"}},
        {"101", {"Italy", "EUR"}},     {"123", {"Belgium_Dutch", "EUR"}}, {"146", {"Netherlands", "EUR"}},
        {"186", {"Spain", "EUR"}},     {"193", {"Switzerland", "CHF"}}};
    // The SiteId is trimmed before lookup. An unknown id gives nullopt, and the caller keeps the
    // spec's own site and currency.
    const auto found = sites.find(trimmed(site_id));
    if (found == sites.end())
        return std::nullopt;
    return found->second;
}

// The legacy listing calls: the item's fields stand directly in <request>.
// A missing title, category or minimum bid is an error of severity 1, as
// the legacy API marked the errors that stopped a call.
Reply legacy_add_item(const Call& call, State& state)
{
    // Tags are checked in this order, and only the first missing one is named. The envelope is the
    // same legacy error form that error_reply builds.
    for (const char* tag : {"Title", "Category", "MinimumBid"})
        if (trimmed(call.value(tag)).empty())
            return {200, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><eBay>" +
                             element("EBayTime", legacy_time(call.timestamp)) + "<Errors><Error>" + element("Code", "37") +
                             element("SeverityCode", "1") + element("ShortMessage", "Input data is invalid.") +
                             element("LongMessage", std::string("Input data for tag <") + tag + "> is invalid or missing.") +
                             "</Error></Errors></eBay>"};
    // eBay lists a UUID once: a repeated AddItem is refused, so nothing lists
    // twice, and the refusal names the item listed under it.
    const std::string uuid = trimmed(call.value("UUID"));
    // Only AddItem checks and records the UUID. Other legacy calls routed here, such as
    // VerifyAddItem, list nothing and answer with Id 0.
    if (call.name == "AddItem" && !uuid.empty()) {
        if (const auto listed = state.listed_uuids.find(uuid); listed != state.listed_uuids.end()) {
            const std::string& item_id = listed->second;
            // uuid_refusal_names_item picks between a long message naming the item, with two
            // ErrorParameters, and a bare "Duplicate UUID used.".
            const bool named = state.uuid_refusal_names_item;
            return {200, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><eBay>" + element("EBayTime", legacy_time(call.timestamp)) +
                             "<Errors><Error>" + element("Code", "488") + element("SeverityCode", "1") +
                             element("ShortMessage", "Duplicate UUID used.") +
                             element("LongMessage", named ? "The specified UUID has already been used; ListedByRequestAppId=1, "
                                                            "item ID=" + item_id + "."
                                                          : std::string("Duplicate UUID used.")) +
                             (named ? "<ErrorParameters ParamID=\"0\">" + element("Value", "1") +
                                          "</ErrorParameters><ErrorParameters ParamID=\"1\">" + element("Value", item_id) +
                                          "</ErrorParameters>"
                                    : std::string()) +
                             "</Error></Errors></eBay>"};
        }
    }
    const std::string duration = call.value("Duration");
    // A Duration made only of digits counts days; otherwise the listing lasts 30 days.
    const int days = all_digits(duration) ? std::stoi(duration) : 30;
    const std::string end = ebay_time_after(call.timestamp, days);
    std::string id = "0";
    if (call.name == "AddItem") {
        ItemSpec spec;
        spec.item_id = id = std::to_string(state.next_item_id++);
        spec.title = call.value("Title");
        spec.category_id = call.value("Category");
        spec.start_price = spec.current_price = call.value("MinimumBid");
        const std::string type = call.value("Type");
        // Type 2 gives Dutch, 7 StoresFixedPrice, and 9 FixedPriceItem; anything else, including
        // no Type, gives Chinese.
        spec.listing_type = type == "2" ? "Dutch" : type == "7" ? "StoresFixedPrice" : type == "9" ? "FixedPriceItem" : "Chinese";
        // Passing the timestamp through ebay_time_after with 0 days puts it in the ".000Z" form
        // used for the end time.
        spec.start_time = ebay_time_after(call.timestamp, 0);
        spec.end_time = end;
        spec.uuid = uuid;
        // Listed on the request's site, in its currency.
        if (const auto site = legacy_site(call.value("SiteId"))) {
            spec.site = site->first;
            spec.currency = site->second;
        }
        // The UUID is recorded before the item is stored, so a later AddItem with the same UUID is
        // refused with 488.
        if (!uuid.empty())
            state.listed_uuids[uuid] = id;
        state.items.push_back(stored_item(item_xml(spec)));
    }
    std::string fees = "<Fees>";
    // Each scripted legacy fee becomes an element named after the fee. An empty list gives an
    // empty Fees element.
    for (const auto& [name, amount] : state.legacy_listing_fees)
        fees += element(name, amount);
    fees += "</Fees>";
    return ok(call, "<Item>" + element("Id", id) + element("StartTime", legacy_time(call.timestamp)) +
                        element("EndTime", legacy_time(end)) + fees + "</Item>");
}

// eBay lists a UUID once: an AddItem or RelistItem whose Item carries one
// that listed before is refused with 488, naming the item it listed in its
// message and second error parameter.
std::optional<Reply> refuse_listed_uuid(const Call& call, const State& state)
{
    // Only the request's Item/UUID is read. For RelistItem that is the UUID the request brings,
    // not the one in the stored item.
    const std::string uuid = trimmed(call.root.child("Item").child_value("UUID"));
    const auto listed = uuid.empty() ? state.listed_uuids.end() : state.listed_uuids.find(uuid);
    if (listed == state.listed_uuids.end())
        return std::nullopt;
    const std::string& item_id = listed->second;
    const bool named = state.uuid_refusal_names_item;
    // The same Trading failure envelope as error_reply, with ErrorParameters added after
    // SeverityCode when the item is named.
    const std::string root = call.name + "Response";
    return Reply{200, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " xmlns=\"urn:ebay:apis:eBLBaseComponents\">" +
                          element("Timestamp", call.timestamp) + element("Ack", "Failure") + "<Errors>" +
                          element("ShortMessage", "Duplicate UUID used.") +
                          element("LongMessage", named ? "The specified UUID has already been used; ListedByRequestAppId=1, item ID=" +
                                                             item_id + "."
                                                       : std::string("Duplicate UUID used.")) +
                          element("ErrorCode", "488") + element("SeverityCode", "Error") +
                          (named ? "<ErrorParameters ParamID=\"0\">" + element("Value", "1") +
                                       "</ErrorParameters><ErrorParameters ParamID=\"1\">" + element("Value", item_id) +
                                       "</ErrorParameters>"
                                 : std::string()) +
                          element("ErrorClassification", "RequestError") + "</Errors>" +
                          element("Version", std::string(trading_version)) + element("Build", "fake_ebay") + "</" + root + ">"};
}

// Lists the item and keeps the request's UUID with the ItemID it listed.
Reply list_item_once(const Call& call, State& state, pugi::xml_node source)
{
    const std::string uuid = trimmed(call.root.child("Item").child_value("UUID"));
    // Read before list_item takes it from next_item_id, so this is the ID the new item gets.
    const std::string id = std::to_string(state.next_item_id);
    Reply reply = list_item(call, state, source);
    if (!uuid.empty())
        state.listed_uuids[uuid] = id;
    return reply;
}

Reply add_item(const Call& call, State& state)
{
    if (call.legacy)
        return legacy_add_item(call, state);
    const pugi::xml_node item = call.root.child("Item");
    // A Title is required. VerifyAddItem then answers with ItemID 0 and the fees, without storing
    // anything or checking the UUID.
    if (!item || item.child_value("Title")[0] == '\0')
        return invalid_input(call, "Input data for tag <Item.Title> is invalid or missing.");
    if (call.name == "VerifyAddItem")
        return ok(call, element("ItemID", "0") + fees(call, state, item.child_value("Currency")));
    // The UUID check comes before listing, so a refused AddItem leaves next_item_id unchanged.
    if (auto refused = refuse_listed_uuid(call, state))
        return *refused;
    return list_item_once(call, state, item);
}

Reply relist_item(const Call& call, State& state)
{
    // The UUID is checked before the item lookup, so a reused UUID gives 488 even when the ItemID
    // is unknown.
    if (auto refused = refuse_listed_uuid(call, state))
        return *refused;
    const StoredItem* stored = find_item(state, call.value("Item/ItemID"));
    if (!stored)
        return item_not_found(call);
    pugi::xml_document doc;
    // The stored item is copied, changed, and listed under a new ItemID with fresh times. The
    // original item stays stored.
    doc.load_buffer(stored->xml.data(), stored->xml.size());
    // A relist may change the item: its duration and UUID, when the request gives them.
    for (const char* tag : {"ListingDuration", "UUID"})
        if (const std::string value = call.root.child("Item").child_value(tag); !value.empty())
            set_child(doc.document_element(), tag, value);
    return list_item_once(call, state, doc.document_element());
}

Reply leave_feedback(const Call& call, State& state)
{
    // All four tags must be non-empty, and the item must be stored before the target user is
    // checked.
    for (const char* tag : {"ItemID", "TargetUser", "CommentType", "CommentText"})
        if (call.value(tag).empty())
            return invalid_input(call, std::string("Input data for tag <") + tag + "> is invalid or missing.");
    if (!find_item(state, call.value("ItemID")))
        return item_not_found(call);
    // An eBay user id holds no blank: a placeholder such as "Use GET DETAILS
    // for Seller" names nobody.
    if (call.value("TargetUser").find_first_of(" \t") != std::string::npos)
        return invalid_input(call, "Input data for tag <TargetUser> is invalid or missing. The user does not exist.");
    // Feedback is allowed once per ItemID/TransactionID pair. A missing TransactionID still makes
    // the key "ID/", so a second feedback for that item without one is refused.
    if (!state.feedback_left.insert(call.value("ItemID") + "/" + call.value("TransactionID")).second)
        return refuse(call, "55", "Feedback already left.", "You have already left feedback for this order line item.");
    // The FeedbackID is derived from the request body's length: a 512-byte body gives 1512.
    return ok(call, element("FeedbackID", std::to_string(1000 + call.request.body.size())));
}
}

std::string xml_escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Escapes the five XML special characters. Every other byte is copied as it is, so UTF-8 text
    // passes through whole.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// Built by appending in order: GCC 12 takes a literal put before a temporary
// string for an overlapping copy (-Wrestrict at -O3).
std::string tagged(std::string_view name, std::string_view attributes, std::string_view value)
{
    std::string x(1, '<');
    x.append(name).append(attributes).append(1, '>').append(xml_escape(value));
    return x.append("</").append(name).append(1, '>');
}

}

std::string element(std::string_view name, std::string_view value)
{
    return tagged(name, {}, value);
}

std::string amount_element(std::string_view name, std::string_view currency, std::string_view value)
{
    // The currency is escaped inside the attribute, so "USD" gives ` currencyID="USD"` before the
    // closing '>'.
    return tagged(name, std::string(" currencyID=\"").append(xml_escape(currency)).append(1, '"'), value);
}

std::string success_reply(const Call& call, std::string_view inner)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (call.legacy)
        return declaration + "<eBay>" + element("EBayTime", legacy_time(call.timestamp)) + std::string(inner) + "</eBay>";
    const std::string root = call.name + "Response";
    return declaration + "<" + root + " xmlns=\"urn:ebay:apis:eBLBaseComponents\">" + element("Timestamp", call.timestamp) +
           element("Ack", "Success") + element("Version", trading_version) + element("Build", "fake_ebay") +
           std::string(inner) + "</" + root + ">";
}

std::string error_reply(const Call& call, std::string_view code, std::string_view short_message, std::string_view long_message)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // A call with no name also gets the legacy error form, since there is no Trading root element
    // to name.
    if (call.legacy || call.name.empty())
        return declaration + "<eBay>" + element("EBayTime", legacy_time(call.timestamp)) + "<Errors><Error>" +
               element("Code", code) + element("SeverityCode", "1") + element("ShortMessage", short_message) +
               element("LongMessage", long_message) + "</Error></Errors></eBay>";
    const std::string root = call.name + "Response";
    return declaration + "<" + root + " xmlns=\"urn:ebay:apis:eBLBaseComponents\">" + element("Timestamp", call.timestamp) +
           element("Ack", "Failure") + "<Errors>" + element("ShortMessage", short_message) +
           element("LongMessage", long_message) + element("ErrorCode", code) + element("SeverityCode", "Error") +
           element("ErrorClassification", "RequestError") + "</Errors>" + element("Version", trading_version) +
           element("Build", "fake_ebay") + "</" + root + ">";
}

std::optional<std::time_t> parse_ebay_time(const std::string& text)
{
    std::tm t{};
    char sep = 0;
    // The date and time must be separated by 'T' or a space. Anything after the seconds, such as a
    // fraction or 'Z', is ignored.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &sep, &t.tm_hour,
                    &t.tm_min, &t.tm_sec) != 7 ||
        (sep != 'T' && sep != ' '))
        return std::nullopt;
    // Converts to tm's count of years since 1900 and zero-based months; timegm then reads the
    // fields as UTC, whatever TZ is set.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return timegm(&t);
}

std::optional<Reply> page_of(const Call& call, size_t total, Page& page)
{
    const std::string per = call.value("Pagination/EntriesPerPage");
    const std::string number = call.value("Pagination/PageNumber");
    // Defaults are 25 entries per page and page 1. A non-digit value becomes 0 and is refused
    // below.
    page.entries_per_page = per.empty() ? 25 : (all_digits(per) ? std::stoi(per) : 0);
    page.page_number = number.empty() ? 1 : (all_digits(number) ? std::stoi(number) : 0);
    if (page.entries_per_page < 1 || page.entries_per_page > 200)
        return invalid_input(call, "Pagination.EntriesPerPage must be between 1 and 200.");
    if (page.page_number < 1)
        return invalid_input(call, "Pagination.PageNumber must be 1 or more.");
    // With 60 entries at 25 per page there are 3 pages. Page 3 starts at 50, holds 10, and has no
    // more. Page 5 starts at 60, the end, and holds 0.
    page.total_pages = int((total + size_t(page.entries_per_page) - 1) / size_t(page.entries_per_page));
    page.first = std::min(total, size_t(page.page_number - 1) * size_t(page.entries_per_page));
    page.count = std::min(total - page.first, size_t(page.entries_per_page));
    page.has_more = page.page_number < page.total_pages;
    return std::nullopt;
}

std::string pagination_result(const Page& page, size_t total)
{
    return "<PaginationResult>" + element("TotalNumberOfPages", std::to_string(page.total_pages)) +
           element("TotalNumberOfEntries", std::to_string(total)) + "</PaginationResult>";
}

std::optional<Reply> check_request(const Call& call, const State& state)
{
    // The call name in the X-EBAY-API-CALL-NAME header must equal the name the Call was built
    // with.
    if (call.request.call_name != call.name)
        return refuse(call, "2", "Unsupported API call.",
                      "The header X-EBAY-API-CALL-NAME (\"" + call.request.call_name + "\") does not name the call \"" +
                          call.name + "\".");
    if (auto refused = check_key(call, "X-EBAY-API-DEV-NAME", state.dev_id))
        return refused;
    if (auto refused = check_key(call, "X-EBAY-API-APP-NAME", state.app_id))
        return refused;
    if (auto refused = check_key(call, "X-EBAY-API-CERT-NAME", state.cert_id))
        return refused;
    if (call.legacy) {
        // Legacy calls also need a session certificate of the three key headers joined by ';', for
        // example "d;a;c".
        const std::string triple = call.request.header("X-EBAY-API-DEV-NAME") + ";" + call.request.header("X-EBAY-API-APP-NAME") +
                                   ";" + call.request.header("X-EBAY-API-CERT-NAME");
        if (call.request.header("X-EBAY-API-SESSION-CERTIFICATE") != triple)
            return refuse(call, "10002", "Invalid application keys.",
                          "X-EBAY-API-SESSION-CERTIFICATE must be the developer, application and certificate ids joined by \";\".");
    }
    const std::string level = call.request.header("X-EBAY-API-COMPATIBILITY-LEVEL");
    // The level must be all digits. For legacy calls it must also equal state.legacy_compat_level
    // when that is set.
    if (!all_digits(level) || (call.legacy && !state.legacy_compat_level.empty() && level != state.legacy_compat_level))
        return invalid_input(call, "The header X-EBAY-API-COMPATIBILITY-LEVEL is missing or not a supported level.");
    const std::string site = call.request.header("X-EBAY-API-SITEID");
    if (!all_digits(site))
        return invalid_input(call, "The header X-EBAY-API-SITEID is missing or not a site id.");
    // A legacy SiteId tag, when present, must equal the header's site id exactly.
    if (call.legacy && !call.root.child("SiteId").empty() && call.value("SiteId") != site)
        return invalid_input(call, "The SiteId of the request differs from the header X-EBAY-API-SITEID.");
    // Credentials are checked last, so a header problem is reported before a login problem.
    return check_credentials(call, state);
}

std::map<std::string, Responder> built_in_responders()
{
    // VerifyAddItem and AddItem share add_item, which tells them apart by call.name.
    return {
        {"GetAPIAccessRules", access_rules},
        {"GeteBayOfficialTime", official_time},
        {"GetReturnURL", get_return_url},
        {"SetReturnURL", set_return_url},
        {"GetLogoURL", logo_url},
        {"GetSellerList", seller_list},
        {"GetItem", get_item},
        {"GetSellerEvents", seller_events},
        {"GetSellerTransactions", seller_transactions},
        {"GetItemTransactions", item_transactions},
        {"GetMyeBayBuying", myebay_buying},
        {"GetAccount", account},
        {"VerifyAddItem", add_item},
        {"AddItem", add_item},
        {"RelistItem", relist_item},
        {"LeaveFeedback", leave_feedback},
        {"UploadSiteHostedPictures", upload_site_hosted_pictures},
    };
}

}
