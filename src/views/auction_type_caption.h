#pragma once

#include <QString>
#include <QVariant>

namespace gavelry::views {

// "USA - ", "United Kindom - " ...: the eBay site of a row's siteid; empty for
// a site not in the table or an empty field.
QString site_prefix(const QVariant& siteid);
// The listing type of a row's auction_type code; codes 6, 7 and 8 read
// differently in the buyer book. Empty for any other code.
QString listing_type_text(const QVariant& auction_type, bool seller_view);
// The caption of Label1_94: site prefix followed by the listing type.
QString auction_type_caption(const QVariant& siteid, const QVariant& auction_type, bool seller_view);

}
