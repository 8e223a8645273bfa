/*
 * Gathers eBay's replies to a bulk run into one XML document under an eBay root, one Item per
 * listing headed by its title, and renders it as an HTML results page with the XSLT stylesheet
 * held here. add_reply copies a reply's Item children, or its bare Errors, under a new titled Item
 * and adds display forms of times and fees as "shown" attributes. add_failure records a listing
 * that has no usable reply in the same shape as an eBay refusal. write_bulk_results writes the
 * stylesheet, the XML and the HTML side by side in one folder.
 */
#include "submit/bulk_results.h"

#include "core/money.h"
#include "core/short_dates.h"
#include "submit/xslt_page.h"

#include <QDateTime>
#include <QTimeZone>
#include <sstream>
#include <string_view>

namespace gavelry::submit {

namespace {

// One table row per Item. Errors win over everything else and show each code with its long
// message, or its short message when the long one is empty; an Id of "0" marks a verification that
// listed nothing. Times and fees use their "shown" attribute when present and otherwise eBay's raw
// text, and any Note is added under the result.
const char* const stylesheet = R"xsl(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/">
<html>
<head><meta charset="UTF-8"/><title>Bulk Listing Results</title>
<style>
body { font-family: sans-serif; font-size: 10pt; margin: 12px; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #999; padding: 4px 6px; text-align: left; vertical-align: top; }
th { background: #dde4ee; }
.failed { color: #a00000; }
</style></head>
<body>
<h2>Bulk Listing Results</h2>
<p>Each row below is one listing of the run: its item number and fees when eBay accepted it, or the reason when it did not.
An item number of 0 means eBay checked the listing and showed its fees without listing it.</p>
<table>
<tr><th>Title</th><th>Item #</th><th>Starts</th><th>Ends</th><th>Fees</th><th>Result</th></tr>
<xsl:for-each select="eBay/Item">
<tr>
<td><xsl:value-of select="Title"/></td>
<td><xsl:value-of select="Id"/></td>
<td><xsl:apply-templates select="StartTime"/></td>
<td><xsl:apply-templates select="EndTime"/></td>
<td><xsl:for-each select="Fees/*"><xsl:value-of select="name()"/>: <xsl:apply-templates select="."/><br/></xsl:for-each></td>
<td>
<xsl:choose>
<xsl:when test="Errors/Error"><span class="failed"><xsl:for-each select="Errors/Error">
<xsl:if test="normalize-space(Code) != ''">Error <xsl:value-of select="normalize-space(Code)"/>: eBay refused the call. </xsl:if>
<xsl:choose><xsl:when test="LongMessage != ''"><xsl:value-of select="LongMessage"/></xsl:when><xsl:otherwise><xsl:value-of select="ShortMessage"/></xsl:otherwise></xsl:choose><br/>
</xsl:for-each></span></xsl:when>
<xsl:when test="Id = '0'">Checked: not listed yet</xsl:when>
<xsl:otherwise>Listed</xsl:otherwise>
</xsl:choose>
<xsl:if test="Note != ''"><br/><xsl:value-of select="Note"/></xsl:if>
</td>
</tr>
</xsl:for-each>
</table>
</body>
</html>
</xsl:template>
<xsl:template match="StartTime|EndTime|Fees/*">
<xsl:choose><xsl:when test="@shown"><xsl:value-of select="@shown"/></xsl:when><xsl:otherwise><xsl:value-of select="."/></xsl:otherwise></xsl:choose>
</xsl:template>
</xsl:stylesheet>
)xsl";

// Titles and reasons come from the book and from eBay: a control character
// in one must not leave the run without a page.
std::string utf8(const QString& text)
{
    return xml_safe_text(text.toStdString());
}

// eBay's time of a bulk reply ("2026-12-14 12:00:00", GMT) on the user's
// clock and in the user's date form; eBay's text when it is no time.
QString shown_time(const QString& ebay, const QLocale& locale)
{
    // Only the exact "yyyy-MM-dd HH:mm:ss" form parses; any other text, an empty value included,
    // is returned untouched.
    QDateTime at = QDateTime::fromString(ebay.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        return ebay;
    // The parsed time is marked as UTC before conversion, so 12:00:00 from eBay shows as 13:00 on
    // a UTC+1 clock.
    at.setTimeZone(QTimeZone::utc());
    const QDateTime local = at.toLocalTime();
    return core::short_date_text(local.date(), locale) + QLatin1Char(' ') + locale.toString(local.time(), QLocale::ShortFormat);
}

// A fee in the listing's currency and the user's number form ("0,30 £").
QString shown_fee(const QString& ebay, const ReplyShown& shown)
{
    // A fee that is not a plain decimal is shown as eBay wrote it; with no currency code the
    // amount is formatted by the locale alone.
    const auto amount = core::Money::parse_plain(ebay.trimmed());
    if (!amount)
        return ebay;
    return shown.currency.isEmpty() ? amount->to_currency_string(shown.locale)
                                    : amount->to_currency_string(shown.locale, core::currency_sign(shown.currency));
}

// The element text stays as eBay sent it and the display form sits beside it as an attribute, so
// the XML keeps the raw values while the stylesheet prefers the shown ones.
void add_shown_forms(pugi::xml_node item, const ReplyShown& shown)
{
    for (const char* name : {"StartTime", "EndTime"})
        if (pugi::xml_node at = item.child(name))
            at.append_attribute("shown").set_value(
                utf8(shown_time(QString::fromUtf8(at.child_value()), shown.locale)).c_str());
    for (pugi::xml_node fee : item.child("Fees").children())
        fee.append_attribute("shown").set_value(utf8(shown_fee(QString::fromUtf8(fee.child_value()), shown)).c_str());
}

// Converts the writer's error so that a page failure, whether in writing or in transforming,
// reaches the caller as BulkPageError.
void write_whole(const QString& path, const QByteArray& bytes)
{
    try {
        write_page_file(path, bytes);
    } catch (const XsltPageError& e) {
        throw BulkPageError(e.what());
    }
}

}

BulkResultsPage::BulkResultsPage(QString logo_url) : logo_url_(std::move(logo_url))
{
    // The document names validateitem_bulk.xsl, which is the name write_bulk_results writes the
    // stylesheet under in the same folder.
    start_styled_document(doc_, "validateitem_bulk.xsl");
    root_ = doc_.append_child("eBay");
}

pugi::xml_node BulkResultsPage::item_with_title(const QString& title)
{
    // Every Item begins with its Title, so a row has a title even when the reply gives nothing
    // else.
    pugi::xml_node item = root_.append_child("Item");
    // pugixml splits a "]]>" in the title across two sections.
    item.append_child("Title").append_child(pugi::node_cdata).set_value(utf8(title).c_str());
    return item;
}

void BulkResultsPage::add_url_after_first_end_time(pugi::xml_node item)
{
    // Only the first Item that has an EndTime receives the logo url, placed right after that
    // EndTime; later Items receive none.
    if (url_added_)
        return;
    if (const pugi::xml_node end = item.child("EndTime")) {
        item.insert_child_after("url", end).text().set(utf8(logo_url_).c_str());
        url_added_ = true;
    }
}

// Each call adds at least one titled Item: one for each Item element in the reply; or, when there
// is no Item, a single one that gathers every top-level Errors; or else an empty one. Other
// top-level elements, Errors beside an Item included, are copied under the root outside any row.
void BulkResultsPage::add_reply(const pugi::xml_document& reply, const QString& title, bool verification,
                                const QString& note, const std::optional<ReplyShown>& shown)
{
    const pugi::xml_node source = reply.document_element();
    const pugi::xml_node reply_item = source.child("Item");
    pugi::xml_node item;
    for (const pugi::xml_node child : source.children()) {
        const std::string_view name = child.name();
        if (name == "Item") {
            item = item_with_title(title);
            for (const pugi::xml_node part : child.children())
                item.append_copy(part);
            keep_xml_characters(item);
            // For a real listing rather than a verification, ListingFee is renamed
            // FinalListingFee, and that name is what the Fees column prints.
            if (!verification)
                for (pugi::xml_node fee : item.child("Fees").children("ListingFee"))
                    fee.set_name("FinalListingFee");
            if (shown)
                add_shown_forms(item, *shown);
            add_url_after_first_end_time(item);
        } else if (name == "Errors" && !reply_item) {
            // A refusal without an item still shows under its title.
            if (!item)
                item = item_with_title(title);
            keep_xml_characters(item.append_copy(child));
        } else {
            keep_xml_characters(root_.append_copy(child));
        }
    }
    if (!reply_item && !item)
        item = item_with_title(title);
    // The note goes on the last Item this call made.
    if (!note.isEmpty())
        item.append_child("Note").text().set(utf8(note).c_str());
}

void BulkResultsPage::add_failure(const QString& title, const QString& reason, const QString& item_id)
{
    // With no Code element the stylesheet leaves out the "Error n:" prefix and shows the reason
    // alone, in the failed style.
    pugi::xml_node item = item_with_title(title);
    if (!item_id.isEmpty())
        item.append_child("Id").text().set(utf8(item_id).c_str());
    pugi::xml_node error = item.append_child("Errors").append_child("Error");
    error.append_child("SeverityCode").text().set("1");
    error.append_child("LongMessage").text().set(utf8(reason).c_str());
}

QByteArray BulkResultsPage::xml() const
{
    std::ostringstream out;
    // Saved raw with pugixml's own declaration suppressed, then CR LF is appended.
    doc_.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str()) + "\r\n";
}

QByteArray BulkResultsPage::html() const
{
    try {
        return xslt_page(xml(), bulk_results_stylesheet());
    } catch (const XsltPageError& e) {
        throw BulkPageError(e.what());
    }
}

QByteArray bulk_results_stylesheet()
{
    return QByteArray(stylesheet);
}

void write_bulk_results(const QString& folder, const BulkResultsPage& page)
{
    // The page is rendered before anything is written, so a failed transform leaves the folder
    // untouched; a failure in a later write can still leave the earlier files in place.
    const QByteArray html = page.html();
    write_whole(folder + QStringLiteral("/validateitem_bulk.xsl"), bulk_results_stylesheet());
    write_whole(folder + QStringLiteral("/validateitem_bulk.xml"), page.xml());
    write_whole(folder + QStringLiteral("/validateitem_bulk.html"), html);
}

}
