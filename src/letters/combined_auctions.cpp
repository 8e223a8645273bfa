/*
 * Builds the SQL that picks a counterpart's auctions at one letter stage, and reads those rows
 * with their sums. stage_condition and letter_quantity return SQL fragments. how_many_auctions
 * joins them into a row query over seller or Bidder and, for some view and stage pairs, a sum
 * query over the same WHERE clause, both bound to the one key. offer_response_to_other_auctions
 * uses the response-stage count to decide whether to ask. combined_status_text turns a count into
 * the status line.
 */
#include "letters/combined_auctions.h"

#include "ebayapi/code_tables.h"

#include "core/prompter.h"
#include "platform/db/database.h"
#include "platform/db/record.h"
#include "views/record_dates.h"

namespace gavelry::letters {

namespace {

core::Money sum_of(const db::Record& r, const char* name)
{
    return core::Money::from_db(r.value(QLatin1String(name)));
}

}

QString stage_condition(LetterStage stage)
{
    // Each stage is a fixed mix of the Trans_comp, Completed, Contact, Payment and Response flags;
    // response_count and payment differ only in Response, and winning and goods ignore it.
    switch (stage) {
    case LetterStage::winning:
        return QStringLiteral("Trans_comp = 0 and Completed = 1 and Contact = 0 and Payment = 0");
    case LetterStage::response_count:
        return QStringLiteral("Trans_comp = 0 and Completed = 1 and Payment = 0 and Contact = 1 and Response = 0");
    case LetterStage::payment:
        return QStringLiteral("Trans_comp = 0 and Completed = 1 and Payment = 0 and Contact = 1 and Response = 1");
    case LetterStage::goods:
        return QStringLiteral("Trans_comp = 0 and Completed = 1 and Contact = 1 and Payment = 1");
    }
    return {};
}

QString letter_quantity(LetterView view, bool winning_letter)
{
    if (view != LetterView::seller)
        return QStringLiteral("quantity");
    if (winning_letter)
        return QStringLiteral("coalesce(quantity_sold, quantity)");
    // A sale row with transactionid 7, quantity_sold 2 and Quantity empty prints 2; a row with no
    // transactionid and Quantity 5 prints 5, and falls back to quantity_sold only when Quantity is
    // empty.
    return QStringLiteral("(case when coalesce(transactionid, 0) <> 0 then coalesce(quantity_sold, quantity) "
                          "else coalesce(quantity, quantity_sold) end)");
}

CombinedAuctions how_many_auctions(db::Database& db, LetterView view, LetterStage stage, const QString& key)
{
    const bool seller = view == LetterView::seller;
    const QString table = seller ? QStringLiteral("seller") : QStringLiteral("Bidder");
    const QString key_field = seller ? QStringLiteral("email") : QStringLiteral("Seller_email");
    // One WHERE clause serves both queries, so the sums cover exactly the rows listed; only the
    // key is bound as a value.
    const QString where = QStringLiteral(" from %1 where %2 = ? and %3").arg(table, key_field, stage_condition(stage));
    const QString quantity = letter_quantity(view, stage == LetterStage::winning);
    const QString taxable = seller ? QStringLiteral("taxable") : QStringLiteral("0");

    CombinedAuctions result;
    // Buyer rows select NULL for the listing site and currency, leaving row_currency only the
    // row's site to go by.
    const QString listed_site = seller ? QStringLiteral("Bulk_list_siteid") : QStringLiteral("NULL");
    const QString currency = seller ? QStringLiteral("currency") : QStringLiteral("NULL");
    // The aliases give both tables the same column names, so the loop reads either one alike.
    for (const db::Record& r : db.rows(QStringLiteral("select rowid as row_id, item, Title, %1 as letter_quantity, Price, %2 as letter_taxable, Id, %3 as letter_email, "
                                                      "siteid as letter_site, %4 as letter_listed_site, %5 as letter_currency")
                                           .arg(quantity, taxable, key_field, listed_site, currency)
                                           + where + QStringLiteral(" order by rowid"),
                                       {key})) {
        CoveredAuction a;
        a.rowid = r.value(QStringLiteral("row_id")).toLongLong();
        a.item = r.value(QStringLiteral("item")).toString();
        a.title = r.value(QStringLiteral("Title")).toString();
        a.quantity = r.value(QStringLiteral("letter_quantity"));
        a.price = core::Money::from_db(r.value(QStringLiteral("Price")));
        a.taxable = r.value(QStringLiteral("letter_taxable")).toLongLong() != 0;
        a.id = r.value(QStringLiteral("Id")).toString();
        a.email = r.value(QStringLiteral("letter_email")).toString();
        a.currency = ebayapi::row_currency(r.value(QStringLiteral("letter_site")), r.value(QStringLiteral("letter_listed_site")),
                                           r.value(QStringLiteral("letter_currency")));
        // A row of no known currency is one of its own (the empty code).
        result.currencies.insert(a.currency);
        result.rows.push_back(std::move(a));
    }
    // The count is the number of rows read, not a separate query.
    result.count = qint64(result.rows.size());

    // Only the seller's winning letter gets all six sums; the buyer's winning and payment letters
    // get price (and shipping); every other pair keeps the default amounts.
    if (seller && stage == LetterStage::winning) {
        const auto sums = db.rows(QStringLiteral("select sum(Price) as p, sum(price_tax) as pt, sum(ship_cost) as s, sum(ship_tax) as st, "
                                                 "sum(insure_cost) as i, sum(insure_tax) as it")
                                      + where,
                                  {key});
        // An aggregate without GROUP BY returns one row even when nothing matches, so front()
        // always has a row to read.
        const db::Record& r = sums.front();
        result.price = sum_of(r, "p");
        result.price_tax = sum_of(r, "pt");
        result.shipping = sum_of(r, "s");
        result.shipping_tax = sum_of(r, "st");
        result.insurance = sum_of(r, "i");
        result.insurance_tax = sum_of(r, "it");
    } else if (!seller && (stage == LetterStage::winning || stage == LetterStage::payment)) {
        const auto sums = db.rows(QStringLiteral("select sum(Price) as p, sum(ship_cost) as s") + where, {key});
        const db::Record& r = sums.front();
        result.price = sum_of(r, "p");
        if (stage == LetterStage::winning)
            result.shipping = sum_of(r, "s");
        else
            result.price += sum_of(r, "s");
    }
    return result;
}

qint64 offer_response_to_other_auctions(db::Database& db, core::Prompter& prompter, const QString& buyer_email,
                                        const QDate& today)
{
    const qint64 others = how_many_auctions(db, LetterView::seller, LetterStage::response_count, buyer_email).count;
    // No other waiting auction: nothing is asked and nothing written.
    if (others <= 0)
        return 0;
    const QString question = QString::number(others) + QStringLiteral(" other auction/s for this buyer has the same status.")
        + QChar(10) + QStringLiteral("Choose YES to have the Status changed for those auctions also.") + QChar(10)
        + QStringLiteral("Choose NO to change this auctions status only.");
    if (!prompter.ask_yes_no(question, QStringLiteral("Update Auction Status")))
        return 0;
    // Response = 0 is not in this filter, so rows already responded also get today's status date.
    return db.execute(QStringLiteral("update seller set Response = 1, Status_date = ? where email = ? and Trans_comp = 0 and "
                                     "Completed = 1 and Payment = 0 and Contact = 1"),
                      {views::stored_text(today), buyer_email});
}

QString combined_status_text(qint64 count)
{
    // A count of 0 or 1 gives no line, so a single-auction letter shows no status text.
    if (count <= 1)
        return {};
    return QStringLiteral("This person is the winner of ") + QString::number(count)
        + QStringLiteral(" auctions. All auctions for this UserID will be combining into one email.");
}

}
