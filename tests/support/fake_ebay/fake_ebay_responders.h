#pragma once

#include "support/fake_ebay/fake_ebay_server.h"

#include <ctime>
#include <map>
#include <optional>
#include <string>

namespace gavelry::fake_ebay {

// What eBay checks before it looks at a call: the call name, the keys, the
// compatibility level, the site and the credentials. An error reply when
// something is wrong.
std::optional<Reply> check_request(const Call& call, const State& state);

// The calls the server answers out of the box, by call name.
std::map<std::string, Responder> built_in_responders();

// "2026-12-01T10:00:00.000Z" (or without the fraction and zone) as seconds
// since the epoch, UTC.
std::optional<std::time_t> parse_ebay_time(const std::string& text);

// The page of a list that a request's Pagination asks for, as eBay counts:
// EntriesPerPage 1..200, PageNumber from 1. An error reply when out of range.
struct Page {
    int entries_per_page = 0;
    int page_number = 0;
    size_t first = 0;  // index of the first entry on the page
    size_t count = 0;  // entries on the page
    int total_pages = 0;
    bool has_more = false;
};
std::optional<Reply> page_of(const Call& call, size_t total, Page& page);

// <PaginationResult> for that page.
std::string pagination_result(const Page& page, size_t total);

}
