/*
 * Checks the rules that decide whether a letter may be composed for a seller or buyer row, and
 * which single address a letter may go to. RulesInOrder runs each row variant through
 * check_for_valid_email. It expects one of two outcomes: no prompt with the letter untouched, or
 * exactly one prompt with the body and subject emptied. ARecipientIsOneBareAddress checks that
 * recipient_problem and recipient_refusal agree on every address, with recipient_problem's fault
 * text giving the reason.
 */
#include "letters/letter_checks.h"

#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::letters;

namespace {

// A completed seller row that passes every rule: it has bids, a plain id and a met reserve, so
// each case below changes one field to trip one rule.
CheckedRow seller_row()
{
    CheckedRow r;
    r.view = LetterView::seller;
    r.completed = true;
    r.email = QStringLiteral("tankard.buyer@example.org");
    r.id = QStringLiteral("tankardfan");
    r.reserve_met = true;
    return r;
}

// A completed buyer row that passes: both seller fields are filled and the high bidder text equals
// the account's user id exactly.
CheckedRow buyer_row()
{
    CheckedRow r;
    r.view = LetterView::buyer;
    r.completed = true;
    r.seller_id_text = QStringLiteral("oldmill_books");
    r.seller_email_text = QStringLiteral("orders@oldmill.example.net");
    r.high_bidder_text = QStringLiteral("harbourfinds");
    r.account_userid = QStringLiteral("harbourfinds");
    return r;
}

}

TEST(LetterChecks, RulesInOrder)
{
    struct Case {
        const char* name;
        CheckedRow row;
        QString prompt; // empty: allowed
        QString title;
    };
    // Each lambda copies a passing row and applies one change, so a case names only what it
    // alters.
    auto s = [](auto change) { CheckedRow r = seller_row(); change(r); return r; };
    auto b = [](auto change) { CheckedRow r = buyer_row(); change(r); return r; };
    const QString unfinished = QStringLiteral("You can't send mail to unfinished auctions.");
    const QString need = QStringLiteral("You need to have the Email and Id Fields entered before you can send an email.");
    const QString high = QStringLiteral("You cannot email if you are not the high bidder.");
    // %1 is filled with "buyer's" for the seller view's email field and with "seller's" for the
    // buyer view's seller e-mail field.
    const QString line_break = QStringLiteral("The %1 e-mail address holds a line break, so no letter is sent to it: its lines "
                                              "run together may be someone else's address. Correct the address on the record "
                                              "page, then try again.");
    // Where two rules apply, the expected prompt shows which is checked first: unfinished before
    // no bids, and a line break before the reserve warning. "No Bids" and "Dutch Bids" match only
    // in that letter case. Buyer-view refusals other than the line break use the title "Unable to
    // mail" with a lower-case m. "HarbourFinds" fails against the account id, so that match is
    // case-sensitive, while a high bidder text holding "Dutch Bidder" passes.
    const Case cases[] = {
        {"seller ok", seller_row(), {}, {}},
        {"unfinished and no bids: the first rule", s([](CheckedRow& r) { r.completed = false; r.email = QStringLiteral("No Bids"); }), unfinished, QStringLiteral("Unable to Mail")},
        {"no bids", s([](CheckedRow& r) { r.email = QStringLiteral("No Bids"); }), QStringLiteral("You can't send mail to an auctions with no bids."), QStringLiteral("Unable to Mail")},
        {"no bids in other case passes", s([](CheckedRow& r) { r.email = QStringLiteral("no bids"); }), {}, {}},
        {"dutch bids", s([](CheckedRow& r) { r.id = QStringLiteral("3 Dutch Bids"); }), QStringLiteral("You can't send mail without importing Dutch Bidders first."), QStringLiteral("Unable to Mail")},
        {"dutch bids lower case passes", s([](CheckedRow& r) { r.id = QStringLiteral("3 dutch bids"); }), {}, {}},
        {"reserve not met", s([](CheckedRow& r) { r.reserve_met = false; }), QStringLiteral("Note that the reserve was not met on this auction"), QStringLiteral("Warning")},
        {"empty email and id pass", s([](CheckedRow& r) { r.email.clear(); r.id.clear(); }), {}, {}},
        {"buyer's address with a line break", s([](CheckedRow& r) { r.email = QStringLiteral("tankard.buyer@example.org\r\nevil.example"); }),
         line_break.arg(QStringLiteral("buyer's")), QStringLiteral("Unable to Mail")},
        {"line break before the reserve box", s([](CheckedRow& r) { r.reserve_met = false; r.email = QStringLiteral("a@example.org\nb"); }),
         line_break.arg(QStringLiteral("buyer's")), QStringLiteral("Unable to Mail")},
        {"buyer ok", buyer_row(), {}, {}},
        {"buyer unfinished", b([](CheckedRow& r) { r.completed = false; }), unfinished, QStringLiteral("Unable to Mail")},
        {"buyer no seller e-mail", b([](CheckedRow& r) { r.seller_email_text.clear(); }), need, QStringLiteral("Unable to mail")},
        {"buyer no seller id", b([](CheckedRow& r) { r.seller_id_text.clear(); }), need, QStringLiteral("Unable to mail")},
        {"not winning", b([](CheckedRow& r) { r.high_bidder_text = QStringLiteral("Not Winning"); }), high, QStringLiteral("Unable to mail")},
        {"account id in other case", b([](CheckedRow& r) { r.high_bidder_text = QStringLiteral("HarbourFinds"); }), high, QStringLiteral("Unable to mail")},
        {"dutch bidder passes", b([](CheckedRow& r) { r.high_bidder_text = QStringLiteral("2 Dutch Bidder wins"); }), {}, {}},
        {"seller's address with a line break", b([](CheckedRow& r) { r.seller_email_text = QStringLiteral("orders@oldmill.example.net\revil"); }),
         line_break.arg(QStringLiteral("seller's")), QStringLiteral("Unable to Mail")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh prompter and a pre-filled letter for each case let the checks below see which
        // fields a refusal empties and which it leaves.
        test::ScriptedPrompter prompter;
        ComposedLetter letter;
        letter.body = QStringLiteral("old body");
        letter.recipient = QStringLiteral("old@example.com");
        letter.subject = QStringLiteral("old subject");
        letter.pending.winning = true;
        const bool allowed = check_for_valid_email(c.row, prompter, letter);
        // A row is allowed exactly when the case expects no prompt.
        EXPECT_EQ(allowed, c.prompt.isEmpty());
        if (c.prompt.isEmpty()) {
            EXPECT_TRUE(prompter.shown.empty());
            EXPECT_EQ(letter.body, QStringLiteral("old body"));
            EXPECT_TRUE(letter.pending.winning);
            continue;
        }
        // Exactly one box is shown even where several rules would apply, so only the first failing
        // rule is reported.
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, c.prompt);
        EXPECT_EQ(prompter.shown[0].title, c.title);
        // Every refusal here, the reserve warning included, uses the critical icon.
        EXPECT_EQ(prompter.shown[0].icon, core::PromptIcon::Critical);
        EXPECT_TRUE(letter.body.isEmpty());
        EXPECT_TRUE(letter.subject.isEmpty());
        // Only the unfinished seller auction withdraws the winning letter.
        EXPECT_EQ(letter.pending.winning, !(c.row.view == LetterView::seller && !c.row.completed));
        // The reserve box leaves the buyer's address as recipient.
        EXPECT_EQ(letter.recipient, c.title == QStringLiteral("Warning") ? c.row.email : QString());
    }
}

// What a letter may be sent to: one bare address, whatever the road.
TEST(LetterChecks, ARecipientIsOneBareAddress)
{
    // fault is the short reason expected from recipient_problem; an empty string means the address
    // is accepted.
    struct Case {
        const char* address;
        const char* fault;
    };
    // Blanks around an address are accepted. Comma and semicolon lists, a display-name form and
    // text with no address share one fault. A list is reported as a list even when its parts would
    // trip the dash or question-mark rule.
    const Case cases[] = {
        {"tankard.buyer@example.org", ""},
        {"  tankard.buyer@example.org ", ""},
        {"tankard.buyer@example.org, lamps.partner@example.net", "the recipient is not one e-mail address"},
        {"tankard.buyer@example.org;lamps.partner@example.net", "the recipient is not one e-mail address"},
        {"Tankard Buyer <tankard.buyer@example.org>", "the recipient is not one e-mail address"},
        {"Invalid Request", "the recipient is not one e-mail address"},
        {"", "the letter has no recipient"},
        {"tankard.buyer@example.org\nevil.example", "the recipient holds a line break"},
        // Single, legal addresses a mail program could take for something else.
        {"-dash@example.invalid", "the recipient begins with \"-\" or holds \"?\", which is refused for safety"},
        {"what?@example.invalid", "the recipient begins with \"-\" or holds \"?\", which is refused for safety"},
        {"-dash@example.invalid, what?@example.invalid", "the recipient is not one e-mail address"},
    };
    for (const Case& c : cases) {
        // recipient_problem yields an optional; when it holds no value, it is compared as an empty
        // fault string.
        const auto problem = recipient_problem(QString::fromLatin1(c.address));
        EXPECT_EQ(problem ? problem->fault.toStdString() : std::string(), c.fault) << c.address;
        // recipient_refusal must refuse exactly the addresses that recipient_problem finds a
        // problem with.
        EXPECT_EQ(recipient_refusal(QString::fromLatin1(c.address)).has_value(), problem.has_value()) << c.address;
        // Never told as two addresses when it is one.
        if (problem && problem->fault.contains(QStringLiteral("safety"))) {
            // For the dash and question-mark rule, the text quotes the address and calls it one
            // e-mail address before giving the reason.
            EXPECT_TRUE(problem->text.startsWith(QStringLiteral("\"%1\" is one e-mail address, but ").arg(QLatin1String(c.address))))
                << problem->text.toStdString();
        }
    }
}
