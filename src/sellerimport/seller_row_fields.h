#pragma once

#include "core/money.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class Database;
}

namespace gavelry::sellerimport {

// The listing row of an item in the account's book: not a copy, not a sale
// row. What the seller imports read of it before they write.
struct ListingRow {
    qint64 rowid = 0;
    bool contact = false;
    core::Money reserve;
    bool reserve_met = false;
    QString comments;
    bool total_tax_null = false;
    bool total_charges_null = false;
    bool total_purchase_null = false;
};

// The first listing row of the item (transactionid Null or 0, not
// Duplicated) of this account; nullopt when there is none.
std::optional<ListingRow> find_listing_row(db::Database& db, const QString& item, const QString& userid);

// The fields one row write sets, by the program's own field names; the
// values are bound.
class FieldWrites {
public:
    void add(const char* field, const QVariant& value) { fields_.emplace_back(field, value); }
    void add(const char* field, const QString& value) { fields_.emplace_back(field, value); }
    void add(const char* field, qint64 value) { fields_.emplace_back(field, value); }
    void add(const char* field, int value) { fields_.emplace_back(field, value); }
    void add(const char* field, double value) { fields_.emplace_back(field, value); }
    // Only a value the reply gave: one that could not be read leaves the field.
    template <typename T>
    void add_if(const char* field, const std::optional<T>& value)
    {
        if (value)
            add(field, *value);
    }

    qint64 insert(db::Database& db) const;
    void update(db::Database& db, qint64 rowid) const;

private:
    std::vector<std::pair<const char*, QVariant>> fields_;
};

// Misc's Ebay_hour_difference (0 when there is no Misc row or no number).
qint64 misc_hour_offset(core::AppContext& ctx);

}
