#pragma once

#include "support/fake_ebay/fake_ebay_server.h"

#include <optional>
#include <string>
#include <vector>

namespace gavelry::fake_ebay {

// One part of a multipart/form-data body.
struct FormPart {
    std::string name;
    std::string file_name;  // empty: no filename parameter
    std::string content_type;
    std::string body;
};

// The parts of a multipart/form-data body with the content type's boundary;
// nullopt when the body does not follow the form (no boundary, a part without
// its blank line, no closing delimiter).
std::optional<std::vector<FormPart>> form_parts(const std::string& content_type, const std::string& body);

// Whether the bytes start as a JPG, GIF, PNG, BMP or TIF file does: the
// formats eBay's picture service takes.
bool looks_like_picture(const std::string& bytes);

// What eBay's documentation of UploadSiteHostedPictures allows that the
// request schema cannot check (the call is not in it): the root's children in
// eBay's order, each once, RequesterCredentials as the schema has it.
std::optional<std::string> upload_request_problem(const pugi::xml_node& root);

// Answers UploadSiteHostedPictures: keeps the picture and gives the address
// it is then served at (GET on the server's own host).
Reply upload_site_hosted_pictures(const Call& call, State& state);

}
