#pragma once

#include "buyerimport/account_statement.h"
#include "platform/db/database.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <map>
#include <vector>

namespace gavelry::buyerimport {

// The seller field an entry type adds to, and which of its amounts.
struct FeeField {
    const char* field;
    bool credit;  // the credit amount (negative), else the debit amount
};
// nullptr for a type outside the table: such an entry changes nothing.
const FeeField* fee_field_for(double type);

// Applies statement entries to the seller rows of one account. The row that
// takes an entry is the account's first row of the item, latest end first,
// that is neither the summary row of a store listing still running nor a
// Duplicated copy (with none, the entry is passed over); the entry
// number goes in front of its fee_ref_no and the amount onto its fee field,
// in one statement. An entry whose number stands in the list of any row of
// the item is in already.
class AccountFeeWriter {
public:
    AccountFeeWriter(db::Database& db, QString userid, QString now_text);

    // Reads the rows of all the entries' items at once and keeps them for
    // the entries that follow, in the same transaction: only this writer
    // writes them meanwhile. Without it each entry reads its item's rows.
    void prefetch(const std::vector<AccountEntry>& entries);

    // True when the entry was added to a row; false when it was passed over.
    bool apply(const AccountEntry& entry);

private:
    struct ItemRow {
        qint64 rowid;
        bool takes_fees;  // not the summary row of a running store listing, not a copy
        QString refs;
        QByteArray end;  // as SQLite compares it: UTF-8 bytes; a Null End comes last
        bool end_null;
    };
    db::Statement& update_for(const char* field);
    // The item's rows in view order.
    std::vector<ItemRow>& rows_of(const QString& item);
    static ItemRow row_read(const db::Statement& query);
    static void put_in_view_order(std::vector<ItemRow>& rows);

    db::Database& db_;
    QString userid_;
    QString now_text_;
    db::Statement lookup_;
    std::map<QString, db::Statement> updates_;
    // Keyed without case, as the book compares items.
    QHash<QString, std::vector<ItemRow>> prefetched_;
    std::vector<ItemRow> looked_up_;
};

// fee_ref_no holds entry numbers separated by blanks; only a whole number counts.
bool fee_ref_holds(const QString& fee_ref_no, const QString& number);

}
