/*
 * Drives the letter desk end to end over seller and Bidder tables and checks the composed letters
 * word for word. Each fixture adds rows through LetterBook, reads a row into inputs with
 * row_inputs, then calls a desk entry point. which_letter_to_display composes the letter for the
 * row's stage, and which_letter_icon_status_to_display sets only the buttons and pending flags.
 * other_letters_btn_click composes the feedback request for 0 and the reply for 1, and
 * letter_button_clicked runs the sending checks. Tests re-read inputs after changing status
 * columns; the desk also reads the tables, as the currency test shows by recomposing after an
 * update alone.
 */
#include "letter_fixture.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::letters;
using test::LetterBook;

namespace {

// Letter lines end in CR LF, so every expected body is built with this constant.
const QString crlf = QStringLiteral("\r\n");

// A completed seller sale with its reserve met, keyed by item, title, selling account and buyer
// address; callers add the price and status columns.
QVariantMap seller_sale(const char* item, const char* title, const char* account, const char* email)
{
    return {{QStringLiteral("item"), item}, {QStringLiteral("Title"), title}, {QStringLiteral("username"), account},
            {QStringLiteral("site"), QStringLiteral("eBay")}, {QStringLiteral("email"), email}, {QStringLiteral("Id"), QStringLiteral("tankardfan")},
            {QStringLiteral("Completed"), 1}, {QStringLiteral("Reserve_met"), 1}};
}

// Two sales to one buyer over two selling accounts, with the buyer's address differing only in
// letter case between the rows. The tankard carries insurance and its tax; the bell is taxable
// with a quantity_sold of 2.
class TankardLetter : public testing::Test, public LetterBook {
protected:
    TankardLetter()
    {
        // The tankard has taxable 0 yet a price_tax of 1.44, which still enters the tax sum below.
        auto a = seller_sale("330012", "Pewter tankard", "harbourfinds", "tankard.buyer@example.org");
        a.insert({{QStringLiteral("taxable"), 0}, {QStringLiteral("quantity_sold"), 1}, {QStringLiteral("Price"), money("24.00")},
                  {QStringLiteral("ship_cost"), money("6.50")}, {QStringLiteral("insure_cost"), money("1.20")},
                  {QStringLiteral("price_tax"), money("1.44")}, {QStringLiteral("insure_tax"), money("0.07")}});
        tankard = add(QStringLiteral("seller"), a);
        auto b = seller_sale("330877", "Brass ship's bell", "harbourfinds2", "Tankard.Buyer@example.org");
        b.insert({{QStringLiteral("taxable"), 1}, {QStringLiteral("quantity_sold"), 2}, {QStringLiteral("Price"), money("41.00")},
                  {QStringLiteral("ship_cost"), money("9.00")}, {QStringLiteral("price_tax"), money("2.46")}});
        bell = add(QStringLiteral("seller"), b);
        // Records the row the desk asks the view to move to, so tests can see which auction it
        // selects.
        desk.set_move_to_row([this](LetterView, qint64 rowid) { moved_to = rowid; });
    }
    qint64 tankard = 0;
    qint64 bell = 0;
    // Stays zero until the desk calls the move callback.
    qint64 moved_to = 0;
};

}

TEST_F(TankardLetter, WinningLetterCombinesTheBuyersAuctionsOverAccounts)
{
    inputs = row_inputs(QStringLiteral("seller"), bell);
    // The key address is in lower case while the bell row's own address is mixed case, yet both
    // rows join the letter.
    inputs.current.key_email = QStringLiteral("tankard.buyer@example.org");
    desk.which_letter_to_display();
    const ComposedLetter& l = desk.letter();

    EXPECT_EQ(l.recipient, QStringLiteral("tankard.buyer@example.org"));
    // The subject lists each item number followed by a blank, the tankard first.
    EXPECT_EQ(l.subject, QStringLiteral("Auction Item Numbers  330012 330877 "));
    // Bid 24.00 + 41.00 = 65.00, so the bell's price is not multiplied by its quantity 2. Tax 1.44
    // + 2.46 = 3.90 and shipping 6.50 + 9.00 = 15.50, plus insurance 1.20 and its tax 0.07. The
    // total is 65.00 + 3.90 + 15.50 + 1.20 + 0.07 = 85.67. Each item line pads its title to sixty
    // characters before "Qty.".
    const QString expected = QStringLiteral("Ebay Auction Sale Notice from Ebay User: harbourfinds") + crlf
        + QStringLiteral("At E-mail Address: sales@harbourfinds.test") + crlf + crlf
        + QStringLiteral("Congratulations tankardfan you are a winning bidder on the following item(s): ") + crlf
        + QStringLiteral("330012  Pewter tankard") + QString(46, QLatin1Char(' ')) + QStringLiteral("Qty. 1") + QString(5, QLatin1Char(' '))
        + QStringLiteral(" Bid Price $24.00") + crlf + QStringLiteral("330877  Brass ship's bell") + QString(43, QLatin1Char(' '))
        + QStringLiteral("Qty. 2") + QString(5, QLatin1Char(' ')) + QStringLiteral(" Bid Price $41.00") + crlf + crlf
        + QStringLiteral("Total Auction Bid Price is $65.00") + crlf + QStringLiteral("Tax on Auction Price is $3.90") + crlf
        + QStringLiteral("Total Shipping Amount is $15.50") + crlf + QStringLiteral("Total Insurance Amount is $1.20") + crlf
        + QStringLiteral("Tax on Insurance Amount is $0.07") + crlf + crlf
        + QStringLiteral("Total Auction Price (including any charges and tax where applicable) $85.67") + crlf + crlf
        + QStringLiteral("My mailing address is as follows: ") + crlf + QStringLiteral("Harbour Finds") + crlf + QStringLiteral("1 Quay St")
        + crlf + crlf + QStringLiteral("Pay in 7 days.") + crlf + crlf + QStringLiteral("Ann") + crlf + crlf;
    EXPECT_EQ(l.body, expected);
    EXPECT_TRUE(l.pending.winning);
    EXPECT_FALSE(l.pending.payment || l.pending.goods);
    EXPECT_EQ(l.combined_count, 2);
    // letter_items lists the covered items followed by one empty string.
    EXPECT_EQ(l.letter_items, (QStringList{QStringLiteral("330012"), QStringLiteral("330877"), QString()}));
    EXPECT_EQ(l.counterpart_email, QStringLiteral("tankard.buyer@example.org"));
    EXPECT_EQ(l.status_log_note, QStringLiteral("Winning Bidder Letter mailed - "));
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("This person is the winner of 2 auctions. All auctions for this UserID will be combining into one email."));
    // Though the inputs came from the bell, the desk moves the view to the tankard row, the first
    // item of the combined letter.
    EXPECT_EQ(moved_to, tankard);
    // Only the first button is lit at the winning stage.
    EXPECT_EQ(desk.buttons(), (LetterButtons{true, false, false}));
}

// Each auction of a letter shows in its site's currency, in the user's
// number form; the sums over auctions of two currencies say so, those over
// one currency show it.
TEST_F(TankardLetter, WinningLetterSaysEachAuctionsCurrency)
{
    // Gives the two rows different site ids, one through siteid and the other through
    // Bulk_list_siteid, so each item line carries its own currency sign.
    book.db().execute(QStringLiteral("UPDATE seller SET siteid = 3 WHERE rowid = ?"), {tankard});
    book.db().execute(QStringLiteral("UPDATE seller SET Bulk_list_siteid = 77 WHERE rowid = ?"), {bell});
    inputs = row_inputs(QStringLiteral("seller"), bell);
    inputs.current.key_email = QStringLiteral("tankard.buyer@example.org");
    desk.which_letter_to_display();
    QString body = desk.letter().body;
    EXPECT_TRUE(body.contains(QStringLiteral(" Bid Price \u00a324.00") + crlf)) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral(" Bid Price \u20ac41.00") + crlf)) << body.toStdString();
    // A sum over two currencies drops the sign and adds a note in brackets.
    EXPECT_TRUE(body.contains(QStringLiteral("Total Auction Bid Price is 65.00 (several currencies)") + crlf)) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Total Auction Price (including any charges and tax where applicable) 85.67 (several currencies)")))
        << body.toStdString();

    // Both on eBay UK: every sum in pounds.
    book.db().execute(QStringLiteral("UPDATE seller SET Bulk_list_siteid = 3 WHERE rowid = ?"), {bell});
    // Called again without new inputs, so the changed currency is read from the table.
    desk.which_letter_to_display();
    body = desk.letter().body;
    EXPECT_TRUE(body.contains(QStringLiteral("Total Auction Bid Price is \u00a365.00") + crlf)) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("several currencies"))) << body.toStdString();
    EXPECT_FALSE(body.contains(u'$')) << body.toStdString();
}

// The blanks come to 60 minus the title length, never fewer than 2. A 17-character title gets 43
// and a 56-character one gets 4. A 59- or 60-character title, which would get 1 or 0, gets 2, and
// so does the 80-character one. The item number and its two blanks come before the title and are
// not counted.
TEST_F(TankardLetter, TheQuantityStandsInColumnSixtyOrTwoBlanksAfterALongerTitle)
{
    struct Case {
        QString title;
        qsizetype blanks;
    };
    const Case cases[] = {
        {QStringLiteral("Zinnkrug, gemarkt"), 43},
        {QStringLiteral("Kaffeekanne aus Zinn, gemarkt, um 1900, Zustand sehr gut"), 4},
        {QStringLiteral("Kaffeekanne aus Zinn, gemarkt, um 1900, Zustand sehr gut, O"), 2},
        {QStringLiteral("Hutschenreuther Teeservice für 6 Personen, Goldrand, Zustand"), 2},
        {QStringLiteral("Meissen Porzellan Kaffeekanne Zwiebelmuster, 1. Wahl, sehr guter Zustand um 1900"), 2},
    };
    // The failure message prints the title's length.
    for (const Case& c : cases)
        EXPECT_EQ(LetterComposer::item_line(QStringLiteral("1"), c.title, 3),
                  crlf + QStringLiteral("1  ") + c.title + QString(c.blanks, QLatin1Char(' ')) + QStringLiteral("Qty. 3"))
            << c.title.size();
}

// A sale whose transaction is complete gives an empty letter covering only its own item, even
// after a combined letter was on screen.
TEST_F(TankardLetter, SellerRowsCompletedAreTheEmptyLetterOfThatItemOnly)
{
    // The first letter, then a completed sale to someone else.
    inputs = row_inputs(QStringLiteral("seller"), tankard);
    desk.which_letter_to_display();
    auto shelf = seller_sale("330999", "Oak shelf", "harbourfinds", "shelf.buyer@example.com");
    shelf.insert(QStringLiteral("Trans_comp"), 1);
    const qint64 row = add(QStringLiteral("seller"), shelf);
    inputs = row_inputs(QStringLiteral("seller"), row);
    // The note is cleared first, so the empty note checked below shows that this composition set
    // none.
    desk.clear_status_log_note();
    desk.which_letter_to_display();
    const ComposedLetter& l = desk.letter();
    EXPECT_TRUE(l.body.isEmpty());
    EXPECT_TRUE(l.subject.isEmpty());
    EXPECT_EQ(l.recipient, QStringLiteral("shelf.buyer@example.com"));
    EXPECT_EQ(l.combined_count, 1);
    EXPECT_EQ(l.letter_items, (QStringList{QStringLiteral("330999"), QString()}));
    EXPECT_EQ(l.counterpart_email, QStringLiteral("shelf.buyer@example.com"));
    EXPECT_TRUE(l.status_log_note.isEmpty());
    EXPECT_FALSE(l.pending.any());
    // No button is lit for a completed transaction.
    EXPECT_EQ(desk.buttons(), (LetterButtons{false, false, false}));
}

// Contact and Response put the row at the payment stage, and its address is stored as null. The
// desk then empties the letter and all flags, and reports on the status bar rather than in a box.
TEST_F(TankardLetter, PaymentStageWithoutAddressClearsBoxesAndFlags)
{
    inputs = row_inputs(QStringLiteral("seller"), tankard);
    desk.which_letter_to_display();
    auto paid = seller_sale("330555", "Tin jug", "harbourfinds", "x");
    paid.insert({{QStringLiteral("Contact"), 1}, {QStringLiteral("Response"), 1}});
    // Overwrites the address given to seller_sale before the row is added.
    paid.insert(QStringLiteral("email"), QVariant());
    const qint64 row = add(QStringLiteral("seller"), paid);
    inputs = row_inputs(QStringLiteral("seller"), row);
    desk.which_letter_to_display();
    EXPECT_TRUE(desk.letter().body.isEmpty());
    EXPECT_TRUE(desk.letter().recipient.isEmpty());
    EXPECT_TRUE(desk.letter().subject.isEmpty());
    EXPECT_FALSE(desk.letter().pending.any());
    EXPECT_FALSE(book.status_bar.status().isEmpty());
    EXPECT_TRUE(book.prompter.shown.empty());
}

// Runs once for each answer over four contacted rows for one address, one of them on a second
// account. Only the first row has Response ticked. With Yes all four rows end with Response 1 and
// the expected status date. With No none match, so this call writes no date even on the ticked
// row.
TEST_F(TankardLetter, ResponseOfferedForTheBuyersOtherContactedRows)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        // Empties the seller table so the fixture's two sales do not count among the buyer's rows.
        db().execute(QStringLiteral("delete from seller"));
        std::vector<qint64> rows;
        for (int i = 0; i < 4; ++i) {
            auto r = seller_sale(QByteArray::number(500 + i).constData(), "Cup", i == 3 ? "harbourfinds2" : "harbourfinds", "four@example.org");
            r.insert(QStringLiteral("Contact"), 1);
            r.insert(QStringLiteral("Response"), i == 0 ? 1 : 0); // the first one was just ticked
            rows.push_back(add(QStringLiteral("seller"), r));
        }
        book.prompter.shown.clear();
        // Scripts exactly one answer for the one box expected.
        book.prompter.answers = {yes ? core::PromptAnswer::Yes : core::PromptAnswer::No};
        desk.how_many_auctions_response(QStringLiteral("four@example.org"));
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Update Auction Status"));
        EXPECT_EQ(book.prompter.shown[0].text,
                  QStringLiteral("3 other auction/s for this buyer has the same status.\nChoose YES to have the Status changed for those "
                                 "auctions also.\nChoose NO to change this auctions status only."));
        const qint64 responded = db().scalar(QStringLiteral("select count(*) from seller where Response = 1 and Status_date = '2025-11-20'")).toLongLong();
        EXPECT_EQ(responded, yes ? 4 : 0);
    }
}

// A row that fails both the no-bids and reserve rules shows only the no-bids box.
TEST_F(TankardLetter, RefusedRowsShowOnlyTheirBox)
{
    auto nobids = seller_sale("330111", "Jar", "harbourfinds", "No Bids");
    nobids.insert(QStringLiteral("Reserve_met"), 0);
    inputs = row_inputs(QStringLiteral("seller"), add(QStringLiteral("seller"), nobids));
    EXPECT_FALSE(desk.letter_button_clicked());
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("You can't send mail to an auctions with no bids."));

    // Switching the selection to the buyer view makes the desk read the Bidder table; an
    // unfinished row there is refused.
    book.context().selection.auction_type = QStringLiteral("Buyer");
    book.prompter.shown.clear();
    inputs = row_inputs(QStringLiteral("Bidder"),
                        add(QStringLiteral("Bidder"), {{QStringLiteral("item"), QStringLiteral("77")}, {QStringLiteral("Completed"), 0},
                                                       {QStringLiteral("Seller_id"), QStringLiteral("someone")}}));
    EXPECT_FALSE(desk.letter_button_clicked());
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Unable to Mail"));
}

namespace {

// One completed Bidder row won by the user's own account; the selection is set to the buyer view
// so the desk reads the Bidder table.
class AtlasLetter : public testing::Test, public LetterBook {
protected:
    AtlasLetter()
    {
        book.context().selection.auction_type = QStringLiteral("Buyer");
        atlas = add(QStringLiteral("Bidder"),
                    {{QStringLiteral("item"), QStringLiteral("88120455")}, {QStringLiteral("Title"), QStringLiteral("Victorian atlas, 1871")},
                     {QStringLiteral("username"), QStringLiteral("harbourfinds")}, {QStringLiteral("site"), QStringLiteral("eBay")},
                     {QStringLiteral("Seller_id"), QStringLiteral("oldmill_books")}, {QStringLiteral("Seller_email"), QStringLiteral("orders@oldmill.example.net")},
                     {QStringLiteral("Id"), QStringLiteral("harbourfinds")}, {QStringLiteral("Completed"), 1}, {QStringLiteral("quantity"), 1},
                     {QStringLiteral("Price"), money("57.00")}, {QStringLiteral("ship_cost"), money("7.25")},
                     {QStringLiteral("Comments"), QStringLiteral("Is the binding sound?")}});
    }
    // Sets one status column of the atlas row and re-reads inputs, since the desk composes from
    // both.
    void tick(const char* field, bool on)
    {
        db().execute(QStringLiteral("update Bidder set %1 = ? where rowid = ?").arg(QLatin1String(field)), {on ? 1 : 0, atlas});
        inputs = row_inputs(QStringLiteral("Bidder"), atlas);
    }
    qint64 atlas = 0;
};

}

TEST_F(AtlasLetter, BuyerLetterFollowsTheStatusBoxes)
{
    inputs = row_inputs(QStringLiteral("Bidder"), atlas);
    desk.which_letter_to_display();
    EXPECT_TRUE(desk.letter().subject.startsWith(QStringLiteral("Highest Bidder for Auction Item #  88120455 ")));

    // Contact alone lights no button and leaves no body.
    tick("Contact", true);
    desk.which_letter_icon_status_to_display();
    EXPECT_EQ(desk.buttons(), (LetterButtons{false, false, false}));
    EXPECT_TRUE(desk.letter().body.isEmpty());
    EXPECT_FALSE(desk.letter().subject.isEmpty()); // only the body goes in the buyer view

    tick("Response", true);
    desk.which_letter_icon_status_to_display();
    // Response after Contact lights the second button, the payment stage.
    EXPECT_EQ(desk.buttons(), (LetterButtons{false, true, false}));
    desk.which_letter_to_display();
    EXPECT_EQ(desk.letter().subject, QStringLiteral("Payment sent for Auction Item no. 88120455 Victorian atlas, 1871"));
    // 57.00 + 7.25 shipping = 64.25.
    EXPECT_TRUE(desk.letter().body.contains(crlf + QStringLiteral("For the amount of $64.25 including shipping.") + crlf));
    EXPECT_TRUE(desk.letter().body.contains(QStringLiteral("below on Thursday, November 20, 2025") + crlf + QStringLiteral("88120455  Victorian atlas, 1871")));
    EXPECT_EQ(desk.letter().status_log_note, QStringLiteral("Payment Sent Letter mailed - "));
    EXPECT_TRUE(desk.letter().pending.payment);

    tick("Payment", true);
    desk.which_letter_icon_status_to_display();
    // Payment lights only the third button.
    EXPECT_EQ(desk.buttons(), (LetterButtons{false, false, true}));
    // No letter row matches: no button stays, as the view's reading again shows them.
    tick("Response", false);
    desk.which_letter_icon_status_to_display();
    EXPECT_EQ(desk.buttons(), (LetterButtons{false, false, false}));
    EXPECT_FALSE(desk.letter().pending.any());
}

TEST_F(AtlasLetter, FeedbackRequestListsTheSameDaysCompletedRows)
{
    // Trans_comp set and a status date fixed so the other rows can match or miss it.
    tick("Trans_comp", true);
    db().execute(QStringLiteral("update Bidder set Status_date = '2025-11-03' where rowid = ?"), {atlas});
    // Adds a completed Bidder row with the atlas seller's address in upper case, on the given
    // account and status date.
    const auto other = [&](const char* item, const char* account, const char* date) {
        add(QStringLiteral("Bidder"), {{QStringLiteral("item"), item}, {QStringLiteral("Title"), QStringLiteral("Map")}, {QStringLiteral("username"), account},
                                       {QStringLiteral("Seller_email"), QStringLiteral("ORDERS@oldmill.example.net")}, {QStringLiteral("Completed"), 1},
                                       {QStringLiteral("Trans_comp"), 1}, {QStringLiteral("Status_date"), date}, {QStringLiteral("quantity"), 2}});
    };
    // Same day on another account: listed. The next row, on an earlier day, is left out.
    other("9001", "harbourfinds2", "2025-11-03");
    other("9002", "harbourfinds", "2025-10-28");
    inputs = row_inputs(QStringLiteral("Bidder"), atlas);
    // 0 selects the feedback request.
    desk.other_letters_btn_click(0);
    const ComposedLetter& l = desk.letter();
    EXPECT_EQ(l.letter_items, (QStringList{QStringLiteral("88120455"), QStringLiteral("9001"), QString()}));
    EXPECT_EQ(l.subject, QStringLiteral("Feedback Request for Auction Item #  88120455 9001 "));
    EXPECT_TRUE(l.body.contains(QStringLiteral("Transactions have been completed for the Ebay auction item/s below.") + crlf));
    EXPECT_FALSE(l.body.contains(QStringLiteral("9002")));
    EXPECT_EQ(l.status_log_note, QStringLiteral("Request feedback letter mailed - "));
    // A feedback request sets no pending flag.
    EXPECT_FALSE(l.pending.any());

    tick("Trans_comp", false);
    // A copy taken before the refused click, to show the letter stays as it was.
    const ComposedLetter before = desk.letter();
    desk.other_letters_btn_click(0);
    ASSERT_FALSE(book.prompter.shown.empty());
    EXPECT_EQ(book.prompter.shown.back().text, QStringLiteral("The tranaction must be complete before you can request a feedback letter"));
    EXPECT_EQ(book.prompter.shown.back().title, QStringLiteral("Incomplete Transaction"));
    EXPECT_EQ(desk.letter().subject, before.subject);
}

TEST_F(AtlasLetter, ReplyLetterQuotesTheComments)
{
    inputs = row_inputs(QStringLiteral("Bidder"), atlas);
    // The callback answering true makes the reply quote the row's Comments under the separator
    // line.
    desk.set_copy_comments([] { return true; });
    // 1 selects the reply letter.
    desk.other_letters_btn_click(1);
    EXPECT_EQ(desk.letter().subject, QStringLiteral("Re: Auction Item 88120455 - Victorian atlas, 1871"));
    EXPECT_EQ(desk.letter().body, crlf + crlf + QStringLiteral("-----Original Message-----") + crlf + crlf + QStringLiteral("Is the binding sound?"));
    EXPECT_EQ(desk.letter().recipient, QStringLiteral("orders@oldmill.example.net"));
    EXPECT_EQ(desk.letter().status_log_note, QStringLiteral("Undefined Status Letter sent "));

    // Without a seller id the reply is refused with its own title.
    inputs.current.seller_id_text.clear();
    desk.other_letters_btn_click(1);
    EXPECT_EQ(book.prompter.shown.back().title, QStringLiteral("Email Address and Id Required"));
}

TEST_F(TankardLetter, PaymentAndGoodsLettersWhole)
{
    // Contact and Response on every seller row with quantity 1. The bell then shows Qty. 1, though
    // its quantity_sold is 2, and both rows combine into one payment letter.
    db().execute(QStringLiteral("update seller set Contact = 1, Response = 1, quantity = 1"));
    inputs = row_inputs(QStringLiteral("seller"), tankard);
    desk.which_letter_to_display();
    const QString items = crlf + QStringLiteral("330012  Pewter tankard") + QString(46, QLatin1Char(' ')) + QStringLiteral("Qty. 1") + crlf
        + QStringLiteral("330877  Brass ship's bell") + QString(43, QLatin1Char(' ')) + QStringLiteral("Qty. 1");
    EXPECT_EQ(desk.letter().subject, QStringLiteral("Payment received for Auction Item #  330012 330877 "));
    EXPECT_EQ(desk.letter().body, QStringLiteral("Ebay Auction Payment Received Notice from Ebay User: harbourfinds") + crlf
                                      + QStringLiteral("At E-mail Address: sales@harbourfinds.test") + crlf + crlf
                                      + QStringLiteral("Payment has been received for the Ebay auction item/s below.  ") + items + crlf + crlf
                                      + QStringLiteral("Thanks for paying.") + crlf + crlf + QStringLiteral("Ann") + crlf + crlf);
    EXPECT_TRUE(desk.letter().pending.payment);

    // Ticking Payment moves both rows to the goods stage.
    db().execute(QStringLiteral("update seller set Payment = 1"));
    inputs = row_inputs(QStringLiteral("seller"), tankard);
    desk.which_letter_to_display();
    EXPECT_EQ(desk.letter().subject, QStringLiteral("Item shipped for Auction Item #   330012 330877 "));
    EXPECT_EQ(desk.letter().body, QStringLiteral("Ebay Auction Goods Shipped Notice from Ebay User: harbourfinds") + crlf
                                      + QStringLiteral("At E-mail Address: sales@harbourfinds.test") + crlf + crlf
                                      + QStringLiteral("Goods from the Ebay auction item below have been shipped on Thursday, November 20, 2025")
                                      + items + crlf + crlf + QStringLiteral("Shipped today.") + crlf + crlf + QStringLiteral("Ann") + crlf + crlf);
    EXPECT_EQ(desk.letter().status_log_note, QStringLiteral("Goods sent letter mailed - "));
    EXPECT_TRUE(desk.letter().pending.goods);
    // The goods stage lights the third button, as in the buyer view.
    EXPECT_EQ(desk.buttons(), (LetterButtons{false, false, true}));
}

TEST_F(AtlasLetter, GoodsReceivedLetterWhole)
{
    tick("Contact", true);
    tick("Payment", true);
    desk.which_letter_icon_status_to_display();
    EXPECT_FALSE(desk.letter().pending.any()); // contacted and paid without a response: no row
    tick("Response", true);
    // With Response added, the paid row gets the goods-received letter, which ends with a
    // thank-you line before the signature.
    desk.which_letter_to_display();
    EXPECT_EQ(desk.letter().subject, QStringLiteral("Item received for Auction Item no. 88120455 Victorian atlas, 1871"));
    EXPECT_EQ(desk.letter().body, QStringLiteral("Ebay Auction Goods Received Notice from Ebay User harbourfinds") + crlf
                                      + QStringLiteral("At E-mail Address: sales@harbourfinds.test") + crlf + crlf
                                      + QStringLiteral("Goods from the Ebay auction item/s below have been received on Thursday, November 20, 2025")
                                      + crlf + QStringLiteral("88120455  Victorian atlas, 1871") + QString(39, QLatin1Char(' ')) + QStringLiteral("Qty. 1")
                                      + crlf + crlf + QStringLiteral("Arrived well.") + crlf + crlf + QStringLiteral("Thank you. ") + crlf
                                      + QStringLiteral("Ann") + crlf + crlf);
    EXPECT_EQ(desk.letter().status_log_note, QStringLiteral("Goods Arrived Letter mailed - "));
    EXPECT_EQ(desk.letter().letter_items, (QStringList{QStringLiteral("88120455"), QString()}));
}

TEST_F(AtlasLetter, HighBidderLetterWholeStoresTheShownShipping)
{
    inputs = row_inputs(QStringLiteral("Bidder"), atlas);
    inputs.current.shipping_text.clear(); // an empty shipping box counts 0
    desk.which_letter_to_display();
    // The buyer view's subject adds the title after the item number.
    EXPECT_EQ(desk.letter().subject, QStringLiteral("Highest Bidder for Auction Item #  88120455 Victorian atlas, 1871"));
    EXPECT_EQ(desk.letter().body, QStringLiteral("Ebay Auction High Bidder Notice from Ebay User: harbourfinds") + crlf
                                      + QStringLiteral("At E-mail Address: sales@harbourfinds.test") + crlf + crlf
                                      + QStringLiteral("I believe I am the highest bidder for auction item/s: ") + crlf
                                      + QStringLiteral("88120455  Victorian atlas, 1871") + QString(39, QLatin1Char(' ')) + QStringLiteral("Qty. 1")
                                      + QString(5, QLatin1Char(' ')) + QStringLiteral(" Totaling $57.00") + crlf + crlf
                                      + QStringLiteral("Final Bid Amount is $57.00") + crlf + QStringLiteral("Total Shipping amount is $0.00") + crlf
                                      + QStringLiteral("Total Auction Price and Shipping $57.00") + crlf + crlf
                                      + QStringLiteral("My mailing address is as follows: ") + crlf + QStringLiteral("Harbour Finds") + crlf
                                      + QStringLiteral("1 Quay St") + crlf + crlf + QStringLiteral("Please send an invoice.") + crlf + crlf
                                      + QStringLiteral("Please confirm the final auction price including shipping and payment options. ") + crlf + crlf
                                      + QStringLiteral("Ann") + crlf + crlf);
    // The shipping shown in the letter, 0 here, is written back to the row's ship_cost.
    EXPECT_EQ(db().scalar(QStringLiteral("select ship_cost from Bidder where rowid = ?"), {atlas}).toLongLong(), 0);
    // The counterpart address is the seller's for a buyer-view letter.
    EXPECT_EQ(desk.letter().counterpart_email, QStringLiteral("orders@oldmill.example.net"));
}

TEST_F(TankardLetter, LetterThatFindsNoAuctionKeepsNothingOfThePreviousBuyer)
{
    inputs = row_inputs(QStringLiteral("seller"), tankard);
    desk.which_letter_to_display();
    // The previous letter covered two auctions.
    ASSERT_EQ(desk.letter().combined_count, 2);

    // A paid sale whose buyer's address the book no longer matches: the
    // payment letter finds no auction at its stage.
    auto paid = seller_sale("331204", "Copper kettle, 1920s, with brass handle and original lid", "harbourfinds",
                            "carol.m@example.com");
    paid.insert({{QStringLiteral("Contact"), 1}, {QStringLiteral("Response"), 1}});
    inputs = row_inputs(QStringLiteral("seller"), add(QStringLiteral("seller"), paid));
    // The key address matches no row, so no auction is found at the payment stage.
    inputs.current.key_email = QStringLiteral("carol.moved@example.com");
    desk.which_letter_to_display();

    const ComposedLetter& l = desk.letter();
    EXPECT_TRUE(l.body.isEmpty() && l.recipient.isEmpty() && l.subject.isEmpty());
    EXPECT_FALSE(l.pending.any());
    // The count drops to 0 rather than keeping the previous letter's 2.
    EXPECT_EQ(l.combined_count, 0);
    EXPECT_TRUE(l.letter_items.isEmpty());
    EXPECT_TRUE(l.counterpart_email.isEmpty());
    EXPECT_TRUE(l.status_log_note.isEmpty());
}

TEST_F(TankardLetter, RefusedFeedbackRequestLeavesTheLetterOnScreenWhole)
{
    db().execute(QStringLiteral("update seller set Contact = 1, Response = 1"));
    inputs = row_inputs(QStringLiteral("seller"), tankard);
    desk.which_letter_to_display();
    const ComposedLetter before = desk.letter();
    ASSERT_TRUE(before.pending.payment);

    // Without Trans_comp the feedback request is refused.
    desk.other_letters_btn_click(0);
    ASSERT_FALSE(book.prompter.shown.empty());
    EXPECT_EQ(book.prompter.shown.back().title, QStringLiteral("Incomplete Transaction"));
    const ComposedLetter& l = desk.letter();
    // Each field is compared with the copy, so the refusal changes nothing on screen.
    EXPECT_EQ(l.pending, before.pending);
    EXPECT_EQ(l.body, before.body);
    EXPECT_EQ(l.subject, before.subject);
    EXPECT_EQ(l.letter_items, before.letter_items);
    EXPECT_EQ(l.status_log_note, before.status_log_note);
}

TEST_F(TankardLetter, RefusedLetterButtonForgetsTheAuctionsOfTheEmptiedLetter)
{
    inputs = row_inputs(QStringLiteral("seller"), tankard);
    desk.which_letter_to_display();
    auto nobids = seller_sale("330111", "Stoneware jar", "harbourfinds", "No Bids");
    nobids.insert(QStringLiteral("Reserve_met"), 0);
    inputs = row_inputs(QStringLiteral("seller"), add(QStringLiteral("seller"), nobids));
    // The no-bids row is refused.
    EXPECT_FALSE(desk.letter_button_clicked());
    EXPECT_TRUE(desk.letter().body.isEmpty());
    // The refused letter keeps none of the tankard and bell items, so nothing later acts on them.
    EXPECT_TRUE(desk.letter().covered_items().isEmpty());
    EXPECT_TRUE(desk.letter().counterpart_email.isEmpty());
    EXPECT_TRUE(desk.letter().status_log_note.isEmpty());
}

namespace {

// A fixed-price listing of six tins, two bought by one buyer: as the sales
// import writes it, the sale row holds the two in quantity_sold and leaves
// Quantity empty; the listing row counts the sales.
class FixedPriceSale : public testing::Test, public LetterBook {
protected:
    FixedPriceSale()
    {
        const QString item = QStringLiteral("110223344556");
        // The listing row, with transaction id 0, quantity 2 and the count text in its id and
        // email fields.
        add(QStringLiteral("seller"), {{QStringLiteral("item"), item}, {QStringLiteral("Title"), title}, {QStringLiteral("username"), QStringLiteral("harbourfinds")},
                                       {QStringLiteral("site"), QStringLiteral("eBay")}, {QStringLiteral("auction_type"), QStringLiteral("7")},
                                       {QStringLiteral("transactionid"), 0}, {QStringLiteral("quantity"), 2}, {QStringLiteral("quantity_sold"), 2},
                                       {QStringLiteral("Id"), QStringLiteral("2 Fixed Price Sales")}, {QStringLiteral("email"), QStringLiteral("2 Fixed Price Sales")},
                                       {QStringLiteral("Price"), money("0")}});
        // The sale row holds the real transaction id and the buyer, with quantity_sold 2, no
        // quantity, and no tax or insurance columns.
        sale = add(QStringLiteral("seller"),
                   {{QStringLiteral("item"), item}, {QStringLiteral("Title"), title}, {QStringLiteral("username"), QStringLiteral("harbourfinds")},
                    {QStringLiteral("site"), QStringLiteral("eBay")}, {QStringLiteral("auction_type"), QStringLiteral("7")},
                    {QStringLiteral("transactionid"), QStringLiteral("1489023577018")}, {QStringLiteral("quantity_sold"), 2},
                    {QStringLiteral("Completed"), 1}, {QStringLiteral("Reserve_met"), 1}, {QStringLiteral("taxable"), 0},
                    {QStringLiteral("Id"), QStringLiteral("tinlover_de")}, {QStringLiteral("email"), QStringLiteral("k.brandt@example.de")},
                    {QStringLiteral("Price"), money("38.00")}, {QStringLiteral("ship_cost"), money("11.90")},
                    {QStringLiteral("Status_date"), QStringLiteral("2025-11-20")}});
    }

    // The letter the desk composes for the sale at its present stage.
    QString letter_body()
    {
        // Re-reads inputs on each call so a status change made through the table is seen.
        inputs = row_inputs(QStringLiteral("seller"), sale);
        desk.which_letter_to_display();
        return desk.letter().body;
    }

    const QString title = QStringLiteral("Enamel sign holder, Spratts dog food, 1930s shop display, 46 cm, two of six left");
    // The sender lines shared by every letter after its heading word.
    const QString head_of = QStringLiteral(" from Ebay User: harbourfinds") + crlf + QStringLiteral("At E-mail Address: sales@harbourfinds.test") + crlf + crlf;
    qint64 sale = 0;
};

}

TEST_F(FixedPriceSale, EveryLetterNamesTheQuantityBought)
{
    // An 80-character title keeps two blanks before "Qty. ".
    const QString item_line = crlf + QStringLiteral("110223344556  ") + title + QStringLiteral("  Qty. 2");

    // With no tax or insurance, those lines are dropped and the total loses its bracketed phrase:
    // 38.00 + 11.90 = 49.90.
    EXPECT_EQ(letter_body(), QStringLiteral("Ebay Auction Sale Notice") + head_of
                                 + QStringLiteral("Congratulations tinlover_de you are a winning bidder on the following item(s): ") + item_line
                                 + QString(5, QLatin1Char(' ')) + QStringLiteral(" Bid Price $38.00") + crlf + crlf
                                 + QStringLiteral("Total Auction Bid Price is $38.00") + crlf + QStringLiteral("Total Shipping Amount is $11.90") + crlf + crlf
                                 + QStringLiteral("Total Auction Price $49.90") + crlf + crlf + QStringLiteral("My mailing address is as follows: ") + crlf
                                 + QStringLiteral("Harbour Finds") + crlf + QStringLiteral("1 Quay St") + crlf + crlf + QStringLiteral("Pay in 7 days.")
                                 + crlf + crlf + QStringLiteral("Ann") + crlf + crlf);

    // Contact and Response move the sale to the payment stage.
    db().execute(QStringLiteral("update seller set Contact = 1, Response = 1 where rowid = ?"), {sale});
    EXPECT_EQ(letter_body(), QStringLiteral("Ebay Auction Payment Received Notice") + head_of
                                 + QStringLiteral("Payment has been received for the Ebay auction item/s below.  ") + item_line + crlf + crlf
                                 + QStringLiteral("Thanks for paying.") + crlf + crlf + QStringLiteral("Ann") + crlf + crlf);

    // Payment moves it to the goods stage.
    db().execute(QStringLiteral("update seller set Payment = 1 where rowid = ?"), {sale});
    EXPECT_EQ(letter_body(), QStringLiteral("Ebay Auction Goods Shipped Notice") + head_of
                                 + QStringLiteral("Goods from the Ebay auction item below have been shipped on Thursday, November 20, 2025") + item_line
                                 + crlf + crlf + QStringLiteral("Shipped today.") + crlf + crlf + QStringLiteral("Ann") + crlf + crlf);

    // Trans_comp allows the feedback request, which is reached through button 0 rather than
    // which_letter_to_display.
    db().execute(QStringLiteral("update seller set Trans_comp = 1 where rowid = ?"), {sale});
    inputs = row_inputs(QStringLiteral("seller"), sale);
    desk.other_letters_btn_click(0);
    EXPECT_EQ(desk.letter().body, QStringLiteral("Ebay Auction Feedback Request Notice") + head_of
                                      + QStringLiteral("Transactions have been completed for the Ebay auction item/s below.  ") + item_line + crlf + crlf
                                      + QStringLiteral("Please leave feedback.") + crlf + crlf + QStringLiteral("Thank you. ") + crlf + QStringLiteral("Ann")
                                      + crlf + crlf);
}
