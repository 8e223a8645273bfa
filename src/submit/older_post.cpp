#include "submit/older_post.h"

#include "core/app_context.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/ebay_errors.h"
#include "ebayapi/legacy_xml_api.h"
#include "platform/db/database.h"
#include "submit/auction_number.h"
#include "submit/request_text.h"
#include "submit/xslt_page.h"

#include <sstream>

namespace gavelry::submit {

namespace {

const char* const confirm_stylesheet = R"xsl(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/">
<html>
<head><meta charset="UTF-8"/><title>Listing Result</title>
<style>body { font-family: sans-serif; font-size: 10pt; margin: 12px; } .failed { color: #a00000; }</style></head>
<body>
<h2>Listing Result</h2>
<xsl:choose>
<xsl:when test="eBay/Errors/Error">
<p class="failed">eBay did not list the item:</p>
<ul><xsl:for-each select="eBay/Errors/Error"><li class="failed">
<xsl:choose><xsl:when test="LongMessage != ''"><xsl:value-of select="LongMessage"/></xsl:when><xsl:otherwise><xsl:value-of select="ShortMessage"/></xsl:otherwise></xsl:choose>
</li></xsl:for-each></ul>
</xsl:when>
<xsl:otherwise>
<p>eBay listed the item.</p>
<table>
<tr><td>Item #</td><td><xsl:value-of select="eBay/Item/Id"/></td></tr>
<tr><td>Starts</td><td><xsl:value-of select="eBay/Item/StartTime"/></td></tr>
<tr><td>Ends</td><td><xsl:value-of select="eBay/Item/EndTime"/></td></tr>
<xsl:for-each select="eBay/Item/Fees/*"><tr><td><xsl:value-of select="name()"/></td><td><xsl:value-of select="."/></td></tr></xsl:for-each>
</table>
</xsl:otherwise>
</xsl:choose>
</body>
</html>
</xsl:template>
</xsl:stylesheet>
)xsl";

// The reply with the stylesheet instruction after its declaration.
QByteArray verification_page(const pugi::xml_document& reply)
{
    pugi::xml_document page;
    start_styled_document(page, "confirmitem.xsl");
    keep_xml_characters(page.append_copy(reply.document_element()));
    std::ostringstream out;
    page.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str()) + "\r\n";
}

}

QString older_road_request(const QString& bulk_request)
{
    QString text = with_verb(bulk_request, QStringLiteral("AddItem"));
    text.replace(QStringLiteral("<Duration>GTC</Duration>"), QStringLiteral("<Duration>-1</Duration>"));
    return text;
}

QByteArray confirm_item_stylesheet()
{
    return QByteArray(confirm_stylesheet);
}

OlderRoadPost::OlderRoadPost(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, Hooks hooks,
                             net::HttpClient::Options http)
    : ctx_(ctx), secrets_(secrets), hooks_(std::move(hooks)), http_(std::move(http))
{
}

void OlderRoadPost::failed(const QString& reason)
{
    sdk_post_succeeded_ = false;
    if (hooks_.set_listing_buttons)
        hooks_.set_listing_buttons(false);
    ctx_.prompter.critical(reason, QStringLiteral("AddItem Error"));
}

void OlderRoadPost::post_new_auction_ebaysdk(qint64 rowid)
{
    if (!hooks_.create_bulk_item_data)
        return;
    const BulkItemData data = hooks_.create_bulk_item_data();
    if (!data.problems.isEmpty()) {
        failed(QStringLiteral("The listing was not sent. These fields hold no value eBay can take:\n") +
               data.problems.join(QLatin1Char('\n')));
        return;
    }
    ctx_.status_bar.show_status(QStringLiteral("Verifying Auction Details and retrieving auction fees..... please wait"));
    ebayapi::LegacyReply reply;
    try {
        ebayapi::LegacyXmlApi api(ctx_, secrets_, http_);
        const ebayapi::ApiKeys keys = ebayapi::select_api_keys(ctx_);
        const ebayapi::AccountLogin login = api.login();
        api.request_string = with_credentials(older_road_request(data.text), ctx_.api_menu.use_Auth, login);
        const QString site = data.site_id ? QString::number(*data.site_id) : login.site;
        // An empty answer or one that is not eBay's reply is a failure.
        reply = ebayapi::read_legacy_reply(api.post(keys, login, {QStringLiteral("AddItem"), site, QString()}));
    } catch (const net::TransportError& e) {
        failed(QString::fromUtf8(e.what()));
        if (e.kind() == net::TransportFailure::Unreachable)
            ebayapi::resource_error(ctx_.prompter);
        return;
    } catch (const std::exception& e) {
        failed(QString::fromUtf8(e.what()));
        return;
    }

    // A refused login ends the post at once and asks for the sign-in; no page is written.
    const pugi::xml_node error = reply.document->document_element().child("Errors").child("Error");
    const QString refusal = QString::fromUtf8(error.child_value("ShortMessage")) + QLatin1Char('\n') +
                            QString::fromUtf8(error.child_value("LongMessage"));
    if (refusal.contains(QLatin1String("Invalid user name or password"))) {
        const QString long_message = QString::fromUtf8(error.child_value("LongMessage"));
        failed(long_message.isEmpty() ? QString::fromUtf8(error.child_value("ShortMessage")) : long_message);
        ctx_.signin_page_request = true;
        ctx_.page_request_flags.verify_page_request = false;
        if (ctx_.show_browser_page)
            ctx_.show_browser_page();
        return;
    }

    const ListingReplyFacts facts = get_auction_number(ctx_, *reply.document);
    const pugi::xml_node root = reply.document->document_element();
    const bool listed = !root.child("Errors") && !facts.item_number.isEmpty() && facts.item_number != QLatin1String("0");
    try {
        const QByteArray page = verification_page(*reply.document);
        write_page_file(ctx_.folder_file(QStringLiteral("/confirmitem.xsl")), confirm_item_stylesheet());
        write_page_file(ctx_.folder_file(QStringLiteral("/verify_auction.xml")), page);
        write_page_file(ctx_.folder_file(QStringLiteral("/verify_auction.html")), xslt_page(page, confirm_item_stylesheet()));
    } catch (const XsltPageError& e) {
        // The listing stands as eBay left it; only the page is missing.
        ctx_.status_bar.show_status(QString::fromUtf8(e.what()));
    }
    if (!listed) {
        QString reason = QString::fromUtf8(root.child("Errors").child("Error").child_value("LongMessage"));
        failed(reason.isEmpty() ? QStringLiteral("eBay did not list the item.") : reason);
        return;
    }
    try {
        db::Transaction transaction(ctx_.db_main);
        ctx_.db_main.execute(QStringLiteral("UPDATE seller SET pending = 0, item = CASE WHEN item IS NULL OR trim(item) = '' "
                                            "THEN ? ELSE item END WHERE rowid = ?"),
                             {facts.item_number, rowid});
        transaction.commit();
    } catch (const std::exception& e) {
        failed(QStringLiteral("eBay listed item %1, but the book could not record it.\n").arg(facts.item_number) +
               QString::fromUtf8(e.what()));
        return;
    }
    sdk_post_succeeded_ = true;
    if (hooks_.set_listing_buttons)
        hooks_.set_listing_buttons(true);
    ctx_.status_bar.show_status(QStringLiteral("New auction number is %1 with listing fee of %2.")
                                    .arg(facts.item_number, QString::fromUtf8(root.child("Item").child("Fees").child_value("ListingFee"))));
}

}
