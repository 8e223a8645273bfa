/*
 * Handles UploadSiteHostedPictures for the fake server. form_parts splits a multipart body into
 * its parts. upload_request_problem checks the XML part's elements against eBay's order and
 * allowed values. upload_site_hosted_pictures stores the attached picture in the shared State's
 * hosted_pictures and replies with the address it is kept under. Pictures are recognised by their
 * leading bytes, both to accept them and to pick the extension of the stored path.
 */
#include "support/fake_ebay/fake_ebay_pictures.h"

#include "support/fake_ebay/fake_ebay_schema.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

namespace gavelry::fake_ebay {

namespace {

// Passes each byte through unsigned char, so bytes above 127 never reach std::tolower as negative
// values.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The value of a parameter (`name="value"` or `name=value`) in a header value.
std::string parameter(const std::string& header, const std::string& name)
{
    const std::string wanted = lower(name) + "=";
    const std::string low = lower(header);
    size_t at = 0;
    // The search runs on lowered copies, so "Boundary=" matches "boundary=", but the value is cut
    // from the original header to keep its case.
    while ((at = low.find(wanted, at)) != std::string::npos) {
        // A hit counts only at the start or after ';' or a space. Searching `form-data;
        // filename="b"; name="a"` for name skips the hit inside filename and returns a.
        if (at == 0 || low[at - 1] == ';' || low[at - 1] == ' ') {
            size_t from = at + wanted.size();
            // A quoted value ends at the next quote, and an unclosed quote yields an empty string.
            // An unquoted value runs to the next ';' and loses its trailing spaces.
            if (from < header.size() && header[from] == '"') {
                const size_t end = header.find('"', from + 1);
                return end == std::string::npos ? std::string() : header.substr(from + 1, end - from - 1);
            }
            const size_t end = header.find(';', from);
            std::string value = header.substr(from, end == std::string::npos ? std::string::npos : end - from);
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            return value;
        }
        at += wanted.size();
    }
    return {};
}

// eBay's order of UploadSiteHostedPicturesRequestType in the WSDL of our
// level: the request's common fields, then the call's own.
constexpr std::array<const char*, 19> upload_request_order = {
    "RequesterCredentials", "DetailLevel",   "ErrorLanguage",       "MessageID",        "Version",
    "EndUserIP",            "ErrorHandling", "InvocationID",        "OutputSelector",   "WarningLevel",
    "BotBlock",             "PictureName",   "PictureSystemVersion", "PictureSet",      "PictureData",
    "PictureUploadPolicy",  "ExternalPictureURL", "PictureWatermark", "ExtensionInDays"};

// Looks only at the first bytes and falls back to .jpg for anything it does not recognise as PNG,
// GIF, BMP or TIFF.
std::string extension_of(const std::string& bytes)
{
    if (bytes.rfind("\x89PNG", 0) == 0)
        return ".png";
    if (bytes.rfind("GIF8", 0) == 0)
        return ".gif";
    if (bytes.rfind("BM", 0) == 0)
        return ".bmp";
    if (bytes.rfind("II*", 0) == 0 || bytes.rfind("MM", 0) == 0)
        return ".tif";
    return ".jpg";
}

}

std::optional<std::vector<FormPart>> form_parts(const std::string& content_type, const std::string& body)
{
    // The media type is compared case-insensitively as a prefix, so parameters after it do not
    // matter.
    if (lower(content_type).rfind("multipart/form-data", 0) != 0)
        return std::nullopt;
    const std::string boundary = parameter(content_type, "boundary");
    if (boundary.empty())
        return std::nullopt;
    const std::string delimiter = "--" + boundary;
    // The body must open with the delimiter and CRLF; a preamble before the first part is refused.
    if (body.rfind(delimiter + "\r\n", 0) != 0)
        return std::nullopt;
    std::vector<FormPart> parts;
    // With boundary "XY" the delimiter is "--XY", so the first part's headers start at offset 6.
    size_t at = delimiter.size() + 2;
    for (;;) {
        const size_t head_end = body.find("\r\n\r\n", at);
        if (head_end == std::string::npos)
            return std::nullopt;
        FormPart part;
        // Header lines must read "Name: value": a line without a colon rejects the whole body.
        // Headers other than Content-Disposition and Content-Type are read but not kept.
        std::istringstream head(body.substr(at, head_end - at));
        std::string line;
        while (std::getline(head, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                return std::nullopt;
            const std::string name = lower(line.substr(0, colon));
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            if (name == "content-disposition") {
                if (lower(value).rfind("form-data", 0) != 0)
                    return std::nullopt;
                part.name = parameter(value, "name");
                part.file_name = parameter(value, "filename");
            } else if (name == "content-type") {
                part.content_type = value;
            }
        }
        const size_t data_from = head_end + 4;
        // The CRLF before the next delimiter belongs to the boundary, not to the data, so the
        // part's body may hold any other bytes, including bare CR or LF.
        const size_t next = body.find("\r\n" + delimiter, data_from);
        if (next == std::string::npos)
            return std::nullopt;
        part.body = body.substr(data_from, next - data_from);
        parts.push_back(std::move(part));
        // After a delimiter, "--" closes the body and returns the parts, and CRLF starts another
        // part. Anything else rejects the body. Nothing after the closing "--" is examined.
        at = next + 2 + delimiter.size();
        if (body.compare(at, 2, "--") == 0)
            return parts;
        if (body.compare(at, 2, "\r\n") != 0)
            return std::nullopt;
        at += 2;
    }
}

bool looks_like_picture(const std::string& bytes)
{
    // JPEG, PNG, GIF87a, GIF89a, BMP, and both TIFF byte orders, each compared at offset 0.
    static const std::array<std::string, 7> starts = {std::string("\xFF\xD8\xFF", 3), std::string("\x89PNG\r\n\x1A\n", 8),
                                                     "GIF87a", "GIF89a", "BM", std::string("II*\0", 4),
                                                     std::string("MM\0*", 4)};
    // The bytes must also be longer than 16, so a bare signature alone is refused.
    return std::any_of(starts.begin(), starts.end(), [&](const std::string& s) { return bytes.rfind(s, 0) == 0; }) &&
           bytes.size() > 16;
}

std::optional<std::string> upload_request_problem(const pugi::xml_node& root)
{
    // Both the root's name and its xmlns attribute must match exactly, so a prefixed namespace
    // declaration does not pass.
    if (std::string_view(root.name()) != "UploadSiteHostedPicturesRequest" ||
        std::string_view(root.attribute("xmlns").value()) != "urn:ebay:apis:eBLBaseComponents")
        return std::string("The request is not an UploadSiteHostedPicturesRequest in eBay's namespace.");
    // place is the first index in upload_request_order that the next element may take. Searching
    // from there makes an element placed too early, or repeated, count as unexpected. For example,
    // after Version (index 4) place is 5, so a following MessageID (index 3) is not found and is
    // refused.
    size_t place = 0;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.name();
        const auto found = std::find(upload_request_order.begin() + long(place), upload_request_order.end(), name);
        if (found == upload_request_order.end())
            return "Element '" + name + "': This element is not expected.";
        // DetailLevel, OutputSelector and PictureWatermark may repeat.
        const bool repeats = name == "DetailLevel" || name == "OutputSelector" || name == "PictureWatermark";
        // For the three repeatable elements, place stays on their own index: a second DetailLevel
        // is found again, while later elements must still come after it.
        place = size_t(found - upload_request_order.begin()) + (repeats ? 0 : 1);
        if (name == "RequesterCredentials") {
            // The one part the schema has: checked against it.
            pugi::xml_document part;
            pugi::xml_node copy = part.append_copy(child);
            copy.append_attribute("xmlns") = "urn:ebay:apis:eBLBaseComponents";
            std::ostringstream text;
            part.save(text, "", pugi::format_raw);
            if (auto problem = schema_problem(text.str()))
                return problem;
        }
        // Values are compared exactly as written, so surrounding whitespace makes a value such as
        // "Add" fail.
        const std::string value = child.text().as_string();
        if (name == "PictureSet" && value != "Standard" && value != "Supersize")
            return "Element 'PictureSet': '" + value + "' is not a value of PictureSetCodeType for this call.";
        if (name == "PictureUploadPolicy" && value != "Add" && value != "ClearAndAdd")
            return "Element 'PictureUploadPolicy': '" + value + "' is not a value of PictureUploadPolicyCodeType.";
        if (name == "PictureWatermark" && value != "User" && value != "Icon")
            return "Element 'PictureWatermark': '" + value + "' is not a value of PictureWatermarkCodeType.";
        if (name == "PictureSystemVersion" && value != "2")
            return "Element 'PictureSystemVersion': only version 2 is valid.";
        // The limit counts bytes of the UTF-8 text, not characters.
        if (name == "PictureName" && value.size() > 100)
            return std::string("Element 'PictureName': longer than 100 characters.");
    }
    return std::nullopt;
}

Reply upload_site_hosted_pictures(const Call& call, State& state)
{
    // Refusals here are HTTP 200 with an error body, like the other error replies this server
    // builds.
    if (call.request.attachment.empty())
        return {200, error_reply(call, "37", "Input data is invalid.", "The request carries no picture after its XML part.")};
    if (!looks_like_picture(call.request.attachment))
        return {200, error_reply(call, "37", "Input data is invalid.",
                                 "The attached file \"" + call.request.attachment_name +
                                     "\" is not a JPG, GIF, PNG, BMP or TIF picture.")};
    // Paths are numbered from 1 in arrival order, so the third picture, a PNG, is kept at
    // /pictures/3.png.
    const std::string path =
        "/pictures/" + std::to_string(state.hosted_pictures.size() + 1) + extension_of(call.request.attachment);
    state.hosted_pictures.emplace_back(path, call.request.attachment);
    const std::string host = call.request.header("Host");
    const std::string url = "http://" + (host.empty() ? std::string("127.0.0.1") : host) + path;
    std::string inner = "<PictureSystemVersion>2</PictureSystemVersion><SiteHostedPictureDetails>";
    if (const std::string name = call.value("PictureName"); !name.empty())
        inner += element("PictureName", name);
    inner += element("BaseURL", url.substr(0, url.size() - extension_of(call.request.attachment).size())) +
             element("PictureFormat", extension_of(call.request.attachment) == ".png" ? "PNG" : "JPG") +
             element("FullURL", url) + "</SiteHostedPictureDetails>";
    return {200, success_reply(call, inner)};
}

}
