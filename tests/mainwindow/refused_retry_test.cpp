#include "seller_window.h"

#include "mainwindow/pages.h"
#include "views/auction_views.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <set>

using namespace gavelry;
using namespace gavelry::test::seller_list_bar;

namespace {

const QString seller = QStringLiteral("sternwarte_antik");
const std::string ebay_token = "AgAAAA**sternwarte&antik==";

// What the seller sends again after eBay's answer to it was lost.
enum class Road { relist, validate_post, leave_feedback };
// How eBay refuses the retry: nothing done by it, but the first send stands.
enum class Refusal { token_931, internal_10007, http_500 };

struct Case {
    Road road;
    Refusal refusal;
};

std::string name_of(const Case& c)
{
    const char* road = c.road == Road::relist ? "Relist" : c.road == Road::validate_post ? "ValidatePost" : "LeaveFeedback";
    const char* refusal = c.refusal == Refusal::token_931 ? "931" : c.refusal == Refusal::internal_10007 ? "10007" : "Http500";
    return std::string(road) + "RefusedBy" + refusal;
}

// The call each road sends, the one whose answers fail.
std::string call_of(Road road)
{
    switch (road) {
    case Road::relist: return "RelistItem";
    case Road::validate_post: return "AddItem";
    case Road::leave_feedback: return "LeaveFeedback";
    }
    return {};
}

fake_ebay::Failure refusing(Refusal refusal, const std::string& call)
{
    switch (refusal) {
    case Refusal::token_931:
        return {.mode = fake_ebay::FailureMode::EbayError,
                .call = call,
                .error_code = std::string(fake_ebay::errors::invalid_token_code),
                .short_message = std::string(fake_ebay::errors::invalid_token_short),
                .long_message = std::string(fake_ebay::errors::invalid_token_long)};
    case Refusal::internal_10007: return {.mode = fake_ebay::FailureMode::EbayError, .call = call};
    case Refusal::http_500: return {.mode = fake_ebay::FailureMode::Http500, .call = call};
    }
    return {};
}

const QString title = QStringLiteral("Messing-Fernrohr auf Eichenstativ, dreifach ausziehbar, Lederbezug, um 1900, gut");
const QString comment = QStringLiteral("Schnelle Zahlung, sehr freundlicher Käufer, gerne wieder!");
const std::string sold_item = "170055501234";
const std::string ended_item = "170055509876";

// The window main composes under German settings, eBay the fake server with
// its schema check (GAVELRY_EBAY_SCHEMA) on loopback.
class RefusedRetry : public test::SellerWindow, public ::testing::WithParamInterface<Case> {
protected:
    RefusedRetry() : SellerWindow(seller, ebay_token, QLocale(QLocale::German, QLocale::Germany)) {}

    // The row the road sends: an ended listing imported, a listing typed in
    // the Lister, or a sale.
    qint64 make_row(Road road)
    {
        switch (road) {
        case Road::relist: {
            fake_ebay::ItemSpec ended;
            ended.item_id = ended_item;
            ended.title = title.toStdString();
            ended.start_price = ended.current_price = "149.00";
            ebay.add_items({ended});
            click_list_bar(import_wizard_item);
            return book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = ?"), {QString::fromStdString(ended_item)})
                .toLongLong();
        }
        case Road::validate_post: {
            const qint64 rowid = add_listing({title, QStringLiteral("38199"), QStringLiteral("149,00"), QStringLiteral("1"),
                                              QStringLiteral("Messingtubus mit Lederbezug, Optik klar, Stativ aus Eiche.")},
                                             Qt::Key_Tab);
            click("gallery_opt_0");
            open_lister_tab("shipping_tab");
            click("shipping_cost_opt_1");
            key_in("Ipurhase_S_and_H_txt", QStringLiteral("12,50"), Qt::Key_Tab);
            return rowid;
        }
        case Road::leave_feedback:
            ebay.add_items({{.item_id = sold_item, .title = title.toStdString()}});
            book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Id, email, transactionid, "
                                             "\"End\") VALUES (?, ?, ?, 'eBay', 1, 'kaeufer_hamburg', 'k.meyer@example.de', "
                                             "'2900077', '2026-12-01 10:00:00')"),
                              {QString::fromStdString(sold_item), title, seller});
            return book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = ?"), {QString::fromStdString(sold_item)})
                .toLongLong();
        }
        return -1;
    }

    // The seller finds the row and presses the road's command; `answers`
    // for its questions.
    void send(Road road, qint64 rowid, std::vector<core::PromptAnswer> answers)
    {
        book.prompter.answers.clear();
        for (const core::PromptAnswer a : answers)
            book.prompter.answers.push_back(a);
        switch (road) {
        case Road::relist:
            show_status(QStringLiteral("All Auctions"));
            select_row(rowid);
            click_list_bar(relist_item);
            break;
        case Road::validate_post:
            show_status(QStringLiteral("Unsubmitted Auctions"));
            select_row(rowid);
            ASSERT_TRUE(preview_auction()) << shown_texts();
            listing_button(1).trigger();
            break;
        case Road::leave_feedback: {
            show_status(QStringLiteral("All Auctions"));
            select_row(rowid);
            show_page(mainwindow::contact_details_page);
            QLineEdit& line = *w<QComboBox>("Combo1_0").lineEdit();
            line.setFocus();
            line.selectAll();
            type_characters(line, comment);
            auto& toolbar = w<QToolBar>("ctToolBar2");
            QTest::mouseClick(toolbar.widgetForAction(toolbar.actions().at(0)), Qt::LeftButton);
            break;
        }
        }
        QApplication::processEvents();
    }
    // What the road sent under the UUID of each request (none for feedback).
    std::vector<std::string> uuids_sent(Road road)
    {
        std::vector<std::string> uuids;
        for (const auto& r : ebay.requests_for(call_of(road)))
            uuids.push_back(r.body_value("//Item/UUID"));
        return uuids;
    }
    // The listings eBay holds of the item (the ended one and its relists).
    int held_on_ebay() { return listed_on_ebay(title.toStdString()); }
};

const QString post_again =
    QStringLiteral("eBay did not answer the last post of this feedback; it may already be posted. Post it again?");

}

// eBay did what was sent, but its answer was lost; the seller tries again and
// eBay refuses that retry (a refused token, an internal error, a 500) without
// doing anything; the seller tries once more. The row kept its attempt
// through the refusal: a relist or listing goes under the one UUID and eBay
// answers 488 naming what the first made, so eBay holds it once; feedback
// asks before each post again and records eBay's "already left".
TEST_P(RefusedRetry, ARefusedRetryKeepsTheAttemptSoTheNextTryDoesItOnce)
{
    const Case c = GetParam();
    const std::string call = call_of(c.road);
    const qint64 rowid = make_row(c.road);
    ASSERT_GT(rowid, 0) << shown_texts();
    const int held_before = held_on_ebay();
    // eBay's "List this item?" and "Post it again?" are answered Yes.
    const std::vector<core::PromptAnswer> yes(4, core::PromptAnswer::Yes);

    ebay.fail({.mode = fake_ebay::FailureMode::TruncatedBody, .call = call});
    send(c.road, rowid, yes);
    ASSERT_EQ(ebay.requests_for(call).size(), 1u) << shown_texts();
    if (c.road == Road::leave_feedback) {
        ASSERT_EQ(ebay.state().feedback_left.size(), 1u) << "eBay took the feedback";
        ASSERT_EQ(stored(rowid, "feedback_unanswered").toInt(), 1);
    } else {
        ASSERT_EQ(held_on_ebay(), held_before + 1) << "eBay did it";
    }

    book.prompter.shown.clear();
    ebay.fail(refusing(c.refusal, call));
    send(c.road, rowid, yes);
    ASSERT_EQ(ebay.requests_for(call).size(), 2u) << shown_texts();
    EXPECT_FALSE(book.prompter.shown.empty()) << "the refusal is told";
    switch (c.road) {
    case Road::relist: EXPECT_FALSE(stored(rowid, "relist_uuid").isNull()) << "kept through the refusal"; break;
    case Road::validate_post: EXPECT_FALSE(stored(rowid, "post_uuid").isNull()) << "kept through the refusal"; break;
    case Road::leave_feedback:
        EXPECT_EQ(book.prompter.shown.front().text, post_again) << shown_texts();
        EXPECT_EQ(stored(rowid, "feedback_unanswered").toInt(), 1) << "kept through the refusal";
        break;
    }

    book.prompter.shown.clear();
    send(c.road, rowid, yes);
    ASSERT_EQ(ebay.requests_for(call).size(), 3u) << shown_texts();
    if (c.road == Road::leave_feedback) {
        ASSERT_FALSE(book.prompter.shown.empty());
        EXPECT_EQ(book.prompter.shown.front().text, post_again) << "asked again: " << shown_texts();
        EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("eBay already had this feedback: the earlier post went through."));
        EXPECT_EQ(stored(rowid, "Feedback").toInt(), 1);
        EXPECT_EQ(stored(rowid, "feedback_unanswered").toInt(), 0) << "answered";
        EXPECT_EQ(ebay.state().feedback_left.size(), 1u);
        return;
    }
    EXPECT_EQ(held_on_ebay(), held_before + 1) << "done once: " << shown_texts();
    const auto uuids = uuids_sent(c.road);
    ASSERT_EQ(uuids[0].size(), 32u);
    EXPECT_EQ(std::set<std::string>(uuids.begin(), uuids.end()).size(), 1u) << "one UUID for the attempt";
    const QString made = QString::fromStdString(ebay.state().listed_uuids.at(uuids[0]));
    EXPECT_TRUE(ctx().status_bar.status().contains(made)) << ctx().status_bar.status().toStdString();
    if (c.road == Road::relist) {
        EXPECT_TRUE(stored(rowid, "relist_uuid").isNull()) << "answered";
    } else {
        EXPECT_EQ(stored(rowid, "item").toString(), made);
        EXPECT_TRUE(stored(rowid, "post_uuid").isNull()) << "answered";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, RefusedRetry,
                         ::testing::Values(Case{Road::relist, Refusal::token_931}, Case{Road::relist, Refusal::internal_10007},
                                           Case{Road::relist, Refusal::http_500}, Case{Road::validate_post, Refusal::token_931},
                                           Case{Road::validate_post, Refusal::internal_10007},
                                           Case{Road::validate_post, Refusal::http_500},
                                           Case{Road::leave_feedback, Refusal::token_931},
                                           Case{Road::leave_feedback, Refusal::internal_10007},
                                           Case{Road::leave_feedback, Refusal::http_500}),
                         [](const ::testing::TestParamInfo<Case>& info) { return name_of(info.param); });
