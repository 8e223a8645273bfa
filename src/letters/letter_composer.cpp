/*
 * Writes the stage letters (winning bid, payment, goods, feedback request and blank reply) for
 * either side of an auction. The constructor loads the account's setup row once into a map keyed
 * by lowercase field name, which setup() and setup_flag() read. Each stage method first refuses a
 * buyer letter without the seller's id or email, then finds the covered auctions through
 * how_many_auctions (feedback and blank letters query the table themselves), throwing
 * NoCoveredAuction when there are none. stage_letter and cover copy those rows and totals into the
 * ComposedLetter, and the method then writes subject and body with CRLF line ends. The returned
 * Composition carries the letter and a first row id, and for a buyer's winning letter whether the
 * shipping was written back.
 */
#include "letters/letter_composer.h"

#include "core/prompter.h"
#include "core/status_model.h"
#include "core/typed_numbers.h"
#include "platform/db/database.h"
#include "platform/db/record.h"

namespace gavelry::letters {

namespace {

// Every line end in subjects and bodies is CRLF.
const QString crlf = QStringLiteral("\r\n");

// A null database value reads as an empty string.
QString text_of(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Fills the letter's record of what it covers: the item numbers, one empty
// entry after them, and the counterpart as the first row stores it.
void cover(ComposedLetter& letter, const std::vector<CoveredAuction>& rows)
{
    // letter_items always holds one entry more than combined_count: three rows give their three
    // items and a trailing empty entry. The first row's email becomes both counterpart and
    // recipient; with no rows both are empty.
    letter.combined_count = qint64(rows.size());
    letter.letter_items.clear();
    for (const CoveredAuction& a : rows)
        letter.letter_items.append(a.item);
    letter.letter_items.append(QString());
    letter.counterpart_email = rows.empty() ? QString() : rows.front().email;
    letter.recipient = letter.counterpart_email;
}

// A letter at a stage: its flag, its covered auctions and their totals.
Composition stage_letter(LetterView view, const CombinedAuctions& c, PendingFlags pending)
{
    Composition out;
    ComposedLetter& letter = out.letter;
    letter.view = view;
    letter.pending = pending;
    cover(letter, c.rows);
    // Reads the first row, so c must hold at least one; covered() throws before that can fail.
    out.first_rowid = c.rows.front().rowid;
    letter.combined_price = c.price;
    letter.combined_shipping = c.shipping;
    letter.combined_insurance = c.insurance;
    letter.combined_price_tax = c.price_tax;
    letter.combined_shipping_tax = c.shipping_tax;
    letter.combined_insurance_tax = c.insurance_tax;
    return out;
}

// One auction gives prefix, item, space and title. Two or more give the prefix and each item
// followed by a space, with no titles: items 11 and 22 under "Auction Item Numbers  " give
// "Auction Item Numbers  11 22 ". The choice goes by c.count, not by the number of rows.
QString subject_of(const CombinedAuctions& c, const QString& one, const QString& many)
{
    if (c.count < 2)
        return one + c.rows.front().item + QLatin1Char(' ') + c.rows.front().title;
    QString s = many;
    for (const CoveredAuction& a : c.rows)
        s += a.item + QLatin1Char(' ');
    return s;
}

}

LetterComposer::LetterComposer(db::Database& db, core::Prompter& prompter, QLocale locale, QDate today, QString userid)
    : db_(db), prompter_(prompter), locale_(std::move(locale)), today_(today)
{
    // Field names are lowercased, so "Signiture" and "signiture" find one value. An account with
    // no setup row leaves the map empty: every setup text then reads empty and every flag false.
    const auto rows = db_.rows(QStringLiteral("select * from setup where Userid = ?"), {userid});
    if (!rows.empty()) {
        const db::Record& r = rows.front();
        for (int i = 0; i < r.field_count(); ++i)
            setup_.insert(r.field_name(i).toLower(), r.value_at(i));
    }
}

// An empty currency code formats in the locale's own currency; otherwise the code's sign is used.
QString LetterComposer::money(core::Money m, const QString& currency) const
{
    return currency.isEmpty() ? m.to_currency_string(locale_) : m.to_currency_string(locale_, core::currency_sign(currency));
}

QString LetterComposer::sum(core::Money m, const CombinedAuctions& c) const
{
    // A letter shows its amounts of no known currency in the regional form,
    // their sum beside them too.
    const core::TotalForm form = core::total_form(c.currencies);
    // A no_sign form is replaced by a default TotalForm before formatting.
    return (form.kind == core::TotalForm::Kind::no_sign ? core::TotalForm{} : form).text(m, locale_);
}

QString LetterComposer::setup(const char* field) const
{
    return text_of(setup_.value(QString::fromLatin1(field).toLower()));
}

bool LetterComposer::setup_flag(const char* field) const
{
    // A missing field gives a null value, whose toLongLong is 0, so the flag reads false.
    return setup_.value(QString::fromLatin1(field).toLower()).toLongLong() != 0;
}

QString LetterComposer::head(const QString& notice, const QString& userid_separator) const
{
    // Only the goods-received letter passes its own separator, a space.
    return QStringLiteral("Ebay Auction ") + notice + QStringLiteral(" from Ebay User") + userid_separator + setup("Userid") + crlf
        + QStringLiteral("At E-mail Address: ") + setup("UserEmail") + crlf + crlf;
}

// The quantity starts 60 characters after the title's start while the title is shorter: a
// 50-character title gets 10 spaces. A title of 58 characters or more gets 2 spaces, so a
// 75-character title is followed by 2 spaces and "Qty.". Each line opens with CRLF, so it starts a
// new line after the text before it.
QString LetterComposer::item_line(const QString& item, const QString& title, const QVariant& quantity)
{
    // eBay titles run to 80 characters: the quantity never touches the title.
    const qsizetype pad = std::max<qsizetype>(2, 60 - title.size());
    return crlf + item + QStringLiteral("  ") + title + QString(pad, QLatin1Char(' ')) + QStringLiteral("Qty. ") + text_of(quantity);
}

bool LetterComposer::refuse_missing_address(const CurrentAuction& current)
{
    // Only the buyer view is checked; a seller letter passes whatever its fields hold. True means
    // the box was shown and the caller returns nullopt.
    if (current.view == LetterView::buyer && (current.seller_id_text.isEmpty() || current.key_email.isEmpty())) {
        prompter_.critical(QStringLiteral("You need to have the Email and Id Fields entered before you can send an email."),
                           QStringLiteral("Email Address and Id Required"));
        return true;
    }
    return false;
}

CombinedAuctions LetterComposer::covered(const CurrentAuction& current, LetterStage stage)
{
    CombinedAuctions c = how_many_auctions(db_, current.view, stage, current.key_email);
    // Throws instead of returning an empty set, since stage_letter and subject_of read the first
    // row.
    if (c.rows.empty())
        throw NoCoveredAuction();
    return c;
}

std::optional<Composition> LetterComposer::winning_bid_mail(const CurrentAuction& current)
{
    const bool seller = current.view == LetterView::seller;
    if (refuse_missing_address(current))
        return std::nullopt;
    Composition out;
    // The buyer's shown shipping goes into the row before covered() sums it, so the totals include
    // it. An empty box counts as 0; text that is not a typed amount leaves the row as it was and
    // shipping_written false.
    if (!seller) {
        // The shipping the user sees goes into the row before it is summed.
        const QString shown = current.shipping_text.isEmpty() ? QStringLiteral("0") : current.shipping_text;
        if (const auto cost = core::typed_amount(shown, locale_)) {
            db_.execute(QStringLiteral("update Bidder set ship_cost = ? where rowid = ?"), {cost->to_db(), current.rowid});
            out.shipping_written = true;
        }
    }
    const CombinedAuctions c = covered(current, LetterStage::winning);
    // stage_letter builds a new Composition, so the flag is saved here and put back after the
    // assignment; without this it would always read false.
    const bool shipping_written = out.shipping_written;
    // The winning stage sets only the first pending flag; the payment and goods letters set only
    // the second and the third.
    out = stage_letter(current.view, c, {true, false, false});
    out.shipping_written = shipping_written;
    ComposedLetter& letter = out.letter;

    QString body;
    if (seller) {
        letter.subject = subject_of(c, QStringLiteral("Auction Item # "), QStringLiteral("Auction Item Numbers  "));
        body = head(QStringLiteral("Sale Notice")) + QStringLiteral("Congratulations ") + c.rows.front().id
            + QStringLiteral(" you are a winning bidder on the following item(s): ");
        for (const CoveredAuction& a : c.rows)
            body += item_line(a.item, a.title, a.quantity) + QString(5, QLatin1Char(' ')) + QStringLiteral(" Bid Price ") + money(a.price, a.currency);
        // Whether tax lines may show is taken from the last covered row and holds for the whole
        // letter.
        const bool taxable = c.rows.back().taxable;
        body += crlf + crlf + QStringLiteral("Total Auction Bid Price is ") + sum(c.price, c);
        // A tax line needs a taxable row, its setup flag on and a positive amount; the shipping
        // and insurance lines only need a positive amount.
        if (taxable && setup_flag("taxprice") && c.price_tax > core::Money())
            body += crlf + QStringLiteral("Tax on Auction Price is ") + sum(c.price_tax, c);
        if (c.shipping > core::Money())
            body += crlf + QStringLiteral("Total Shipping Amount is ") + sum(c.shipping, c);
        if (taxable && setup_flag("taxshipping") && c.shipping_tax > core::Money())
            body += crlf + QStringLiteral("Tax on Shipping Amount is ") + sum(c.shipping_tax, c);
        if (c.insurance > core::Money())
            body += crlf + QStringLiteral("Total Insurance Amount is ") + sum(c.insurance, c);
        if (taxable && setup_flag("taxinsurance") && c.insurance_tax > core::Money())
            body += crlf + QStringLiteral("Tax on Insurance Amount is ") + sum(c.insurance_tax, c);
        // All six sums are added whether or not their lines were printed. With price 10, shipping
        // 4 and no insurance or tax, the total is 14.
        const core::Money total = c.price + c.shipping + c.insurance + c.price_tax + c.shipping_tax + c.insurance_tax;
        body += crlf + crlf
            + (taxable ? QStringLiteral("Total Auction Price (including any charges and tax where applicable) ")
                       : QStringLiteral("Total Auction Price "))
            + sum(total, c);
        body += crlf + crlf + QStringLiteral("My mailing address is as follows: ") + crlf + setup("name") + crlf + setup("address");
        body += crlf + crlf + setup("Sale_conditions") + crlf + crlf + setup("Signiture") + crlf + crlf;
    } else {
        letter.subject = subject_of(c, QStringLiteral("Highest Bidder for Auction Item #  "), QStringLiteral("Auction Item Numbers "));
        body = head(QStringLiteral("High Bidder Notice")) + QStringLiteral("I believe I am the highest bidder for auction item/s: ");
        for (const CoveredAuction& a : c.rows)
            body += item_line(a.item, a.title, a.quantity) + QString(5, QLatin1Char(' ')) + QStringLiteral(" Totaling ") + money(a.price, a.currency);
        // The buyer's letter always shows price, shipping and their sum, even at zero, and never
        // shows tax.
        body += crlf + crlf + QStringLiteral("Final Bid Amount is ") + sum(c.price, c) + crlf + QStringLiteral("Total Shipping amount is ")
            + sum(c.shipping, c) + crlf + QStringLiteral("Total Auction Price and Shipping ") + sum(c.price + c.shipping, c);
        body += crlf + crlf + QStringLiteral("My mailing address is as follows: ") + crlf + setup("name") + crlf + setup("address");
        body += crlf + crlf + setup("Bidder_comments") + crlf + crlf
            + QStringLiteral("Please confirm the final auction price including shipping and payment options. ") + crlf + crlf
            + setup("Signiture") + crlf + crlf;
    }
    letter.body = body;
    letter.status_log_note = core::stored_text::log_winning_bidder;
    return out;
}

std::optional<Composition> LetterComposer::payment_received_letter(const CurrentAuction& current)
{
    const bool seller = current.view == LetterView::seller;
    if (refuse_missing_address(current))
        return std::nullopt;
    const CombinedAuctions c = covered(current, LetterStage::payment);
    Composition out = stage_letter(current.view, c, {false, true, false});
    ComposedLetter& letter = out.letter;

    QString body;
    if (seller) {
        letter.subject = subject_of(c, QStringLiteral("Payment received for Auction Item no. "),
                                    QStringLiteral("Payment received for Auction Item #  "));
        body = head(QStringLiteral("Payment Received Notice")) + QStringLiteral("Payment has been received for the Ebay auction item/s below.  ");
        for (const CoveredAuction& a : c.rows)
            body += item_line(a.item, a.title, a.quantity);
        body += crlf + crlf + setup("Rec_payment_comment") + crlf + crlf + setup("Signiture") + crlf + crlf;
        letter.status_log_note = core::stored_text::log_payment_received;
    } else {
        letter.subject = subject_of(c, QStringLiteral("Payment sent for Auction Item no. "), QStringLiteral("Payment sent for Auction Item #  "));
        body = head(QStringLiteral("Payment Sent Notice")) + QStringLiteral("Payment has been sent for the Ebay auction item/s below on ")
            + locale_.toString(today_, QLocale::LongFormat);
        for (const CoveredAuction& a : c.rows)
            body += item_line(a.item, a.title, a.quantity);
        body += crlf + crlf + QStringLiteral("For the amount of ") + sum(c.price, c) + QStringLiteral(" including shipping.") + crlf + crlf
            + setup("Sent_payment_comment") + crlf + crlf + QStringLiteral("Thank you. ") + crlf + setup("Signiture") + crlf + crlf;
        letter.status_log_note = core::stored_text::log_payment_sent;
    }
    letter.body = body;
    return out;
}

std::optional<Composition> LetterComposer::goods_sent_letter(const CurrentAuction& current)
{
    const bool seller = current.view == LetterView::seller;
    if (refuse_missing_address(current))
        return std::nullopt;
    const CombinedAuctions c = covered(current, LetterStage::goods);
    Composition out = stage_letter(current.view, c, {false, false, true});
    ComposedLetter& letter = out.letter;

    const QString today = locale_.toString(today_, QLocale::LongFormat);
    QString body;
    if (seller) {
        letter.subject = subject_of(c, QStringLiteral("Item shipped for Auction Item no. "), QStringLiteral("Item shipped for Auction Item #   "));
        body = head(QStringLiteral("Goods Shipped Notice")) + QStringLiteral("Goods from the Ebay auction item below have been shipped on ") + today;
        for (const CoveredAuction& a : c.rows)
            body += item_line(a.item, a.title, a.quantity);
        body += crlf + crlf + setup("Goods_sent_comment") + crlf + crlf + setup("Signiture") + crlf + crlf;
        letter.status_log_note = core::stored_text::log_goods_sent;
    } else {
        letter.subject = subject_of(c, QStringLiteral("Item received for Auction Item no. "), QStringLiteral("Item received for Auction Item #   "));
        body = head(QStringLiteral("Goods Received Notice"), QStringLiteral(" "))
            + QStringLiteral("Goods from the Ebay auction item/s below have been received on ") + today;
        for (const CoveredAuction& a : c.rows)
            body += item_line(a.item, a.title, a.quantity);
        body += crlf + crlf + setup("Goods_received_comment") + crlf + crlf + QStringLiteral("Thank you. ") + crlf + setup("Signiture") + crlf + crlf;
        letter.status_log_note = core::stored_text::log_goods_arrived;
    }
    letter.body = body;
    return out;
}

std::optional<Composition> LetterComposer::send_feedback_request_letter(const CurrentAuction& current)
{
    const bool seller = current.view == LetterView::seller;
    // A complete transaction is required before the address check is even made.
    if (!current.trans_comp) {
        prompter_.critical(QStringLiteral("The tranaction must be complete before you can request a feedback letter"),
                           QStringLiteral("Incomplete Transaction"));
        return std::nullopt;
    }
    if (refuse_missing_address(current))
        return std::nullopt;
    const QString table = seller ? QStringLiteral("seller") : QStringLiteral("Bidder");
    const QString key = seller ? QStringLiteral("email") : QStringLiteral("Seller_email");
    std::vector<CoveredAuction> rows;
    // Covers every completed auction with this counterpart whose Status_date starts with the same
    // ten characters as the current row's, in rowid order. The table and column names come from
    // fixed texts.
    for (const db::Record& r : db_.rows(QStringLiteral("select rowid as row_id, item, Title, %3 as letter_quantity, %2 as letter_email from %1 "
                                                       "where %2 = ? and Trans_comp = 1 and substr(Status_date, 1, 10) = ? order by rowid")
                                            .arg(table, key, letter_quantity(current.view, false)),
                                        {current.key_email, current.status_date.left(10)})) {
        CoveredAuction a;
        a.rowid = r.value(QStringLiteral("row_id")).toLongLong();
        a.item = text_of(r.value(QStringLiteral("item")));
        a.title = text_of(r.value(QStringLiteral("Title")));
        a.quantity = r.value(QStringLiteral("letter_quantity"));
        a.email = text_of(r.value(QStringLiteral("letter_email")));
        rows.push_back(std::move(a));
    }
    if (rows.empty())
        throw NoCoveredAuction();
    Composition out;
    ComposedLetter& letter = out.letter;
    letter.view = current.view;
    cover(letter, rows);
    // first_rowid is the current row, not the first row found, unlike the stage letters.
    out.first_rowid = current.rowid;
    // A single auction takes item and title from the current row; two or more list each found item
    // followed by a space.
    letter.subject = rows.size() < 2 ? QStringLiteral("Feedback Request for Auction Item no. ") + current.item + QLatin1Char(' ') + current.title
                                     : QStringLiteral("Feedback Request for Auction Item #  ");
    if (rows.size() >= 2)
        for (const CoveredAuction& a : rows)
            letter.subject += a.item + QLatin1Char(' ');
    QString body = head(QStringLiteral("Feedback Request Notice"))
        + (seller ? QStringLiteral("Transactions have been completed for the Ebay auction item/s below.  ")
                  : QStringLiteral("Transactions have been completed for the Ebay auction item/s below."));
    for (const CoveredAuction& a : rows)
        body += item_line(a.item, a.title, a.quantity);
    body += crlf + crlf + setup("feedback_request") + crlf + crlf + QStringLiteral("Thank you. ") + crlf + setup("Signiture") + crlf + crlf;
    letter.body = body;
    letter.status_log_note = core::stored_text::log_request_feedback;
    return out;
}

std::optional<Composition> LetterComposer::send_blank_letter(const CurrentAuction& current, bool copy_comments)
{
    const bool seller = current.view == LetterView::seller;
    if (refuse_missing_address(current))
        return std::nullopt;
    const QString table = seller ? QStringLiteral("seller") : QStringLiteral("Bidder");
    const QString key = seller ? QStringLiteral("email") : QStringLiteral("Seller_email");
    // Every row with this counterpart and this item is found, but only the first one feeds the
    // letter.
    const auto found = db_.rows(QStringLiteral("select rowid as row_id, item, Title, Comments, %2 as letter_email from %1 where %2 = ? and item = ? "
                                               "order by rowid")
                                    .arg(table, key),
                                {current.key_email, current.item});
    if (found.empty())
        throw NoCoveredAuction();
    const db::Record& first = found.front();
    Composition out;
    ComposedLetter& letter = out.letter;
    letter.view = current.view;
    // Several sales of one listing to one buyer are one letter about one item.
    letter.combined_count = 1;
    letter.letter_items = {text_of(first.value(QStringLiteral("item"))), QString()};
    letter.counterpart_email = text_of(first.value(QStringLiteral("letter_email")));
    letter.recipient = letter.counterpart_email;
    out.first_rowid = first.value(QStringLiteral("row_id")).toLongLong();
    // Gives e.g. "Re: Auction Item 123 - Lamp", from the first found row.
    letter.subject = QStringLiteral("Re: Auction Item ") + letter.letter_items.front() + QStringLiteral(" - ")
        + text_of(first.value(QStringLiteral("Title")));
    // With copy_comments the body starts with two blank lines, a separator and the first row's
    // Comments; otherwise it stays empty for the user to write.
    if (copy_comments)
        letter.body = crlf + crlf + QStringLiteral("-----Original Message-----") + crlf + crlf + text_of(first.value(QStringLiteral("Comments")));
    // No pending flag is set here, and the log note is the undefined-status text.
    letter.status_log_note = core::stored_text::log_undefined_status;
    return out;
}

}
