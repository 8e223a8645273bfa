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

// eBay's clock as last measured, asking eBay nothing: the local clock plus the
// Misc offset.
QDateTime ebay_now_as_known(core::AppContext& ctx);

// eBay's clock for a window picked before its import runs (a period menu, the
// import period dialog), measured as the import would measure it, so that the
// start picked and the end the import sends come from one clock. A failure to
// measure gives the clock as last known: the import that follows meets the
// same failure and reports it.
QDateTime ebay_now_before_import(core::AppContext& ctx, const CredentialSource& secrets);

}
