/*
 * Tests the handling of eBay errors: how ebay_error_msgbox picks the icon, title, text and sign-in
 * request from an error's parts and the form; how first_error_element and first_trading_error read
 * the first error from a legacy or a Trading reply; and the texts for a call with no usable answer
 * and for a needed login. The table rows run against a TempBook context, whose prompter records
 * each box shown, so the tests can compare the exact text shown.
 */
#include "ebayapi/ebay_errors.h"

#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::ebayapi;
using core::PromptIcon;

namespace {

// One table row: the error's parts and the form it is shown for, whether a sign-in page was
// already requested, and the icon, title, text and sign-in request expected afterwards.
struct ErrorCase {
    const char* name;
    ErrorElement error;
    ErrorBoxForm form;
    bool pending_request;
    PromptIcon icon;
    QString title;
    QString text;
    bool signin_after;
};

// Builds the parts in the order given, because the code under test reads them in order: a part
// before or after the messages changes nothing but its position.
ErrorElement parts(std::initializer_list<std::pair<const char*, const char*>> list)
{
    ErrorElement e;
    for (const auto& [name, text] : list)
        e.push_back({QString::fromUtf8(name), QString::fromUtf8(text)});
    return e;
}

// The same text is expected from the import form's missing-login case and from login_msgbox.
const QString login_text = QStringLiteral("You need to login when using Gavelry for the first time\n"
                                          "or when you've changed your eBay userid/password");

std::vector<ErrorCase> error_cases()
{
    using F = ErrorBoxForm;
    const auto msgs = [](const char* code) {
        return parts({{"Code", code}, {"ShortMessage", "Auth token is invalid."}, {"LongMessage", "Validation failed."}});
    };
    // eBay's refusal in its one form whatever the code and the form.
    const QString refused = QStringLiteral("eBay refused the call.\nValidation failed.");
    // Codes are matched as exact text: "0931" and "931 " do not request sign-in as 931 does, yet
    // the title trims the trailing blank ("Error 931") and keeps the leading zero. With no Code
    // part the title is "eBay Call Failed". The text takes LongMessage, or ShortMessage when there
    // is none, and adds a full stop only when it is missing: "Long" becomes "Long.". A sign-in
    // already pending stays requested whatever the code.
    return {
        {"code 930", msgs("930"), F::Utility, false, PromptIcon::Critical, "Error 930", refused, true},
        {"code 35", msgs("35"), F::Utility, false, PromptIcon::Critical, "Error 35", refused, true},
        {"code 931", msgs("931"), F::Import, false, PromptIcon::Critical, "Error 931", refused, true},
        {"leading zero", msgs("0931"), F::Utility, false, PromptIcon::Critical, "Error 0931", refused, false},
        {"trailing blank", msgs("931 "), F::Utility, false, PromptIcon::Critical, "Error 931", refused, false},
        {"other code", msgs("10007"), F::Utility, false, PromptIcon::Critical, "Error 10007", refused, false},
        {"other code, request pending", msgs("10007"), F::Utility, true, PromptIcon::Critical, "Error 10007", refused, true},
        {"unknown part first, messages after",
         parts({{"SeverityCode", "Error"}, {"ShortMessage", "Short"}, {"LongMessage", "Long"}}), F::Import, false,
         PromptIcon::Critical, "eBay Call Failed", "eBay refused the call.\nLong.", true},
        {"messages first, unknown part after",
         parts({{"Code", "1"}, {"ShortMessage", "Short"}, {"LongMessage", "Long"}, {"ErrorClass", "RequestError"}}), F::Import,
         false, PromptIcon::Critical, "Error 1", "eBay refused the call.\nLong.", true},
        {"short message alone", parts({{"Code", "17"}, {"ShortMessage", "Item cannot be accessed."}}), F::Utility, false,
         PromptIcon::Critical, "Error 17", "eBay refused the call.\nItem cannot be accessed.", false},
        {"missing login, import form",
         parts({{"Code", "930"}, {"ShortMessage", "No Password and no token."}, {"LongMessage", "None given."}}), F::Import,
         false, PromptIcon::Information, "Login Required", login_text, true},
        {"missing login, other code, import form",
         parts({{"Code", "5"}, {"ShortMessage", "No Password and no token."}, {"LongMessage", "None given."}}), F::Import,
         false, PromptIcon::Information, "Login Required", login_text, false},
        {"missing login, utility form",
         parts({{"Code", "5"}, {"ShortMessage", "No Password and no token."}, {"LongMessage", "None given."}}), F::Utility,
         false, PromptIcon::Critical, "Error 5", "eBay refused the call.\nNone given.", false},
        {"no messages at all", parts({{"Code", "5"}}), F::Utility, false, PromptIcon::Critical, "Error 5",
         "eBay refused the call.", false},
    };
}

class EbayErrorBox : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(EbayErrorBox, ShowsTheMessageAndRequestsSignInForTheSignInCodes)
{
    const ErrorCase& c = GetParam();
    test::TempBook book;
    core::AppContext& ctx = book.context();
    int browser_shown = 0;
    // Counts the browser openings, so the test can check that a sign-in request opens the page
    // exactly once and otherwise not at all.
    ctx.show_browser_page = [&] { ++browser_shown; };
    ctx.signin_page_request = c.pending_request;
    // The status bar is given text first, so the final check shows that the box empties it.
    book.status_bar.show_status(QStringLiteral("Updating Seller Auctions ....."));

    ebay_error_msgbox(ctx, c.error, c.form);

    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, c.icon);
    EXPECT_EQ(book.prompter.shown[0].title, c.title);
    EXPECT_EQ(book.prompter.shown[0].text, c.text);
    EXPECT_EQ(ctx.signin_page_request, c.signin_after);
    EXPECT_EQ(browser_shown, c.signin_after ? 1 : 0);
    // The error flag follows the form alone: it is set for Import and left clear for Utility,
    // whatever the code.
    EXPECT_EQ(ctx.ebay_error_flag, c.form == ErrorBoxForm::Import);
    EXPECT_EQ(book.status_bar.status(), QString());
}

// Parameter names may hold only letters, digits and underscores, so every other character becomes
// '_': "missing login, import form" gives "missing_login__import_form".
INSTANTIATE_TEST_SUITE_P(Table, EbayErrorBox, ::testing::ValuesIn(error_cases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// Only the first Error under Errors is read. CDATA content comes back as written, with its tags,
// and "&amp;" comes back as "&". A reply with no Errors element gives a result that tests false.
TEST(EbayErrorReply, TheFirstErrorElementIsReadWithItsPartsInOrder)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<?xml version="1.0"?>
<eBay>
  <EBayTime>2026-12-12 12:00:00</EBayTime>
  <Errors>
    <Error>
      <Code>931</Code>
      <ShortMessage><![CDATA[Auth token <b>is</b> invalid.]]></ShortMessage>
      <LongMessage>Validation &amp; more.</LongMessage>
    </Error>
    <Error><Code>2</Code></Error>
  </Errors>
</eBay>)"));
    const auto error = first_error_element(doc);
    ASSERT_TRUE(error);
    ASSERT_EQ(error->size(), 3u);
    EXPECT_EQ((*error)[0].name, "Code");
    EXPECT_EQ((*error)[0].text, "931");
    EXPECT_EQ((*error)[1].text, "Auth token <b>is</b> invalid.");
    EXPECT_EQ((*error)[2].text, "Validation & more.");

    pugi::xml_document fine;
    ASSERT_TRUE(fine.load_string("<eBay><EBayTime>2026-12-12 12:00:00</EBayTime></eBay>"));
    EXPECT_FALSE(first_error_element(fine));
}

// The warning comes first in the reply but is skipped. The Error's parts are named and ordered as
// in the legacy form, Code then ShortMessage then LongMessage, although the reply puts ErrorCode
// last. The default namespace does not hinder the lookup.
TEST(EbayErrorReply, TradingErrorsSkipWarnings)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<GetSellerListResponse xmlns="urn:ebay:apis:eBLBaseComponents">
  <Ack>Failure</Ack>
  <Errors><ShortMessage>Watch out.</ShortMessage><LongMessage>Just a warning.</LongMessage><ErrorCode>21917</ErrorCode><SeverityCode>Warning</SeverityCode></Errors>
  <Errors><ShortMessage>Auth token is invalid.</ShortMessage><LongMessage>Validation failed.</LongMessage><ErrorCode>931</ErrorCode><SeverityCode>Error</SeverityCode></Errors>
</GetSellerListResponse>)"));
    const auto error = first_trading_error(doc);
    ASSERT_TRUE(error);
    const ErrorElement expected = parts({{"Code", "931"}, {"ShortMessage", "Auth token is invalid."}, {"LongMessage", "Validation failed."}});
    ASSERT_EQ(error->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*error)[i].name, expected[i].name);
        EXPECT_EQ((*error)[i].text, expected[i].text);
    }
}

// The LongMessage holds 100000 nested elements with "deep" at the bottom. Its index is 2 in the
// Trading result (Code, ShortMessage, LongMessage) and 1 in the legacy one, whose error has no
// ShortMessage.
TEST(EbayErrorReply, ATextNested100000DeepIsReadWithoutRunningOutOfStack)
{
    constexpr int depth = 100000;
    std::string nested;
    for (int i = 0; i < depth; ++i)
        nested += "<a>";
    nested += "deep";
    for (int i = 0; i < depth; ++i)
        nested += "</a>";
    // Loaded straight, past the reply reader's depth guard.
    pugi::xml_document doc;
    const std::string trading = "<GetSellerListResponse><Ack>Failure</Ack><Errors><ShortMessage>S</ShortMessage><LongMessage>" +
                                nested + "</LongMessage><ErrorCode>1</ErrorCode></Errors></GetSellerListResponse>";
    ASSERT_TRUE(doc.load_buffer(trading.data(), trading.size()));
    const auto error = first_trading_error(doc);
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)[2].text, "deep");

    const std::string legacy = "<eBay><Errors><Error><Code>1</Code><LongMessage>" + nested +
                               "</LongMessage></Error></Errors></eBay>";
    ASSERT_TRUE(doc.load_buffer(legacy.data(), legacy.size()));
    const auto legacy_error = first_error_element(doc);
    ASSERT_TRUE(legacy_error);
    EXPECT_EQ((*legacy_error)[1].text, "deep");
}

// A call with no usable answer reads one way on every road, in the
// program's words: what happened, the cause below it, and only where the
// request went and asks eBay to do something, that eBay may have done it.
// Never the system's "cannot locate the resource" nor an error number.
TEST(NoAnswer, EachKindIsToldOnceInTheProgramsWords)
{
    using net::TransportFailure;
    // sends tells whether the call asks eBay to do something, such as a post, as opposed to a
    // read.
    struct Case {
        const char* name;
        TransportFailure kind;
        const char* cause;
        bool sends;
        const char* text;
    };
    // Added only when the connection dropped after a request that sends had gone out. An
    // Unreachable failure never gets it, even when sends is true, because nothing left the
    // machine.
    const char* may_have = "\nThe request may have reached eBay, and eBay may have done it: look on eBay before trying again.";
    // The cause is shown on a second line with its first letter capitalised. A cause that is
    // already capitalised, as for status 500, is shown unchanged.
    const Case cases[] = {
        {"no server", TransportFailure::Unreachable, "the server could not be reached", true,
         "The call did not reach eBay: nothing was sent.\nThe server could not be reached."},
        {"no such name", TransportFailure::Unreachable, "the server's name could not be found", false,
         "The call did not reach eBay: nothing was sent.\nThe server's name could not be found."},
        {"dropped, a read", TransportFailure::Dropped, "the connection was lost before the answer came", false,
         "No answer came from eBay.\nThe connection was lost before the answer came."},
        {"dropped, a post", TransportFailure::Dropped, "the connection was lost before the answer came", true, ""},
        {"status 500", TransportFailure::HttpStatus, "The server answered with HTTP status 500.", false,
         "A server answered, but not with eBay's reply.\nThe server answered with HTTP status 500."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedPrompter prompter;
        no_answer_box(prompter, c.kind, QString::fromUtf8(c.cause), c.sends);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].title, "eBay Call Failed");
        EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Critical);
        // An empty text marks the one row whose expected message needs the appended warning.
        const QString expected = *c.text ? QString::fromUtf8(c.text)
                                         : QStringLiteral("No answer came from eBay.\nThe connection was lost before the answer came.") +
                                               QString::fromUtf8(may_have);
        EXPECT_EQ(prompter.shown[0].text, expected);
        // The box and no_answer_text must give the same words, so each kind is told in only one
        // way.
        EXPECT_EQ(prompter.shown[0].text, no_answer_text(c.kind, QString::fromUtf8(c.cause), c.sends));
    }
}

TEST(ConnectionMessages, ExactTextsAndIcons)
{
    test::ScriptedPrompter prompter;
    login_msgbox(prompter);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompter.shown[0].title, "Login Required");
    EXPECT_EQ(prompter.shown[0].text, login_text);
}

}
