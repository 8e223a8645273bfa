#pragma once

#include "ebayapi/api_context.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <pugixml.hpp>

namespace gavelry::submit {

// eBay lists a request's UUID once. When the reply to a listing was lost,
// the next post of the same request is refused with 488 ("Duplicate UUID
// used"): the item is listed, only its number is unknown here.
bool is_duplicate_uuid_refusal(const pugi::xml_document& reply);

// The item number the refusal names (its second error parameter, or
// "item ID=..." in its message); nullopt when it names none.
std::optional<QString> item_named_in_refusal(const pugi::xml_document& reply);

// The request's UUID element; nullopt without one.
std::optional<QString> request_uuid(const QString& request);

// The seller's listing that carries the UUID, looked for among the listings
// that started from 90 days before eBay's time to 21 days after it (the
// furthest a listing can be scheduled). Throws as the Trading calls do.
std::optional<QString> find_item_by_uuid(const ebayapi::ApiContext& api, const QString& uuid, const QDateTime& ebay_now);

// Fills `doc` as a legacy reply of a listing eBay holds as `item_id`, for the
// pages that show it in place of the refusal that named it.
void held_listing_reply(pugi::xml_document& doc, const QString& ebay_time, const QString& item_id);

// The item an earlier request with `uuid` listed when `reply` is eBay's 488
// refusal of it: the one the refusal names, else the one found among the
// seller's listings. nullopt for any other reply, or when neither says.
std::optional<QString> item_listed_under(const ebayapi::ApiContext& api, const pugi::xml_document& reply, const QString& uuid,
                                         const QDateTime& ebay_now);

}
