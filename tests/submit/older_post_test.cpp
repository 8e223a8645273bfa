#include "ebayapi/ebay_fixture.h"
#include "submit_fixture.h"

#include "submit/older_post.h"

using namespace gavelry;
using fake_ebay::Failure;
using fake_ebay::FailureMode;

namespace {

class OlderPostTest : public test::EbayFixture {
public:
    OlderPostTest()
    {
        ctx().db_main.execute(QStringLiteral("INSERT INTO seller (username, Title, pending) VALUES ('alice', 'Brass lamp', 1)"));
        rowid = ctx().db_main.scalar(QStringLiteral("SELECT rowid FROM seller WHERE Title = 'Brass lamp'")).toLongLong();
        request = QString::fromUtf8(test::golden("fixed_price_australia.xml"));
    }

    submit::OlderRoadPost post()
    {
        return submit::OlderRoadPost(ctx(), credentials,
                                     {[this] { return submit::BulkItemData{request, {}, 15}; },
                                      [this](bool on) { buttons.push_back(on); }});
    }
    QVariant field(const char* name)
    {
        return ctx().db_main.scalar(QStringLiteral("SELECT \"%1\" FROM seller WHERE rowid = ?").arg(QLatin1String(name)), {rowid});
    }

    qint64 rowid = 0;
    QString request;
    std::vector<bool> buttons;
};

}

TEST_F(OlderPostTest, AListedItemGetsItsNumberAndLeavesPending)
{
    request.replace(QStringLiteral("<Duration>7</Duration>"), QStringLiteral("<Duration>GTC</Duration>"));
    auto road = post();
    road.post_new_auction_ebaysdk(rowid);

    const auto sent = production.requests_for("AddItem");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body_value("/request/Verb"), "AddItem");
    EXPECT_EQ(sent[0].body_value("/request/Duration"), "-1");
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(field("item").toString(), QStringLiteral("300000000001"));
    EXPECT_EQ(field("pending").toInt(), 0);
    EXPECT_TRUE(road.sdk_post_succeeded());
    EXPECT_EQ(buttons, std::vector<bool>{true});
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("New auction number is 300000000001 with listing fee of ")));
    EXPECT_TRUE(file("verify_auction.xml").contains("<?xml-stylesheet href='confirmitem.xsl' type='text/xsl'?><eBay>"));
    EXPECT_TRUE(file("verify_auction.html").contains("300000000001"));
}

TEST_F(OlderPostTest, ARefusalOrAnEmptyAnswerLeavesTheRowAndTurnsTheButtonsOff)
{
    struct Case {
        const char* name;
        std::optional<FailureMode> failure;
    };
    for (const Case& c : {Case{"errors", std::nullopt}, Case{"empty answer", FailureMode::EmptyBody}}) {
        SCOPED_TRACE(c.name);
        buttons.clear();
        request = QString::fromUtf8(test::golden("fixed_price_australia.xml"));
        if (c.failure)
            production.fail(Failure{.mode = *c.failure});
        else
            request.replace(QStringLiteral("<Title><![CDATA[Brass lamp]]></Title>"), QStringLiteral("<Title><![CDATA[]]></Title>"));
        auto road = post();
        road.post_new_auction_ebaysdk(rowid);

        EXPECT_TRUE(field("item").isNull());
        EXPECT_EQ(field("pending").toInt(), 1);
        EXPECT_FALSE(road.sdk_post_succeeded());
        EXPECT_EQ(buttons, std::vector<bool>{false});
        ASSERT_FALSE(shown().empty());
        EXPECT_EQ(shown().back().title, QStringLiteral("AddItem Error"));
    }
}

TEST_F(OlderPostTest, ARefusedLoginAsksForTheSignInAndNoConnectionSaysSo)
{
    struct Case {
        const char* name;
        bool refused_login;
        std::vector<QString> titles;
    };
    for (const Case& c : {Case{"refused login", true, {QStringLiteral("AddItem Error")}},
                          Case{"no connection", false,
                               {QStringLiteral("AddItem Error"), QStringLiteral("The system cannot locate the resource specified.")}}}) {
        SCOPED_TRACE(c.name);
        book.prompter.shown.clear();
        buttons.clear();
        ctx().signin_page_request = false;
        ctx().page_request_flags.verify_page_request = true;
        QFile::remove(book.folder() + QStringLiteral("/verify_auction.xml"));
        if (c.refused_login)
            production.fail(Failure{.mode = FailureMode::EbayError, .call = "AddItem", .error_code = "32",
                                    .short_message = "Invalid user name or password.",
                                    .long_message = "Invalid user name or password. Please sign in to eBay again."});
        else
            book.settings.set(ebayapi::setting::production_endpoint, QStringLiteral("http://127.0.0.1:1/ws/api.dll"));
        auto road = post();
        road.post_new_auction_ebaysdk(rowid);

        std::vector<QString> titles;
        for (const auto& box : shown())
            titles.push_back(box.title);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(ctx().signin_page_request, c.refused_login);
        EXPECT_EQ(ctx().page_request_flags.verify_page_request, !c.refused_login);
        EXPECT_FALSE(QFile::exists(book.folder() + QStringLiteral("/verify_auction.xml")));
        EXPECT_TRUE(field("item").isNull());
        EXPECT_EQ(field("pending").toInt(), 1);
        EXPECT_EQ(buttons, std::vector<bool>{false});
    }
}
