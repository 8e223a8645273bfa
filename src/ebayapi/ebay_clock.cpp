/*
 * Gives eBay's current time by offsetting the local clock. The offset is measured once a run:
 * ebay_now makes a GeteBayOfficialTime call while ctx.clock_offset_taken is unset and stores the
 * offset from the reply. Every path then reads through ebay_now_as_known. That recomputes
 * ctx.ebay_time and falls back to the local clock when the result is invalid.
 */
#include "ebayapi/ebay_clock.h"

#include "core/app_context.h"
#include "core/ebay_time.h"
#include "ebayapi/trading_call.h"
#include "platform/net/http_client.h"
#include "platform/ui/busy_cursor.h"

#include <optional>

namespace gavelry::ebayapi {

namespace {

class GetOfficialTimeCall : public TradingCall {
public:
    explicit GetOfficialTimeCall(const ApiContext& api) : TradingCall(api, QStringLiteral("GeteBayOfficialTime")) {}
    // Sends an empty request body; only the reply's timestamp is kept.
    QString Execute() { return execute(QString()).timestamp; }
};

}

QDateTime ebay_now(core::AppContext& ctx, const ApiContext& api)
{
    // Once an offset is taken, no call is made, so only the first use in a run can throw.
    if (!ctx.clock_offset_taken) {
        GetOfficialTimeCall call(api);
        const QString stamp = call.Execute();
        const auto ebay = parse_ebay_time(stamp);
        if (!ebay)
            throw net::TransportError(net::TransportFailure::NotXml,
                                      QStringLiteral("eBay's reply gave no readable time: ") + stamp.left(40));
        core::store_clock_offset(ctx, *ebay);
    }
    return ebay_now_as_known(ctx);
}

QDateTime ebay_now_as_known(core::AppContext& ctx)
{
    core::calculate_time(ctx);
    return ctx.ebay_time.isValid() ? ctx.ebay_time : ctx.clock.now();
}

QDateTime ebay_now_before_import(core::AppContext& ctx, const CredentialSource& secrets)
{
    // A call blocks the window (the import's form) as the import's own do.
    std::optional<ui::BusyCursor> busy;
    // The busy cursor appears only when a call will actually be made, and clears on both the
    // return and the catch paths as the optional leaves scope.
    if (!ctx.clock_offset_taken)
        busy.emplace();
    try {
        return ebay_now(ctx, prepare_api_context(ctx, secrets));
    } catch (const std::exception&) {
        // Any std::exception, from preparing the context or from the call, yields the last known
        // clock instead of propagating.
        return ebay_now_as_known(ctx);
    }
}

}
