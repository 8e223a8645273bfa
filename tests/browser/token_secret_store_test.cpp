/*
 * Tests the capture path used when the browser links give no store_token. The token goes to the
 * account's secret store and the expiry to the book. The raw book file is searched to show the
 * token text never lands in it. With no secret store open, the capture reports that and leaves the
 * expiry empty.
 */
#include "browser_fixture.h"
#include "core/account_secrets.h"

#include <QFile>

using namespace gavelry;

namespace {

// Without a link of its own the capture keeps the token in the account's
// secret store, and the book file never holds it.
class TokenIntoSecretStore : public test::BrowserRulesTest {
protected:
    browser::BrowserLinks links_without_store()
    {
        auto l = links();
        // With store_token null, the rules fall back to the account's secret store.
        l.store_token = nullptr;
        return l;
    }
    // A second rules object built on those links, beside the fixture's own rules.
    browser::BrowserPageRules plain_rules{ctx(), controls, links_without_store()};
};

TEST_F(TokenIntoSecretStore, TheTokenReachesTheStoreAndNotTheBook)
{
    const QString token = "AgAAAA**UniqueTokenText4711**";
    plain_rules.extract_token(accept_page + "?ebaytkn=" + token + "&tknexp=2009-01-01+00:00:00", "Accept");

    EXPECT_EQ(core::read_account_secret(ctx(), "alice", core::AccountSecret::ebay_token), token);
    EXPECT_EQ(tknexp(), "2009-01-01");
    QFile file(book.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reads the book file's raw bytes, so a token kept anywhere in the file would be found.
    EXPECT_FALSE(file.readAll().contains(token.toUtf8()));
}

TEST_F(TokenIntoSecretStore, NoOpenStoreIsReportedAndChangesNothing)
{
    // Closes the secret store, so the capture has nowhere to put the token.
    ctx().secret_store.reset();
    plain_rules.extract_token(accept_page + "?ebaytkn=Abc&tknexp=2009-01-01+00:00:00", "Accept");
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Token Not Stored");
    EXPECT_EQ(book.prompter.shown[0].text, "The eBay token could not be stored.\nNo secret store is open.");
    EXPECT_TRUE(tknexp().isEmpty());
}

}
