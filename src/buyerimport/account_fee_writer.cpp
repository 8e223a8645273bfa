#include "buyerimport/account_fee_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

namespace gavelry::buyerimport {

namespace {

struct FeeTypeRow {
    std::vector<int> codes;
    FeeField field;
};

// The first row holding the code wins. 57, the credit that goes with a
// reserve fee (56), goes to fee_reserve_credit and not among the insertion credits.
const std::array<FeeTypeRow, 16>& fee_type_table()
{
    static const std::array<FeeTypeRow, 16> table = {{
        {{1, 141}, {"fee_insertion", false}},
        {{48, 49}, {"fee_gallery", false}},
        {{3, 4, 154}, {"fee_featured_plus", false}},
        {{125}, {"fee_10day", false}},
        {{134, 136, 120}, {"fee_picture", false}},
        {{56}, {"fee_reserve", false}},
        {{2}, {"fee_bold", false}},
        {{90, 198}, {"fee_highlight", false}},
        {{156}, {"fee_bin", false}},
        {{160}, {"fee_scheduled", false}},
        {{168, 192}, {"fee_Listing_Designer", false}},
        {{5, 143}, {"fee_final_value", false}},
        {{46}, {"fee_Gift_Services", false}},
        {{57}, {"fee_reserve_credit", true}},
        {{17,  24,  25,  26,  27,  28,  44,  47,  50,  51,  53,  82,  91,  122, 123, 124, 126, 135,
          137, 138, 140, 142, 144, 151, 153, 155, 157, 161, 169, 171, 185, 195, 197, 199, 201},
         {"fee_credit_insertion", true}},
        {{9, 10}, {"fee_nosale_credit", true}},
    }};
    return table;
}

}

const FeeField* fee_field_for(double type)
{
    for (const FeeTypeRow& row : fee_type_table())
        for (const int code : row.codes)
            if (double(code) == type)
                return &row.field;
    return nullptr;
}

bool fee_ref_holds(const QString& fee_ref_no, const QString& number)
{
    const auto tokens = QStringView(fee_ref_no).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QStringView token : tokens)
        if (token == number)
            return true;
    return false;
}

namespace {

// The item index, named: left to choose, SQLite takes an account index that
// serves the order and walks all the account's rows for each item. Named,
// the query fails to prepare if that index is ever gone, rather than slowing.
// The rows come unordered: SQLite's sort of a page's rows cost a third of
// their read, and each item's few rows are put in view order here instead.
const QString rows_of_items = QStringLiteral("SELECT item, rowid, Id, Completed, fee_ref_no, Duplicated, \"End\" FROM seller INDEXED BY seller_item WHERE username = ? AND item ");

// A page's items go in as one JSON array: a statement with a placeholder for
// each item took longer to prepare than its rows took to read.
const QString page_items = QStringLiteral("IN (SELECT value FROM json_each(?))");

}

AccountFeeWriter::AccountFeeWriter(db::Database& db, QString userid, QString now_text)
    : db_(db), userid_(std::move(userid)), now_text_(std::move(now_text)),
      lookup_(db.prepare(rows_of_items + QStringLiteral("= ?")))
{
}

db::Statement& AccountFeeWriter::update_for(const char* field)
{
    const QString name = QString::fromLatin1(field);
    auto found = updates_.find(name);
    if (found == updates_.end())
        found = updates_
                    .emplace(name, db_.prepare(QStringLiteral("UPDATE seller SET %1 = COALESCE(%1, 0) + ?, fee_ref_no = ?, "
                                                              "lastupdated = ? WHERE rowid = ?")
                                                   .arg(name)))
                    .first;
    return found->second;
}

AccountFeeWriter::ItemRow AccountFeeWriter::row_read(const db::Statement& query)
{
    const QVariant completed = query.value(3);
    const bool running_store_summary = query.value(2).toString().endsWith(QLatin1String("Store Sales")) && !completed.isNull() &&
                                       completed.toLongLong() == 0;
    // A copy is never an entry's row: its item's fees belong to the listing.
    const bool copy = query.value(5).toLongLong() != 0;
    const QVariant end = query.value(6);
    return {query.value(1).toLongLong(), !running_store_summary && !copy, query.value(4).toString(), end.toString().toUtf8(),
            end.isNull()};
}

// "End" DESC, rowid: the latest end first, a Null End last, ties by rowid.
void AccountFeeWriter::put_in_view_order(std::vector<ItemRow>& rows)
{
    std::sort(rows.begin(), rows.end(), [](const ItemRow& a, const ItemRow& b) {
        if (a.end_null != b.end_null)
            return b.end_null;
        if (a.end != b.end)
            return a.end > b.end;
        return a.rowid < b.rowid;
    });
}

void AccountFeeWriter::prefetch(const std::vector<AccountEntry>& entries)
{
    QStringList items;
    for (const AccountEntry& e : entries) {
        const QString key = e.item.toLower();
        if (e.item.isEmpty() || e.item == QLatin1String("0") || prefetched_.contains(key))
            continue;
        prefetched_[key];
        items << key;
    }
    if (items.isEmpty())
        return;
    db::Statement query = db_.prepare(rows_of_items + page_items);
    query.query({userid_, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(items)).toJson(QJsonDocument::Compact))});
    while (query.next())
        prefetched_[query.value(0).toString().toLower()].push_back(row_read(query));
    for (const QString& item : std::as_const(items))
        put_in_view_order(prefetched_[item]);
}

std::vector<AccountFeeWriter::ItemRow>& AccountFeeWriter::rows_of(const QString& item)
{
    const auto found = prefetched_.find(item.toLower());
    if (found != prefetched_.end())
        return *found;
    looked_up_.clear();
    lookup_.query({userid_, item});
    while (lookup_.next())
        looked_up_.push_back(row_read(lookup_));
    put_in_view_order(looked_up_);
    return looked_up_;
}

bool AccountFeeWriter::apply(const AccountEntry& entry)
{
    if (entry.number.isEmpty() || entry.item.isEmpty() || entry.item == QLatin1String("0"))
        return false;
    const FeeField* fee = fee_field_for(entry.type);
    if (!fee)
        return false;

    std::vector<ItemRow>& rows = rows_of(entry.item);
    ItemRow* taker = nullptr;
    for (ItemRow& row : rows) {
        if (fee_ref_holds(row.refs, entry.number))
            return false;
        if (!taker && row.takes_fees)
            taker = &row;
    }
    if (!taker)
        return false;

    const core::Money amount = fee->credit ? entry.credit : entry.debit;
    const QString refs = entry.number + QLatin1Char(' ') + taker->refs;
    if (update_for(fee->field).execute({amount.units(), refs, now_text_, taker->rowid}) != 1)
        return false;
    taker->refs = refs;
    return true;
}

}
