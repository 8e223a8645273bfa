#pragma once

#include <optional>
#include <string>

namespace gavelry::fake_ebay {

// eBay's request schema for the Trading calls, read once per process from the
// file GAVELRY_EBAY_SCHEMA names in the environment, else from the file the
// build names. A request body that does not validate gets the first reason,
// naming the element, as libxml2 gives it (the namespace left out); nullopt
// for a valid body, and for every body while there is no schema file.
std::optional<std::string> schema_problem(const std::string& body);

// Without a schema file the server checks requests against nothing: these are
// the words that say so, naming the variable that turns the check on; nullopt
// while the check is on.
std::optional<std::string> schema_check_off();

}
