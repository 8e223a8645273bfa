/*
 * Tests the text edits made to a stored request before it is sent. with_credentials puts the
 * chosen credentials on their own lines right after the real request element, escaping the values,
 * and first takes out any credential lines already there. request_verb, with_verb and
 * request_duration look only at a real element, never at tags inside a CDATA section. Most checks
 * compare whole texts, so sending twice, or switching between token and user id with password,
 * must end in the same request.
 */
#include "submit/request_text.h"

#include <gtest/gtest.h>

using namespace gavelry;
using submit::with_credentials;

namespace {

// The title's CDATA holds a RequestToken tag that is only text, and it must come through every
// edit untouched.
const QString stored = QStringLiteral(
    "<?xml version='1.0' encoding='utf-8'?>\r\n<request>\r\n<ErrorLevel>1</ErrorLevel>\r\n<DetailLevel>0</DetailLevel>\r\n"
    "<Verb>VerifyAddItem</Verb>\r\n<Title><![CDATA[<RequestToken>x</RequestToken>]]></Title>\r\n<Version>2</Version>\r\n</request>");

ebayapi::AccountLogin login()
{
    // Each value carries a character XML must escape, so the output shows the escaping: an
    // apostrophe becomes &apos;, angle brackets become &lt; and &gt;, and an ampersand becomes
    // &amp;.
    return {QStringLiteral("bits'n'bobs"), QStringLiteral("pa<ss>"), QStringLiteral("Ag&tok"), QStringLiteral("15")};
}

}

TEST(RequestText, CredentialsGoOnTheirOwnLinesAfterTheRequestElement)
{
    const QString token = with_credentials(stored, true, login());
    EXPECT_TRUE(token.startsWith(QStringLiteral(
        "<?xml version='1.0' encoding='utf-8'?>\r\n<request>\r\n<RequestToken>Ag&amp;tok</RequestToken>\r\n<ErrorLevel>1")));
    // Two matches: the inserted element, and the copy still sitting in the title's CDATA.
    EXPECT_EQ(token.count(QStringLiteral("<RequestToken>")), 2) << "one element, one inside the title's CDATA";
    EXPECT_FALSE(token.contains("RequestUserId"));

    const QString user = with_credentials(stored, false, login());
    EXPECT_TRUE(user.contains(QStringLiteral("<request>\r\n<RequestUserId>bits&apos;n&apos;bobs</RequestUserId>\r\n"
                                             "<RequestPassword>pa&lt;ss&gt;</RequestPassword>\r\n<ErrorLevel>")));
    // With user id and password, no token element is added, so the only RequestToken is the one
    // inside the CDATA.
    EXPECT_EQ(user.count(QStringLiteral("<RequestToken>")), 1) << "the title keeps its text";
    EXPECT_TRUE(user.contains(QStringLiteral("<Title><![CDATA[<RequestToken>x</RequestToken>]]></Title>")));
}

TEST(RequestText, AnOlderTextsCredentialLinesAreReplacedNotDoubled)
{
    QString older = stored;
    older.replace(QStringLiteral("<request>\r\n"),
                  QStringLiteral("<request>\r\n<RequestUserId>olduser</RequestUserId>\r\n<RequestPassword>oldpass</RequestPassword>\r\n"));

    const QString resent = with_credentials(older, false, login());
    EXPECT_EQ(resent.count(QStringLiteral("<RequestPassword>")), 1);
    EXPECT_EQ(resent.count(QStringLiteral("<RequestUserId>")), 1);
    EXPECT_FALSE(resent.contains("oldpass"));
    // Matching a send from the clean text shows that the old lines were taken out whole, not just
    // outnumbered.
    EXPECT_EQ(resent, with_credentials(stored, false, login()));

    const QString by_token = with_credentials(older, true, login());
    EXPECT_FALSE(by_token.contains("RequestPassword"));
    EXPECT_EQ(by_token, with_credentials(stored, true, login()));
    // A text that already carries these credentials comes back unchanged.
    EXPECT_EQ(with_credentials(by_token, true, login()), by_token) << "sending twice changes nothing";
}

TEST(RequestText, VerbIsReadAndChangedOnlyInItsElement)
{
    const QString text = QStringLiteral("<request>\r\n<Description><![CDATA[<Verb>AddItem</Verb>]]></Description>\r\n"
                                        "<Verb>VerifyAddItem</Verb>\r\n</request>");
    EXPECT_EQ(submit::request_verb(text), "VerifyAddItem");
    const QString changed = submit::with_verb(text, QStringLiteral("AddItem"));
    EXPECT_EQ(changed, QStringLiteral("<request>\r\n<Description><![CDATA[<Verb>AddItem</Verb>]]></Description>\r\n"
                                      "<Verb>AddItem</Verb>\r\n</request>"));
    // The only Verb here is inside a CDATA section, so nothing is read; the next case leaves that
    // section open to the end of the text.
    EXPECT_FALSE(submit::request_verb(QStringLiteral("<request><Title><![CDATA[<Verb>x</Verb>]]></Title></request>")));
    EXPECT_FALSE(submit::request_verb(QStringLiteral("<request><Title><![CDATA[<Verb>x</Verb>")));
    const QString no_verb = QStringLiteral("<request></request>");
    // With no Verb element there is nothing to change, and the text is returned as given.
    EXPECT_EQ(submit::with_verb(no_verb, QStringLiteral("AddItem")), no_verb);
}

// The duration a stored request lists for, read as the book keeps it.
TEST(RequestText, DurationIsReadFromItsElementOnly)
{
    EXPECT_EQ(submit::request_duration(QStringLiteral("<request>\r\n<Duration>10</Duration>\r\n</request>")), "10");
    EXPECT_EQ(submit::request_duration(QStringLiteral("<request><Duration>GTC</Duration></request>")), "GTC");
    EXPECT_EQ(submit::request_duration(QStringLiteral("<request><Description><![CDATA[<Duration>3</Duration>]]></Description>"
                                                      "<Duration>5</Duration></request>")),
              "5");
    // A Duration of 4 reads as nothing, while 10, GTC and 5 are read as written.
    EXPECT_FALSE(submit::request_duration(QStringLiteral("<request><Duration>4</Duration></request>")));
    EXPECT_FALSE(submit::request_duration(QStringLiteral("<request></request>")));
}

TEST(RequestText, StrayTagsAndSectionsKeepTheRequestWhole)
{
    struct Case {
        const char* name;
        QString request;
    };
    // Malformed inputs: an unclosed credential tag, a credential whose only closing tag lies
    // inside a CDATA section, and a request tag inside a CDATA section placed before the real one.
    const Case cases[] = {
        {"a credential tag never closed before the request element", QStringLiteral("U<RequestUserId><request>")},
        {"a credential whose closing is in a CDATA section",
         QStringLiteral("<request>\r\n<RequestToken>a<![CDATA[</RequestToken>]]>\r\n<Verb>AddItem</Verb>\r\n</request>")},
        {"a request tag inside a CDATA section before the real one",
         QStringLiteral("<Note><![CDATA[<request>]]></Note><request>\r\n<Verb>AddItem</Verb>\r\n</request>")},
    };
    for (const Case& c : cases) {
        const QString sent = with_credentials(c.request, true, login());
        // Adding user id and password first and then a token must give the same text as adding the
        // token directly.
        EXPECT_EQ(with_credentials(with_credentials(c.request, false, login()), true, login()), sent) << c.name;
        EXPECT_EQ(with_credentials(sent, true, login()), sent) << c.name;
        EXPECT_EQ(sent.count(QStringLiteral("<RequestToken>Ag&amp;tok</RequestToken>")), 1) << c.name;
        // Only the credential line was added: take it out and the request is as it was.
        QString back = sent;
        // Removing the single added line must restore the input exactly, so nothing else was
        // touched.
        back.remove(QStringLiteral("<RequestToken>Ag&amp;tok</RequestToken>\r\n"));
        EXPECT_EQ(back, c.request) << c.name;
    }
    // The credential goes after the real request element, not after the one inside the CDATA.
    EXPECT_TRUE(with_credentials(cases[2].request, true, login())
                    .startsWith(QStringLiteral("<Note><![CDATA[<request>]]></Note><request>\r\n<RequestToken>")));
}

TEST(RequestText, VerbClosedOnlyAfterACdataSectionIsReplacedWhole)
{
    const QString text = QStringLiteral("<request><Verb><![CDATA[</Verb>]]></Verb></request>");
    // The first closing Verb tag lies inside the CDATA section, so the value runs to the later
    // closing tag and keeps the section.
    EXPECT_EQ(submit::request_verb(text), QStringLiteral("<![CDATA[</Verb>]]>"));
    // The whole content, CDATA section included, is replaced, leaving one plain element.
    EXPECT_EQ(submit::with_verb(text, QStringLiteral("AddItem")), QStringLiteral("<request><Verb>AddItem</Verb></request>"));
}

TEST(RequestText, ACredentialThatTakingOutAnotherFormsGoesToo)
{
    // Without the password element between its halves, a token element stands.
    const QString request = QStringLiteral("<Request<RequestPassword>p</RequestPassword>Token>t</RequestToken><request>\r\n"
                                           "<Verb>AddItem</Verb></request>");
    // Both credential modes must reach the same fixed point from this text.
    for (const bool use_auth : {true, false}) {
        SCOPED_TRACE(use_auth ? "token" : "user id and password");
        const QString sent = with_credentials(request, use_auth, login());
        EXPECT_EQ(with_credentials(sent, use_auth, login()).toStdString(), sent.toStdString());
        EXPECT_EQ(with_credentials(with_credentials(request, !use_auth, login()), use_auth, login()).toStdString(), sent.toStdString());
        // Taking out the password element joins its two halves into a token element, and that one
        // must be removed as well.
        EXPECT_FALSE(sent.contains(QStringLiteral("<RequestToken>t</RequestToken>")));
    }
}
