/*
 * Builds a LeaveFeedback request for one sale and returns the FeedbackID eBay sends back, empty
 * when the reply has none.
 */
#include "ebayapi/leave_feedback_call.h"

#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

QString LeaveFeedbackCall::elements(const Request& r)
{
    // In eBay's order: the transaction before the user.
    QString xml = xml_element(u"ItemID", r.item_id) + xml_element(u"CommentText", r.comment_text) +
                  xml_element(u"CommentType", r.comment_type);
    // A transaction id that is absent or empty is left out entirely, not sent blank.
    if (r.transaction_id && !r.transaction_id->isEmpty())
        xml += xml_element(u"TransactionID", *r.transaction_id);
    return xml + xml_element(u"TargetUser", r.target_user);
}

QString LeaveFeedbackCall::Execute(const Request& request)
{
    const TradingReply reply = execute(elements(request));
    return QString::fromUtf8(reply.root().child_value("FeedbackID"));
}

}
