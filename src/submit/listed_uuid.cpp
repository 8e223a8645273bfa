/*
 * Recovers the item number of a listing whose reply was lost, from eBay's 488 refusal of the
 * repeated request. duplicate_uuid_error finds the 488 error in either reply layout.
 * item_named_in_refusal reads the number from the error's parameter with ParamID "1", else from
 * its long message. item_listed_under tries that first, then searches the seller's listings
 * through GetSellerList for the request's UUID. held_listing_reply builds a minimal legacy reply
 * that names the item.
 */
#include "submit/listed_uuid.h"

#include "ebayapi/get_seller_list_call.h"

#include <QRegularExpression>
#include <string_view>

namespace gavelry::submit {

namespace {

constexpr int duplicate_uuid_code = 488;
// The window is measured from eBay's time, not the local clock.
constexpr int days_back = 90;
constexpr int days_scheduled_ahead = 21;
// A window holds at most this many pages of 200 listings before we give up.
constexpr int max_pages = 50;

// Empty text is not a number, so an empty ItemID or parameter is rejected.
bool all_digits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

pugi::xml_node duplicate_uuid_error(const pugi::xml_document& reply)
{
    // Each <Errors> element is checked in both layouts, and the first 488 found is returned.
    for (const pugi::xml_node errors : reply.document_element().children("Errors")) {
        // The legacy API lists <Error> elements; the Trading API's <Errors> is the error.
        for (const pugi::xml_node error : errors.children("Error"))
            if (error.child("Code").text().as_int() == duplicate_uuid_code)
                return error;
        if (errors.child("ErrorCode").text().as_int() == duplicate_uuid_code)
            return errors;
    }
    // A null node, which tests false.
    return {};
}

}

bool is_duplicate_uuid_refusal(const pugi::xml_document& reply)
{
    return bool(duplicate_uuid_error(reply));
}

std::optional<QString> item_named_in_refusal(const pugi::xml_document& reply)
{
    const pugi::xml_node error = duplicate_uuid_error(reply);
    if (!error)
        return std::nullopt;
    for (const pugi::xml_node parameter : error.children("ErrorParameters")) {
        // Only the parameter with ParamID "1" is read. A value such as "0" or "12a" is skipped,
        // and the message is tried next.
        if (std::string_view(parameter.attribute("ParamID").value()) != "1")
            continue;
        const QString value = QString::fromUtf8(parameter.child_value("Value")).trimmed();
        if (all_digits(value) && value.toULongLong() > 0)
            return value;
    }
    // For example, "... item ID = 1234 ..." captures "1234". A capture of all zeros is rejected.
    static const QRegularExpression item_id(QStringLiteral("item ID\\s*=\\s*([0-9]+)"));
    const auto match = item_id.match(QString::fromUtf8(error.child_value("LongMessage")));
    if (match.hasMatch() && match.captured(1).toULongLong() > 0)
        return match.captured(1);
    return std::nullopt;
}

std::optional<QString> request_uuid(const QString& request)
{
    static const QRegularExpression uuid(QStringLiteral("<UUID>\\s*([0-9A-Fa-f]{32})\\s*</UUID>"));
    const auto match = uuid.match(request);
    if (!match.hasMatch())
        return std::nullopt;
    // The UUID is returned uppercased, and the search compares it case-insensitively.
    return match.captured(1).toUpper();
}

std::optional<QString> find_item_by_uuid(const ebayapi::ApiContext& api, const QString& uuid, const QDateTime& ebay_now)
{
    ebayapi::GetSellerListCall call(api);
    ebayapi::GetSellerListCall::Request request;
    request.from = ebay_now.addDays(-days_back);
    request.to = ebay_now.addDays(days_scheduled_ahead);
    // Pages are read from 1 until eBay reports no more items or max_pages is reached. The first
    // matching item with an all-digit ItemID is returned.
    for (int page = 1; page <= max_pages; ++page) {
        request.page_number = page;
        const auto result = call.Execute(request);
        for (const pugi::xml_node item : result.reply.root().child("ItemArray").children("Item")) {
            if (QString::fromUtf8(item.child_value("UUID")).trimmed().compare(uuid, Qt::CaseInsensitive) != 0)
                continue;
            const QString id = QString::fromUtf8(item.child_value("ItemID")).trimmed();
            if (all_digits(id))
                return id;
        }
        if (!result.has_more_items)
            break;
    }
    return std::nullopt;
}

void held_listing_reply(pugi::xml_document& doc, const QString& ebay_time, const QString& item_id)
{
    // reset() clears whatever the document held, so only the built reply remains.
    doc.reset();
    pugi::xml_node root = doc.append_child("eBay");
    root.append_child("EBayTime").text().set(ebay_time.toStdString().c_str());
    root.append_child("Item").append_child("Id").text().set(item_id.toStdString().c_str());
}

std::optional<QString> item_listed_under(const ebayapi::ApiContext& api, const pugi::xml_document& reply, const QString& uuid,
                                         const QDateTime& ebay_now)
{
    if (!is_duplicate_uuid_refusal(reply))
        return std::nullopt;
    if (auto named = item_named_in_refusal(reply))
        return named;
    try {
        // Exceptions from the search become nullopt, and the caller keeps eBay's refusal.
        return find_item_by_uuid(api, uuid, ebay_now);
    } catch (const std::exception&) {
        // Not found is not listed here: the refusal stands as eBay sent it.
        return std::nullopt;
    }
}

}
