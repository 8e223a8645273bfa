#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gavelry::fake_ebay {

// One listing as eBay returns it: the whole <Item> element, with the fields
// the server selects on read out of it.
struct StoredItem {
    std::string item_id{};
    std::string start_time{};  // "2026-12-01T10:00:00.000Z"
    std::string end_time{};
    std::string mod_time{};    // <ModTime> is not part of an Item reply; defaults to start_time
    std::string xml{};
};

// Reads ItemID, ListingDetails/StartTime and ListingDetails/EndTime out of
// an <Item> element. Throws std::invalid_argument when it is not one.
StoredItem stored_item(const std::string& item_xml, const std::string& mod_time = {});

// One sale: the whole <Transaction> element; its Item/ItemID names the listing.
struct StoredTransaction {
    std::string item_id{};
    std::string transaction_id{};
    std::string mod_time{};  // Status/LastTimeModified, else CreatedDate
    std::string xml{};
};

StoredTransaction stored_transaction(const std::string& transaction_xml);

// The common fields of a listing, for tests that do not need more.
struct ItemSpec {
    std::string item_id{};
    std::string title = "Brass lamp";
    std::string listing_type = "Chinese";
    std::string start_time = "2026-12-01T10:00:00.000Z";
    std::string end_time = "2026-12-08T10:00:00.000Z";
    std::string currency = "USD";
    std::string start_price = "9.99";
    std::string current_price = "9.99";
    std::string buy_it_now_price{};  // empty: element left out
    std::string reserve_price{};
    int quantity = 1;
    int quantity_sold = 0;
    int bid_count = 0;
    std::string high_bidder{};  // empty: no HighBidder element
    std::string high_bidder_email{};
    int high_bidder_feedback = 0;
    std::string site = "US";
    std::string category_id = "1234";
    std::string category_name = "Lamps";
    std::string second_category_id{};  // empty: no SecondaryCategory
    std::string second_category_name{};
    std::string shipping_cost{};  // empty: no ShippingServiceOptions
    std::string shipping_additional_cost{};
    std::string insurance_fee{};
    std::string description{};
    std::string subtitle{};
    std::string uuid{};  // empty: no UUID element
};

std::string item_xml(const ItemSpec& spec);

// Everything the fake eBay knows: the keys and logins it accepts and the
// account's data it answers from.
struct State {
    // Developer keys expected in the headers; an empty value accepts any
    // value that is not empty.
    std::string dev_id{};
    std::string app_id{};
    std::string cert_id{};
    // Compatibility level a legacy <request> must carry; empty: any number.
    std::string legacy_compat_level = "343";

    std::set<std::string> tokens;
    std::map<std::string, std::string> passwords;  // user id -> password
    // The token the sign-in page hands each user (user id -> token); a user
    // without one gets a new token at sign-in.
    std::map<std::string, std::string> signin_tokens;
    // The expiry the accept page's address carries, "YYYY-MM-DD HH:MM:SS".
    std::string token_expiry = "2027-06-10 12:00:00";

    // eBay's clock as "YYYY-MM-DDTHH:MM:SS.000Z"; empty: the present time.
    std::string official_time{};

    std::vector<StoredItem> items;
    std::vector<StoredTransaction> transactions;
    // The account statement's entries as GetAccount sends them: <Entry>
    // elements for the legacy call, <AccountEntry> for the Trading one.
    std::vector<std::string> account_entries;
    int legacy_account_page_size = 100;
    // The legacy statement in pages as given: page n holds
    // legacy_account_pages[n - 1]. Empty: account_entries in pages of
    // legacy_account_page_size.
    std::vector<std::vector<std::string>> legacy_account_pages;
    // What every legacy statement page says it is, whatever was asked
    // (0: the true page and page count).
    int legacy_account_page_number_said = 0;
    int legacy_account_total_pages_said = 0;
    // GetMyeBayBuying's lists by name: "WatchList", "BidList" and "LostList"
    // hold <Item> elements, "WonList" <OrderTransaction> elements.
    std::map<std::string, std::vector<std::string>> buyer_lists;
    // The UUIDs that listed an item (AddItem, and the Trading RelistItem), each with
    // the ItemID it listed.
    std::map<std::string, std::string> listed_uuids;
    // Whether the duplicate-UUID refusal (488) names the item listed under
    // the UUID, as eBay's does; false: only "Duplicate UUID used."
    bool uuid_refusal_names_item = true;
    // The ItemID that the next AddItem or RelistItem gets.
    long long next_item_id = 300000000001;
    // The fees a legacy VerifyAddItem or AddItem reply lists, by element
    // name, in this order.
    std::vector<std::pair<std::string, std::string>> legacy_listing_fees = {{"InsertionFee", "0.30"},
                                                                            {"ListingFee", "0.30"}};
    // The fees a Trading VerifyAddItem, AddItem or RelistItem reply lists,
    // by call name, in this order; a call not named here lists InsertionFee
    // 0.30 and ListingFee 0.30.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> listing_fees;
    std::vector<std::string> logo_urls = {"https://pics.example.invalid/logo-small.gif"};

    // What SetReturnURL stored, GetReturnURL shows.
    std::string accept_url{};
    std::string reject_url{};
    std::string runame{};

    // Pictures taken by UploadSiteHostedPictures, by the path they are served
    // at ("/pictures/1.jpg"), in the order they came.
    std::vector<std::pair<std::string, std::string>> hosted_pictures;

    // The order lines feedback was left for ("ItemID/TransactionID"): eBay
    // takes one feedback per order line.
    std::set<std::string> feedback_left;

    // A fixed whole reply per call name, used in place of the built-in answer.
    std::map<std::string, std::string> canned_replies;
};

// Loads a scenario folder (see docs/fake-ebay.md):
//   credentials.txt   lines "token TOKEN [USERID]", "user USERID PASSWORD", "keys DEVID APPID CERTID";
//                     a token line naming a user is the token that user's sign-in hands out
//   items.xml         a root element holding <Item> elements
//   transactions.xml  a root element holding <Transaction> elements
//   account.xml       a root element holding the statement's entries
//   buyer/NAME.xml    a root element holding the entries of list NAME
//   time.txt          eBay's official time
//   replies/CALL.xml  a fixed reply for CALL
// Throws std::runtime_error naming the file that could not be read.
State load_scenario(const std::filesystem::path& folder);

}
