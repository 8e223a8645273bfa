#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>

namespace gavelry::submit {

class BulkPageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bulk results page: one "eBay" element holding every reply of a run
// in row order, each reply's item (or its errors) inside an "Item" whose
// first child is the listing's title. Built as a document, so it stays
// well-formed whatever the replies and titles hold.
// How a reply's fees and times are shown: the listing's currency (ISO code)
// in the user's number form, its times in the user's date form and clock.
struct ReplyShown {
    QLocale locale;
    QString currency;
};

class BulkResultsPage {
public:
    explicit BulkResultsPage(QString logo_url = {});

    // A reply eBay sent (root "eBay"). Outside a verification its
    // ListingFee is the final fee of a listed item and is named so. A note,
    // when given, shows with the row's result.
    // With `shown`, each fee and time carries its shown form beside eBay's text.
    void add_reply(const pugi::xml_document& reply, const QString& title, bool verification, const QString& note = {},
                   const std::optional<ReplyShown>& shown = std::nullopt);
    // A row whose post failed on the way: its title and the reason; the item
    // number when eBay listed it all the same.
    void add_failure(const QString& title, const QString& reason, const QString& item_id = {});

    bool empty() const { return !root_.first_child(); }
    // validateitem_bulk.xml: UTF-8, naming validateitem_bulk.xsl.
    QByteArray xml() const;
    // The page as HTML through our stylesheet; every value comes out as text.
    // Throws BulkPageError.
    QByteArray html() const;

private:
    pugi::xml_node item_with_title(const QString& title);
    void add_url_after_first_end_time(pugi::xml_node item);

    QString logo_url_;
    pugi::xml_document doc_;
    pugi::xml_node root_;
    bool url_added_ = false;
};

// The stylesheet the page names.
QByteArray bulk_results_stylesheet();

// Writes validateitem_bulk.xml, its stylesheet and validateitem_bulk.html
// in the folder, each replacing its file whole. Throws BulkPageError naming
// the file.
void write_bulk_results(const QString& folder, const BulkResultsPage& page);

}
