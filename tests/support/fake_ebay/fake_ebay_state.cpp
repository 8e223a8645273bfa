/*
 * Builds the fake eBay's State, either from a scenario folder on disk or from specs given in code,
 * and turns stored XML into the records the server selects on. load_scenario reads each optional
 * file of the folder in turn. Item and transaction files are split by child_elements into one XML
 * text per element, and stored_item or stored_transaction pulls the key fields out of each.
 * item_xml works the other way, writing an ItemSpec as an <Item> element that stored_item can
 * read. Bad XML fragments raise std::invalid_argument, which load_scenario rethrows as
 * std::runtime_error prefixed with the folder.
 */
#include "support/fake_ebay/fake_ebay_state.h"

#include "support/fake_ebay/fake_ebay_server.h"

#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gavelry::fake_ebay {

namespace {

// The returned node points into doc, so doc must outlive it. Malformed text and a root element of
// the wrong name both throw std::invalid_argument.
pugi::xml_node parse_fragment(pugi::xml_document& doc, const std::string& xml, const char* root_name)
{
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw std::invalid_argument(std::string("not well-formed XML: ") + parsed.description());
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != root_name)
        throw std::invalid_argument(std::string("expected <") + root_name + ">, found <" + root.name() + ">");
    return root;
}

std::string text_at(pugi::xml_node node, const char* path)
{
    // A path that is not there gives pugixml's empty node, whose text reads as an empty string
    // rather than throwing.
    return node.first_element_by_path(path).text().as_string();
}

std::string read_file(const std::filesystem::path& path)
{
    // Binary mode keeps CRLF line ends as they are, which is why the credentials loop strips a
    // trailing '\r'.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The children of a file's root element (those named `name`, or all when it
// is null), each as its own XML text.
std::vector<std::string> child_elements(const std::filesystem::path& path, const char* name)
{
    const std::string xml = read_file(path);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw std::runtime_error(path.string() + ": " + parsed.description());
    std::vector<std::string> out;
    for (pugi::xml_node child : doc.document_element().children()) {
        // Text, comment and processing-instruction children are skipped, so whitespace between
        // elements adds nothing.
        if (child.type() != pugi::node_element || (name && std::string_view(child.name()) != name))
            continue;
        std::ostringstream text;
        // format_raw writes each element without added indentation or line breaks.
        child.print(text, "", pugi::format_raw);
        out.push_back(text.str());
    }
    return out;
}

}

StoredItem stored_item(const std::string& xml, const std::string& mod_time)
{
    pugi::xml_document doc;
    const pugi::xml_node item = parse_fragment(doc, xml, "Item");
    StoredItem stored;
    stored.item_id = text_at(item, "ItemID");
    stored.start_time = text_at(item, "ListingDetails/StartTime");
    stored.end_time = text_at(item, "ListingDetails/EndTime");
    // Passing an empty mod_time makes the listing's start time its modification time.
    stored.mod_time = mod_time.empty() ? stored.start_time : mod_time;
    stored.xml = xml;
    // The check runs after the fields are read. An <Item> with no ItemID, or an empty one, is
    // refused.
    if (stored.item_id.empty())
        throw std::invalid_argument("an <Item> without <ItemID>");
    return stored;
}

// Unlike stored_item, it accepts a transaction without IDs and keeps empty strings for them.
StoredTransaction stored_transaction(const std::string& xml)
{
    pugi::xml_document doc;
    const pugi::xml_node t = parse_fragment(doc, xml, "Transaction");
    StoredTransaction stored;
    stored.item_id = text_at(t, "Item/ItemID");
    stored.transaction_id = text_at(t, "TransactionID");
    stored.mod_time = text_at(t, "Status/LastTimeModified");
    // A transaction with no Status/LastTimeModified takes CreatedDate. When both are missing,
    // mod_time stays empty.
    if (stored.mod_time.empty())
        stored.mod_time = text_at(t, "CreatedDate");
    stored.xml = xml;
    return stored;
}

std::string item_xml(const ItemSpec& s)
{
    // Every amount element shares the spec's currency.
    auto amount = [&](std::string_view name, const std::string& value) { return amount_element(name, s.currency, value); };
    std::string x = "<Item>";
    // Empty optional strings leave their elements out. The required elements are written even when
    // empty, and the elements follow a fixed order.
    if (!s.buy_it_now_price.empty())
        x += amount("BuyItNowPrice", s.buy_it_now_price);
    x += "<Currency>" + xml_escape(s.currency) + "</Currency>";
    if (!s.description.empty())
        x += element("Description", s.description);
    x += element("ItemID", s.item_id);
    x += "<ListingDetails>" + element("StartTime", s.start_time) + element("EndTime", s.end_time) + "</ListingDetails>";
    x += element("ListingType", s.listing_type);
    x += "<PrimaryCategory>" + element("CategoryID", s.category_id) + element("CategoryName", s.category_name) +
         "</PrimaryCategory>";
    x += element("Quantity", std::to_string(s.quantity));
    if (!s.reserve_price.empty())
        x += amount("ReservePrice", s.reserve_price);
    if (!s.second_category_id.empty())
        x += "<SecondaryCategory>" + element("CategoryID", s.second_category_id) +
             element("CategoryName", s.second_category_name) + "</SecondaryCategory>";
    x += "<SellingStatus>" + element("BidCount", std::to_string(s.bid_count)) + amount("CurrentPrice", s.current_price);
    if (!s.high_bidder.empty()) {
        x += "<HighBidder>";
        if (!s.high_bidder_email.empty())
            x += element("Email", s.high_bidder_email);
        x += element("FeedbackScore", std::to_string(s.high_bidder_feedback)) + element("UserID", s.high_bidder) +
             "</HighBidder>";
    }
    x += element("QuantitySold", std::to_string(s.quantity_sold)) + "</SellingStatus>";
    // Either field alone opens ShippingDetails. An insurance fee without a shipping cost gives a
    // ShippingDetails holding only InsuranceFee.
    if (!s.shipping_cost.empty() || !s.insurance_fee.empty()) {
        x += "<ShippingDetails>";
        if (!s.insurance_fee.empty())
            x += amount("InsuranceFee", s.insurance_fee);
        if (!s.shipping_cost.empty()) {
            // The service name and priority are fixed; only the costs come from the spec.
            x += "<ShippingServiceOptions>" + element("ShippingService", "USPSPriority") +
                 amount("ShippingServiceCost", s.shipping_cost);
            if (!s.shipping_additional_cost.empty())
                x += amount("ShippingServiceAdditionalCost", s.shipping_additional_cost);
            x += element("ShippingServicePriority", "1") + "</ShippingServiceOptions>";
        }
        x += "</ShippingDetails>";
    }
    x += element("Site", s.site);
    x += amount("StartPrice", s.start_price);
    if (!s.subtitle.empty())
        x += element("SubTitle", s.subtitle);
    x += element("Title", s.title);
    if (!s.uuid.empty())
        x += element("UUID", s.uuid);
    x += "</Item>";
    return x;
}

State load_scenario(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    // Every file inside the folder is optional; only the folder itself must exist.
    if (!fs::is_directory(folder))
        throw std::runtime_error("no scenario folder " + folder.string());
    State state;

    if (const fs::path credentials = folder / "credentials.txt"; fs::exists(credentials)) {
        std::istringstream lines(read_file(credentials));
        std::string line;
        while (std::getline(lines, line)) {
            // Stripping '\r' lets a credentials file saved with CRLF line ends parse the same as
            // one with LF.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "token") {
                std::string token, user;
                // A token line without a user id adds a token the API accepts but that no sign-in
                // hands out.
                words >> token >> user;
                state.tokens.insert(token);
                if (!user.empty())
                    state.signin_tokens[user] = token;
            } else if (kind == "user") {
                std::string user, password;
                words >> user >> password;
                // A repeated user line overwrites the earlier password.
                state.passwords[user] = password;
            } else if (kind == "keys") {
                words >> state.dev_id >> state.app_id >> state.cert_id;
            } else if (!kind.empty() && kind[0] != '#') {
                throw std::runtime_error(credentials.string() + ": unknown line \"" + line + "\"");
            }
        }
    }
    // Only the invalid_argument of a bad element is rewrapped here; read and parse failures
    // already throw runtime_error naming the file.
    try {
        if (const fs::path p = folder / "items.xml"; fs::exists(p))
            for (const std::string& xml : child_elements(p, "Item"))
                state.items.push_back(stored_item(xml));
        if (const fs::path p = folder / "transactions.xml"; fs::exists(p))
            for (const std::string& xml : child_elements(p, "Transaction"))
                state.transactions.push_back(stored_transaction(xml));
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(folder.string() + ": " + e.what());
    }
    if (const fs::path p = folder / "account.xml"; fs::exists(p))
        state.account_entries = child_elements(p, nullptr);
    if (const fs::path buyer = folder / "buyer"; fs::is_directory(buyer))
        for (const fs::directory_entry& f : fs::directory_iterator(buyer))
            if (f.path().extension() == ".xml")
                state.buyer_lists[f.path().stem().string()] = child_elements(f.path(), nullptr);
    if (const fs::path p = folder / "time.txt"; fs::exists(p)) {
        std::istringstream in(read_file(p));
        in >> state.official_time;
    }
    if (const fs::path replies = folder / "replies"; fs::is_directory(replies))
        for (const fs::directory_entry& f : fs::directory_iterator(replies))
            if (f.path().extension() == ".xml")
                state.canned_replies[f.path().stem().string()] = read_file(f.path());
    return state;
}

}
