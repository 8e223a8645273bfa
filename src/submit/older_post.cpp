#include "submit/older_post.h"

#include "core/app_context.h"
#include "ebayapi/api_context.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/ebay_errors.h"
#include "ebayapi/legacy_xml_api.h"
#include "ebayapi/trading_call.h"
#include "ebayapi/upload_picture_call.h"
#include "ebayapi/xml_text.h"
#include "platform/cause/cause_words.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "sellerimport/import_failure.h"
#include "submit/auction_number.h"
#include "submit/held_listing.h"
#include "submit/listed_uuid.h"
#include "submit/request_text.h"
#include "submit/row_uuid.h"
#include "submit/xslt_page.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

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

class UnreadablePicture : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void refuse(const QString& why)
{
    throw UnreadablePicture(why.toStdString());
}

// The picture's bytes, read once: what is sent is what was checked. A file
// that is no regular file is refused before it is opened, and one whose
// bytes do not match its size (a file still being written, or one of the
// system's own whose size reads 0) is refused after.
QByteArray read_upload_picture(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0)
        refuse(errno == ENOENT || errno == ENOTDIR ? QStringLiteral("the file does not exist.") : QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.'));
    if (!S_ISREG(before.st_mode))
        refuse(QStringLiteral("it is not a file but a folder, device or pipe."));
    if (before.st_size > largest_picture_bytes)
        refuse(QStringLiteral("the file is larger than eBay's 12 MB."));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        refuse(QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.'));
    const auto close_fd = qScopeGuard([fd] { ::close(fd); });
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino)
        refuse(QStringLiteral("the file was replaced while it was opened."));
    // One byte more than the size says shows a file that grew.
    QByteArray bytes(std::min<qint64>(opened.st_size, largest_picture_bytes) + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            refuse(QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.'));
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    if (got > largest_picture_bytes)
        refuse(QStringLiteral("the file is larger than eBay's 12 MB."));
    if (got != opened.st_size)
        refuse(QStringLiteral("its size (%1 bytes) does not match what could be read from it; it may still be changing.")
                   .arg(qint64(opened.st_size)));
    return bytes;
}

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

QString with_hosted_pictures(const QString& request, const QStringList& urls)
{
    // Read as a document, so that text in a section (a description line that
    // reads "<PictureURL>") is never taken for an element. Line ends and the
    // blank text between elements are kept as they are.
    const unsigned options = (pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
    pugi::xml_document doc;
    const QByteArray bytes = request.toUtf8();
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), size_t(bytes.size()), options, pugi::encoding_utf8);
    pugi::xml_node root = doc.document_element();
    if (!parsed || std::string_view(root.name()) != "request")
        throw HostedPicturesError(QStringLiteral("The listing's request could not be read (%1).").arg(QString::fromUtf8(parsed.description())).toStdString());

    const ptrdiff_t root_at = root.offset_debug();
    const auto is_blank = [](pugi::xml_node n) {
        return n.type() == pugi::node_pcdata && std::string_view(n.value()).find_first_not_of(" \t\r\n") == std::string_view::npos;
    };
    // The pictures go where the first typed address stood, else last.
    pugi::xml_node place = root.child("PictureURL");
    if (!urls.isEmpty()) {
        pugi::xml_node details = place ? root.insert_child_before("PictureDetails", place) : root.append_child("PictureDetails");
        for (const QString& url : urls)
            details.append_child("PictureURL").text().set(ebayapi::xml_characters(url).toUtf8().constData());
        // On a line of its own, as the request's other elements are.
        if (place && is_blank(place.next_sibling()))
            root.insert_copy_after(place.next_sibling(), details);
        else if (!place && is_blank(details.previous_sibling()))
            root.append_copy(details.previous_sibling());
    }
    while (pugi::xml_node typed = root.child("PictureURL")) {
        // Its line goes with it.
        if (is_blank(typed.next_sibling()))
            root.remove_child(typed.next_sibling());
        root.remove_child(typed);
    }

    // What stands before <request> (the declaration and its line end) is
    // kept as it was written.
    std::ostringstream out;
    const unsigned format = pugi::format_raw | pugi::format_no_declaration | pugi::format_attribute_single_quote;
    if (root_at > 0 && bytes.at(qsizetype(root_at - 1)) == '<') {
        out << std::string_view(bytes.constData(), size_t(root_at - 1));
        root.print(out, "", format, pugi::encoding_utf8);
    } else {
        doc.save(out, "", format, pugi::encoding_utf8);
    }
    return QString::fromStdString(out.str());
}

QStringList slot_picture_files(const std::array<QString, 6>& shown, const QString& empty_slot_picture)
{
    QStringList files;
    for (const QString& path : shown) {
        if (path.isEmpty() || path == empty_slot_picture)
            break;
        files << path;
    }
    return files;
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

void OlderRoadPost::stopped()
{
    sdk_post_succeeded_ = false;
    // The call has ended: its "please wait" goes.
    ctx_.status_bar.show_status({});
    if (hooks_.set_listing_buttons)
        hooks_.set_listing_buttons(false);
}

void OlderRoadPost::failed(const QString& reason)
{
    stopped();
    ctx_.prompter.critical(reason, QStringLiteral("AddItem Error"));
}

void OlderRoadPost::signin_needed()
{
    stopped();
    ctx_.page_request_flags.verify_page_request = false;
    ebayapi::ask_for_signin(ctx_);
}

bool OlderRoadPost::refused_login(const QString& code, const QString& short_message, const QString& long_message)
{
    const bool refused = (short_message + QLatin1Char('\n') + long_message).contains(QLatin1String("Invalid user name or password")) ||
                         code == QLatin1String("930") || code == QLatin1String("931");
    if (!refused)
        return false;
    failed(long_message.isEmpty() ? short_message : long_message);
    ctx_.signin_page_request = true;
    ctx_.page_request_flags.verify_page_request = false;
    if (ctx_.show_browser_page)
        ctx_.show_browser_page();
    return true;
}

std::optional<QStringList> OlderRoadPost::upload_pictures(const QStringList& files, const std::optional<int>& site_id)
{
    // Every file is read before the first goes out: a missing one sends nothing.
    std::vector<QByteArray> pictures;
    for (qsizetype i = 0; i < files.size(); ++i) {
        try {
            pictures.push_back(read_upload_picture(files[i]));
        } catch (const UnreadablePicture& e) {
            failed(QStringLiteral("Picture %1 (%2) could not be read: ").arg(i + 1).arg(files[i]) + QString::fromStdString(e.what())
                   + QStringLiteral("\nThe listing was not sent."));
            return std::nullopt;
        }
    }

    QStringList urls;
    qsizetype at = 0;
    try {
        ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx_, secrets_, http_);
        api.site = QString::number(site_id.value_or(0));
        if (!ctx_.api_menu.use_Auth) {
            const ebayapi::AccountLogin login = ebayapi::current_login(ctx_, secrets_);
            api.password_login = ebayapi::ApiContext::PasswordLogin{login.userid, login.password};
        }
        for (; at < files.size(); ++at) {
            ctx_.status_bar.show_status(QStringLiteral("Uploading picture %1 of %2 to eBay ..... please wait").arg(at + 1).arg(files.size()));
            ebayapi::UploadSiteHostedPicturesCall call(api);
            urls << call.Execute(QFileInfo(files[at]).fileName(), pictures[std::size_t(at)]);
        }
    } catch (const ebayapi::EbayErrorReply& e) {
        // eBay's refusal in its one form; a refused sign-in asks for a new one.
        stopped();
        for (const ebayapi::ErrorPart& p : e.error())
            if (p.text.contains(QLatin1String("Invalid user name or password")))
                ctx_.signin_page_request = true;
        // No listing went, so there is no page of it to show.
        ctx_.page_request_flags.verify_page_request = false;
        ebayapi::ebay_error_msgbox(ctx_, e.error(), ebayapi::ErrorBoxForm::Utility);
        return std::nullopt;
    } catch (const ebayapi::NoTokenStored&) {
        signin_needed();
        return std::nullopt;
    } catch (const net::TransportError& e) {
        const QString which = at < files.size() ? QStringLiteral("Picture %1 (%2)").arg(at + 1).arg(files[at])
                                                : QStringLiteral("The pictures");
        failed(which + QStringLiteral(" was not uploaded. ") + ebayapi::no_answer_text(e.kind(), e.detail(), false) +
               QStringLiteral("\nThe listing was not sent."));
        return std::nullopt;
    } catch (const std::exception& e) {
        failed(QStringLiteral("The pictures were not uploaded: ") + QString::fromUtf8(e.what()) +
               QStringLiteral("\nThe listing was not sent."));
        return std::nullopt;
    }
    return urls;
}

void OlderRoadPost::post_new_auction_ebaysdk(qint64 rowid)
{
    if (!hooks_.create_bulk_item_data)
        return;
    // The row's one UUID: a post whose answer was lost, on this road or
    // another, is then refused by eBay, not listed twice.
    QString uuid;
    bool uuid_made = false;
    try {
        uuid = row_uuid(ctx_.db_main, rowid, RowSend::listing, &uuid_made);
    } catch (const db::DbError& e) {
        failed(cause::under(QStringLiteral("The listing was not sent: the book could not keep its listing identifier, which stops a "
                              "second post from listing it twice."), sellerimport::book_failure_cause(e)));
        return;
    }
    const BulkItemData data = hooks_.create_bulk_item_data(uuid);
    if (!data.problems.isEmpty()) {
        failed(QStringLiteral("The listing was not sent. These fields hold no value eBay can take:\n") +
               data.problems.join(QLatin1Char('\n')));
        return;
    }
    QString request = older_road_request(data.text);
    // With the picture-services box ticked the slots' files go to eBay first
    // and the listing names eBay's copies, not the typed address.
    if (const std::optional<QStringList> files = hooks_.picture_files ? hooks_.picture_files() : std::nullopt) {
        const std::optional<QStringList> urls = upload_pictures(*files, data.site_id);
        if (!urls) {
            // The listing never went.
            unsent_row_send(ctx_.db_main, rowid, RowSend::listing, uuid_made);
            return;
        }
        try {
            request = with_hosted_pictures(request, *urls);
        } catch (const HostedPicturesError& e) {
            failed(QString::fromUtf8(e.what()) + QStringLiteral("\nThe listing was not sent."));
            return;
        }
    }
    // What this send goes with, kept with the attempt before it goes.
    const ListingSend send = keep_sent_listing(ctx_.db_main, rowid, {data.site_id, data.duration});
    ctx_.status_bar.show_status(QStringLiteral("Verifying Auction Details and retrieving auction fees..... please wait"));
    ebayapi::LegacyReply reply;
    try {
        ebayapi::LegacyXmlApi api(ctx_, secrets_, http_);
        const ebayapi::ApiKeys keys = ebayapi::select_api_keys(ctx_);
        const ebayapi::AccountLogin login = api.login();
        api.request_string = with_credentials(request, ctx_.api_menu.use_Auth, login);
        const QString site = data.site_id ? QString::number(*data.site_id) : login.site;
        // An empty answer or one that is not eBay's reply is a failure.
        reply = ebayapi::read_legacy_reply(api.post(keys, login, {QStringLiteral("AddItem"), site, QString()}));
    } catch (const ebayapi::NoTokenStored&) {
        unsent_row_send(ctx_.db_main, rowid, RowSend::listing, uuid_made, send);
        signin_needed();
        return;
    } catch (const net::TransportError& e) {
        // A post that reached no server sent nothing: it keeps no attempt.
        if (ebayapi::nothing_sent(e.kind()))
            unsent_row_send(ctx_.db_main, rowid, RowSend::listing, uuid_made, send);
        failed(ebayapi::no_answer_text(e.kind(), e.detail(), true));
        return;
    } catch (const std::exception& e) {
        failed(QString::fromUtf8(e.what()));
        return;
    }

    // A refused login ends the post at once and asks for the sign-in; no page is written.
    const pugi::xml_node error = reply.document->document_element().child("Errors").child("Error");
    const QString short_message = QString::fromUtf8(error.child_value("ShortMessage"));
    const QString long_message = QString::fromUtf8(error.child_value("LongMessage"));
    if ((short_message + QLatin1Char('\n') + long_message).contains(QLatin1String("Invalid user name or password")) &&
        refused_login({}, short_message, long_message))
        return;

    ListingReplyFacts facts = get_auction_number(ctx_, *reply.document);
    const pugi::xml_node root = reply.document->document_element();
    bool listed = !root.child("Errors") && !facts.item_number.isEmpty() && facts.item_number != QLatin1String("0");
    // An earlier post whose answer was lost listed it: that listing is the row's.
    std::optional<QString> listed_before;
    // What eBay holds of that listing, recorded in place of what was sent now.
    std::optional<HeldListing> held_by_ebay;
    if (!listed && is_duplicate_uuid_refusal(*reply.document)) {
        try {
            const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx_, secrets_, http_);
            const QDateTime ebay_now = ebayapi::parse_ebay_time(facts.ebay_time).value_or(ctx_.clock.now());
            listed_before = item_listed_under(api, *reply.document, uuid, ebay_now);
            if (listed_before)
                held_by_ebay = held_listing(api, *listed_before, send.first_sent);
        } catch (const std::exception&) {
            // Not found is not listed here: the refusal stands as eBay sent it.
        }
        if (listed_before) {
            listed = true;
            facts.item_number = *listed_before;
        }
    } else if (!listed && root.child("Errors")) {
        refused_listing_send(ctx_.db_main, rowid, send);
    }
    // The page shows the listing eBay holds, not the refusal that named it.
    pugi::xml_document held;
    if (listed_before)
        held_listing_reply(held, facts.ebay_time, *listed_before);
    try {
        const QByteArray page = verification_page(listed_before ? held : *reply.document);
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
        // The start and end eBay gave the listing, as an import stores them.
        const QVariant duration = !held_by_ebay ? QVariant(data.duration)
                                  : held_by_ebay->duration ? QVariant(*held_by_ebay->duration)
                                                           : QVariant();
        // A new listing's site is the one it was sent to.
        const std::optional<int> listed_site = held_by_ebay ? held_by_ebay->site_id : data.site_id;
        const QVariant site = listed_site ? QVariant(*listed_site) : QVariant();
        const std::optional<QString> start = held_by_ebay ? held_by_ebay->start_time : facts.start_time;
        const std::optional<QString> end = held_by_ebay ? held_by_ebay->end_time : facts.end_time;
        ctx_.db_main.execute(QStringLiteral("UPDATE seller SET pending = 0, Bulk_list = 0, item = CASE WHEN item IS NULL OR trim(item) = '' "
                                            "THEN ? ELSE item END, Length = coalesce(?, Length), "
                                            "Bulk_list_siteid = coalesce(?, Bulk_list_siteid), currency = coalesce(?, currency), "
                                            "start = coalesce(?, start), \"End\" = coalesce(?, \"End\"), post_uuid = NULL "
                                            "WHERE rowid = ?"),
                             {facts.item_number, duration, site, ebayapi::written_currency({}, site), listing_time(start),
                              listing_time(end), rowid});
        join_rows_of_item(ctx_.db_main, rowid);
        transaction.commit();
    } catch (const db::DbError& e) {
        failed(QStringLiteral("eBay listed the item as %1, but the book could not record it: %2\n\n"
                              "Posting it again records it without listing it twice.")
                   .arg(facts.item_number, cause::ending(sellerimport::book_failure_cause(e))));
        return;
    }
    sdk_post_succeeded_ = true;
    if (hooks_.set_listing_buttons)
        hooks_.set_listing_buttons(true);
    if (listed_before)
        ctx_.status_bar.show_status(listed_before_text(*listed_before, RowSend::listing));
    else
        ctx_.status_bar.show_status(QStringLiteral("New auction number is %1 with listing fee of %2.")
                                        .arg(facts.item_number, QString::fromUtf8(root.child("Item").child("Fees").child_value("ListingFee"))));
}

}
