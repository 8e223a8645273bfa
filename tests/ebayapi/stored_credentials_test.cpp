/*
 * Checks how StoredCredentials finds an account's eBay token and password. A value in the
 * context's secret store is preferred, and the setup table's row is used when the store has none.
 * A store that is gone raises an error instead of falling back to the row. The fixture gives one
 * account a row with both values and another account only a user id.
 */
#include "core/account_secrets.h"
#include "ebayapi/stored_credentials.h"
#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace gavelry;

namespace {

class StoredCredentialsTest : public ::testing::Test {
protected:
    StoredCredentialsTest()
    {
        // The first row holds both values so the fallback has something to return; the second row
        // has neither, so it can show the empty result.
        book.db().execute(QStringLiteral("INSERT INTO setup (Userid, password, ebaytkn) VALUES ('alice', 'rowpass', 'rowtoken')"));
        book.db().execute(QStringLiteral("INSERT INTO setup (Userid) VALUES ('bob')"));
    }
    test::TempBook book;
    ebayapi::StoredCredentials credentials{book.context()};
};

TEST_F(StoredCredentialsTest, TheStoreComesFirstAndAnOlderBooksRowAfter)
{
    EXPECT_EQ(credentials.ebay_token(QStringLiteral("alice")), QStringLiteral("rowtoken"));
    EXPECT_EQ(credentials.ebay_password(QStringLiteral("alice")), QStringLiteral("rowpass"));

    core::store_ebay_token(book.context(), QStringLiteral("alice"), QStringLiteral("storetoken"));
    core::write_account_secret(book.context(), QStringLiteral("alice"), core::AccountSecret::ebay_password, QStringLiteral("storepass"));
    EXPECT_EQ(credentials.ebay_token(QStringLiteral("alice")), QStringLiteral("storetoken"));
    // A capital letter and a trailing blank in the id still reach the password written under the
    // lower-case id.
    EXPECT_EQ(credentials.ebay_password(QStringLiteral("Alice ")), QStringLiteral("storepass"));
    // An account with no row value and no stored secret gives an empty string, not an exception.
    EXPECT_EQ(credentials.ebay_token(QStringLiteral("bob")), QString());
}

TEST_F(StoredCredentialsTest, TheLoginOfTheCurrentAccountCarriesTheStoredToken)
{
    core::store_ebay_token(book.context(), QStringLiteral("bob"), QStringLiteral("bobtoken"));
    book.context().selection.userid = QStringLiteral("bob");
    const auto login = ebayapi::current_login(book.context(), credentials);
    EXPECT_EQ(login.token, QStringLiteral("bobtoken"));
    EXPECT_EQ(login.userid, QStringLiteral("bob"));
}

TEST_F(StoredCredentialsTest, AStoreThatCannotAnswerIsReportedNotSkipped)
{
    // With the store reset there is nothing to ask, and the lookup must throw SecretStoreError
    // rather than quietly use the row's token.
    book.context().secret_store.reset();
    EXPECT_THROW(credentials.ebay_token(QStringLiteral("alice")), secrets::SecretStoreError);
}

}
