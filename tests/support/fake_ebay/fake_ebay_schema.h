#pragma once

#include <optional>
#include <string>

namespace gavelry::fake_ebay {

// eBay's request schema for the Trading calls, read once per process from
// the file the build names. A request body that does not validate gets the
// first reason, naming the element, as libxml2 gives it (the namespace
// left out); nullopt for a valid body.
std::optional<std::string> schema_problem(const std::string& body);

}
