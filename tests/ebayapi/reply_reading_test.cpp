/*
 * Checks that the trading and legacy readers accept only bodies that are eBay's reply. They refuse
 * the rest with a NotXml TransportError whose text says why. A trading reply needs the called
 * verb's Response root and an Ack, and a legacy reply needs an eBay root. Web pages, other calls'
 * replies, empty or malformed bodies, nesting past 256 levels and invalid names are refused.
 */
#include "ebayapi/legacy_xml_api.h"
#include "ebayapi/trading_call.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gavelry;
using namespace gavelry::ebayapi;

namespace {

// Wraps inner in depth nested <a> elements to test the depth limit: 200 passes, 100000 is refused.
std::string nested(int depth, const std::string& inner)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// The XHTML page is well-formed XML, so it is refused as a web page rather than as unreadable.
const std::string xhtml_page = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Sign in</title></head><body><p>Hi</p></body></html>)";

// The reader refuses the body as no reply of eBay's, saying why.
void expect_refused(const std::function<void()>& read, const char* refusal)
{
    try {
        read();
        // Reached only if read returns normally; FAIL records the failure and leaves this helper.
        FAIL() << "taken as eBay's reply";
    } catch (const net::TransportError& e) {
        EXPECT_EQ(e.kind(), net::TransportFailure::NotXml);
        EXPECT_TRUE(e.detail().contains(QLatin1String(refusal))) << e.detail().toStdString();
    }
}

struct ReplyCase {
    const char* name;
    std::string body;
    const char* refusal;  // part of the failure's text; nullptr: accepted
};

class TradingReplyReading : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(TradingReplyReading, OnlyTheCallsOwnResponseWithAckIsEbays)
{
    const ReplyCase& c = GetParam();
    const QByteArray body = QByteArray::fromStdString(c.body);
    if (!c.refusal) {
        // The call name tells the reader which root to expect, here GetSellerListResponse.
        const TradingReply reply = read_trading_reply(body, QStringLiteral("GetSellerList"));
        EXPECT_EQ(reply.ack, QStringLiteral("Success"));
        return;
    }
    expect_refused([&] { read_trading_reply(body, QStringLiteral("GetSellerList")); }, c.refusal);
}

// html_page is not well-formed, with an unclosed br, so it is refused as unreadable, unlike the
// XHTML page. nested_100000_deep is refused for its depth whatever its Ack says.
INSTANTIATE_TEST_SUITE_P(
    Table, TradingReplyReading,
    ::testing::Values(
        ReplyCase{"own_response", R"(<GetSellerListResponse xmlns="urn:ebay:apis:eBLBaseComponents"><Ack>Success</Ack></GetSellerListResponse>)", nullptr},
        ReplyCase{"nested_200_deep", "<GetSellerListResponse><Ack>Success</Ack>" + nested(200, "x") + "</GetSellerListResponse>", nullptr},
        ReplyCase{"xhtml_page", xhtml_page, "The answer is a web page, not eBay's reply: a proxy or a sign-in page may stand in the way."},
        ReplyCase{"other_calls_response", "<GetItemResponse><Ack>Success</Ack></GetItemResponse>", "The answer is not eBay's reply to this request."},
        ReplyCase{"legacy_reply", "<eBay><EBayTime>2026-12-12 12:00:00</EBayTime></eBay>", "The answer is not eBay's reply to this request."},
        ReplyCase{"no_ack", "<GetSellerListResponse><Timestamp>x</Timestamp></GetSellerListResponse>", "The answer is not eBay's reply to this request."},
        ReplyCase{"empty_body", "", "came cut off or unreadable"},
        ReplyCase{"html_page", "<html><body><p>Hi<br></p></body></html>", "came cut off or unreadable"},
        ReplyCase{"nested_100000_deep", "<GetSellerListResponse><Ack>Failure</Ack>" + nested(100000, "x") + "</GetSellerListResponse>",
                  "nested more than 256 levels deep"}),
    [](const auto& info) { return std::string(info.param.name); });

class LegacyReplyReading : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(LegacyReplyReading, OnlyAnEbayRootIsEbays)
{
    const ReplyCase& c = GetParam();
    const QByteArray body = QByteArray::fromStdString(c.body);
    if (!c.refusal) {
        const LegacyReply reply = read_legacy_reply(body);
        // An accepted legacy reply keeps the body's bytes unchanged.
        EXPECT_EQ(reply.text, body);
        return;
    }
    expect_refused([&] { read_legacy_reply(body); }, c.refusal);
}

// The legacy reader accepts names in other scripts and broken UTF-8 inside element text. It
// refuses broken, cut or invalid characters in element and attribute names as unreadable.
INSTANTIATE_TEST_SUITE_P(
    Table, LegacyReplyReading,
    ::testing::Values(
        ReplyCase{"ebay_root", "<eBay><EBayTime>2026-12-12 12:00:00</EBayTime></eBay>", nullptr},
        ReplyCase{"error_reply", "<eBay><Errors><Error><Code>2</Code></Error></Errors></eBay>", nullptr},
        ReplyCase{"xhtml_page", xhtml_page, "The answer is a web page, not eBay's reply: a proxy or a sign-in page may stand in the way."},
        ReplyCase{"trading_reply", "<GetSellerListResponse><Ack>Success</Ack></GetSellerListResponse>",
                  "The answer is not eBay's reply to this request."},
        ReplyCase{"empty_body", "", "came cut off or unreadable"},
        ReplyCase{"nested_100000_deep", "<eBay><Errors><Error><LongMessage>" + nested(100000, "x") + "</LongMessage></Error></Errors></eBay>",
                  "nested more than 256 levels deep"},
        ReplyCase{"names_in_other_scripts", "<eBay><Item><Gebühr\xc2\xb7x>1</Gebühr\xc2\xb7x><_a-1.b a:b=\"1\">2</_a-1.b></Item></eBay>", nullptr},
        ReplyCase{"text_with_broken_utf8", "<eBay><Errors><Error><LongMessage>Menge \xff angepasst</LongMessage></Error></Errors></eBay>", nullptr},
        ReplyCase{"element_name_broken_utf8", "<eBay><Item><Id>1</Id><Fee\xff\xfe>1</Fee\xff\xfe></Item></eBay>", "came cut off or unreadable"},
        ReplyCase{"element_name_cut_utf8", "<eBay><Item><Fee\xc3>1</Fee\xc3></Item></eBay>", "came cut off or unreadable"},
        ReplyCase{"element_name_no_break_space", "<eBay><Item><a\xc2\xa0" "b>1</a\xc2\xa0" "b></Item></eBay>", "came cut off or unreadable"},
        ReplyCase{"element_name_starting_with_a_combining_mark", "<eBay><Item><\xcc\x80" "b>1</\xcc\x80" "b></Item></eBay>", "came cut off or unreadable"},
        ReplyCase{"attribute_name_broken_utf8", "<eBay><Item><Fees currency\xff=\"EUR\">1</Fees></Item></eBay>", "came cut off or unreadable"}),
    [](const auto& info) { return std::string(info.param.name); });

}
