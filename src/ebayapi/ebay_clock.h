#pragma once

#include "ebayapi/api_context.h"

#include <QDateTime>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::ebayapi {

// eBay's clock now, for the windows a request sends: the local clock plus the
// Misc offset. The offset is measured once a run; until some reply has measured
// it, eBay is asked for its time first (GeteBayOfficialTime), because a stored
// offset of 0 on a machine east or west of UTC would shift every window.
// Throws as TradingCall::execute; a reply without a readable time throws
// net::TransportError (NotXml).
QDateTime ebay_now(core::AppContext& ctx, const ApiContext& api);

}
