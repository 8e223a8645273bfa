/*
 * Checks the per-account secret store on a temporary book. Secrets are read and written by account
 * id and kind through the book's context. The tests cover lookup, removal by writing an empty
 * value, renaming, deleting an account's secrets and storing a captured eBay token.
 */
#include "core/account_secrets.h"
#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace gavelry;
using core::AccountSecret;

namespace {

class AccountSecretsTest : public ::testing::Test {
protected:
    core::AppContext& ctx() { return book.context(); }
    std::optional<QString> get(const char* userid, AccountSecret which)
    {
        return core::read_account_secret(ctx(), QString::fromUtf8(userid), which);
    }
    void put(const char* userid, AccountSecret which, const char* value)
    {
        core::write_account_secret(ctx(), QString::fromUtf8(userid), which, QString::fromUtf8(value));
    }
    // A new TempBook per test, so no secrets carry over between tests.
    test::TempBook book;
};

TEST_F(AccountSecretsTest, EachAccountAndKindHasItsOwnSecretAndEmptyRemoves)
{
    put("alice", AccountSecret::ebay_token, "t-alice");
    put("alice", AccountSecret::mail_password, "m-alice");
    put("bob", AccountSecret::ebay_token, "t-bob");
    EXPECT_EQ(get("alice", AccountSecret::ebay_token), QStringLiteral("t-alice"));
    // "ALICE" finds alice's secret, so account ids are matched without regard to case.
    EXPECT_EQ(get("ALICE", AccountSecret::mail_password), QStringLiteral("m-alice"));
    EXPECT_EQ(get("alice", AccountSecret::ftp_password), std::nullopt);
    EXPECT_EQ(get("bob", AccountSecret::ebay_token), QStringLiteral("t-bob"));
    // Writing an empty value removes the secret: a later read gives nullopt, not an empty string.
    put("alice", AccountSecret::mail_password, "");
    EXPECT_EQ(get("alice", AccountSecret::mail_password), std::nullopt);
}

TEST_F(AccountSecretsTest, RenameMovesEverySecretAndDropsWhatTheNewIdHeld)
{
    put("bob", AccountSecret::ebay_token, "t-bob");
    put("bob", AccountSecret::ftp_password, "f-bob");
    put("o'brien", AccountSecret::mail_password, "stale");
    // The rename carries both of bob's secrets over and drops the stale mail password the new id
    // already held, since bob had none of that kind to move.
    core::move_account_secrets(ctx(), QStringLiteral("bob"), QStringLiteral("o'brien"));
    EXPECT_EQ(get("o'brien", AccountSecret::ebay_token), QStringLiteral("t-bob"));
    EXPECT_EQ(get("o'brien", AccountSecret::ftp_password), QStringLiteral("f-bob"));
    EXPECT_EQ(get("o'brien", AccountSecret::mail_password), std::nullopt);
    EXPECT_EQ(get("bob", AccountSecret::ebay_token), std::nullopt);
}

TEST_F(AccountSecretsTest, RenameThatOnlyChangesCaseKeepsTheSecrets)
{
    put("bob", AccountSecret::ebay_token, "t-bob");
    // Old and new ids match when case is ignored, so clearing the target's secrets must not wipe
    // the ones being moved.
    core::move_account_secrets(ctx(), QStringLiteral("bob"), QStringLiteral("Bob"));
    EXPECT_EQ(get("Bob", AccountSecret::ebay_token), QStringLiteral("t-bob"));
}

TEST_F(AccountSecretsTest, DeleteRemovesOnlyThatAccountsSecrets)
{
    put("alice", AccountSecret::ebay_token, "t-alice");
    put("bob", AccountSecret::ebay_token, "t-bob");
    put("bob", AccountSecret::mail_password, "m-bob");
    core::remove_account_secrets(ctx(), QStringLiteral("bob"));
    EXPECT_EQ(get("bob", AccountSecret::ebay_token), std::nullopt);
    EXPECT_EQ(get("bob", AccountSecret::mail_password), std::nullopt);
    EXPECT_EQ(get("alice", AccountSecret::ebay_token), QStringLiteral("t-alice"));
}

TEST_F(AccountSecretsTest, CapturedTokenIsStoredButAnEmptyOneNever)
{
    core::store_ebay_token(ctx(), QStringLiteral("alice"), QStringLiteral("tok"));
    // An empty token is ignored rather than treated as a removal, so "tok" stays.
    core::store_ebay_token(ctx(), QStringLiteral("alice"), QString());
    EXPECT_EQ(get("alice", AccountSecret::ebay_token), QStringLiteral("tok"));
}

}
