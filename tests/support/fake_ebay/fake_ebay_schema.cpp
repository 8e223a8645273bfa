/*
 * Checks request bodies against eBay's request schema, loaded at most once per process into a
 * function-local Schema. If the schema file path is empty or names no regular file, the check is
 * switched off: off() carries the notice and problem() accepts every body. Otherwise libxml2
 * parses the schema in the constructor, and problem() validates each body under a mutex. Both
 * parsing and validation report only the first libxml2 error, through keep_first, with eBay's
 * namespace taken out of the text.
 */
#include "support/fake_ebay/fake_ebay_schema.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

namespace gavelry::fake_ebay {

namespace {

struct SchemaDeleter {
    void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
};
struct ParserContextDeleter {
    void operator()(xmlSchemaParserCtxt* c) const { xmlSchemaFreeParserCtxt(c); }
};
struct ValidContextDeleter {
    void operator()(xmlSchemaValidCtxt* c) const { xmlSchemaFreeValidCtxt(c); }
};
struct DocDeleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

const std::string ebay_namespace = "{urn:ebay:apis:eBLBaseComponents}";

// Keeps only the first error libxml2 reports into the string that user points to; later errors are
// ignored once it is non-empty. Every "{urn:...}" namespace prefix is removed and trailing
// newlines and spaces are trimmed, so a message reads with bare element names.
void keep_first(void* user, xmlErrorPtr error)
{
    auto* first = static_cast<std::string*>(user);
    if (!first->empty() || !error || !error->message)
        return;
    std::string text = error->message;
    for (auto at = text.find(ebay_namespace); at != std::string::npos; at = text.find(ebay_namespace))
        text.erase(at, ebay_namespace.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    *first = text;
}

// A non-empty GAVELRY_EBAY_SCHEMA in the environment wins; an unset or empty one falls back to the
// GAVELRY_EBAY_SCHEMA macro the build supplies.
std::string schema_path()
{
    const char* given = std::getenv("GAVELRY_EBAY_SCHEMA");
    return given && *given ? given : GAVELRY_EBAY_SCHEMA;
}

class Schema {
public:
    Schema() : path_(schema_path())
    {
        std::error_code error;
        // A missing file sets off_ and returns before libxml2 is touched, so schema_ stays null
        // and problem() never reaches the load-error branch.
        if (path_.empty() || !std::filesystem::is_regular_file(path_, error)) {
            off_ = std::string("eBay's request schema ") + (path_.empty() ? "is not set" : "is not at " + path_) +
                   ": the fake eBay server checks requests against nothing; set GAVELRY_EBAY_SCHEMA to "
                   "eBay's ebay-trading-1131.xsd to turn the check on.";
            return;
        }
        xmlInitParser();
        std::unique_ptr<xmlSchemaParserCtxt, ParserContextDeleter> parser(xmlSchemaNewParserCtxt(path_.c_str()));
        if (parser) {
            xmlSchemaSetParserStructuredErrors(parser.get(), keep_first, &load_error_);
            schema_.reset(xmlSchemaParse(parser.get()));
        }
        // A failed parse that reported no message still leaves load_error_ non-empty, so problem()
        // can tell a failed load from a loaded schema.
        if (!schema_ && load_error_.empty())
            load_error_ = "cannot read";
    }

    std::optional<std::string> problem(const std::string& body)
    {
        if (off_)
            return std::nullopt;
        if (!schema_)
            return "eBay's request schema " + path_ + " could not be read: " + load_error_;
        // The lock puts parsing and validation of bodies one at a time, since every server thread
        // shares schema_.
        std::lock_guard lock(mutex_);
        std::unique_ptr<xmlDoc, DocDeleter> doc(
            xmlReadMemory(body.data(), int(body.size()), "request.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        if (!doc)
            return std::string("The request is not well-formed XML.");
        std::unique_ptr<xmlSchemaValidCtxt, ValidContextDeleter> valid(xmlSchemaNewValidCtxt(schema_.get()));
        std::string first;
        xmlSchemaSetValidStructuredErrors(valid.get(), keep_first, &first);
        // Zero means valid; a positive error count or a negative internal failure falls through to
        // the first message or a generic one.
        if (xmlSchemaValidateDoc(valid.get(), doc.get()) == 0)
            return std::nullopt;
        return first.empty() ? std::string("The request does not follow eBay's schema.") : first;
    }

    const std::optional<std::string>& off() const { return off_; }

private:
    std::string path_;
    std::optional<std::string> off_;
    std::unique_ptr<xmlSchema, SchemaDeleter> schema_;
    std::string load_error_;
    std::mutex mutex_;
};

// The static is built on first use, thread-safely, so the schema file is read once however many
// servers start.
Schema& schema()
{
    static Schema read_once;
    return read_once;
}

}

std::optional<std::string> schema_problem(const std::string& body)
{
    return schema().problem(body);
}

std::optional<std::string> schema_check_off()
{
    return schema().off();
}

}
