#include "buyerimport/account_fee_writer.h"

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

AccountFeeWriter::AccountFeeWriter(db::Database& db, QString userid, QString now_text)
    : db_(db), userid_(std::move(userid)), now_text_(std::move(now_text)),
      lookup_(db.prepare(QStringLiteral("SELECT rowid, Id, Completed, fee_ref_no FROM seller "
                                        "WHERE item = ? AND username = ? ORDER BY \"End\" DESC, rowid")))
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

bool AccountFeeWriter::apply(const AccountEntry& entry)
{
    if (entry.number.isEmpty() || entry.item.isEmpty() || entry.item == QLatin1String("0"))
        return false;
    const FeeField* fee = fee_field_for(entry.type);
    if (!fee)
        return false;

    lookup_.query({entry.item, userid_});
    // Read to the end: a statement left half-read would hold the page's transaction open.
    QVariant taker;
    QString taker_refs;
    bool applied_already = false;
    while (lookup_.next()) {
        const QString refs = lookup_.value(3).toString();
        applied_already = applied_already || fee_ref_holds(refs, entry.number);
        if (applied_already || taker.isValid())
            continue;
        const QVariant completed = lookup_.value(2);
        const bool running_store_summary = lookup_.value(1).toString().endsWith(QLatin1String("Store Sales")) &&
                                           !completed.isNull() && completed.toLongLong() == 0;
        if (running_store_summary)
            continue;
        taker = lookup_.value(0);
        taker_refs = refs;
    }
    if (applied_already || !taker.isValid())
        return false;

    const core::Money amount = fee->credit ? entry.credit : entry.debit;
    return update_for(fee->field).execute({amount.units(), entry.number + QLatin1Char(' ') + taker_refs, now_text_, taker}) == 1;
}

}
