#pragma once

#include "platform/report/report_layout.h"

#include <QDateTime>
#include <memory>

namespace gavelry::reports {

// Incomplete auctions by contact, response and payment, with days since the last status change.
std::unique_ptr<report::Report> make_contactsummary(bool bidder, const QDateTime& now);
// Days since each auction ended ("days_ended"), or the auctions whose feedback is not sent.
enum class DaysList { DaysEnded, Feedback, FeedbackBidder };
std::unique_ptr<report::Report> make_days_list(DaysList kind, const QDateTime& now);
// Purchases between two dates, one line each or totals only.
std::unique_ptr<report::Report> make_purchases(bool summary);

}
