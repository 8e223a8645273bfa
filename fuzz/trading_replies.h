#pragma once

#include "ebayapi/trading_call.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace gavelry::fuzz {

// The call whose reply the input claims to be: a reply is read against the
// call that asked for it, so the call is taken from the first root-like name
// the bytes hold (GetSellerList when none), and a mismatch is still refused.
inline QString trading_call_of(const QByteArray& body)
{
    static const std::array<const char*, 6> calls = {"GetSellerList",   "GetSellerTransactions", "GetItemTransactions",
                                                     "GetItem",         "GetSellerEvents",       "GetMyeBayBuying"};
    for (const char* call : calls)
        if (body.contains(QByteArray("<") + call + "Response"))
            return QString::fromLatin1(call);
    return QStringLiteral("GetSellerList");
}

inline ebayapi::TradingReply read_trading_reply_of(QByteArray body)
{
    const QString call = trading_call_of(body);
    return ebayapi::read_trading_reply(std::move(body), call);
}

}
