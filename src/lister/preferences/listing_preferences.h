#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace gavelry::db {
class Database;
class Record;
}

namespace gavelry::lister {

// A listing's own preferences, kept with its row from the moment it is
// tagged: the account's preference fields as a save writes them (with the
// item location, "Location"), and the Lister's choices no account keeps.
struct ListingPreferences {
    std::vector<std::pair<QString, QVariant>> fields;
    bool footer = false;              // footerdescription_chk ticked
    bool scheduled = false;           // Schedule_opt_1 chosen
    QDate schedule_date;              // local, only when scheduled
    QString schedule_time;            // local "HH:mm", only when scheduled
    QString insurance;                // insurance_opt_combo's text
    std::optional<QString> paypal;    // paypal_txt while PayPal is ticked
    bool escrow = false;              // payby_chk_11
    bool picture_services = false;    // display_chk_9
    QString shipping_service;         // Shipping_service_combo's text

    bool operator==(const ListingPreferences&) const = default;

    // A field's value; Null when the listing keeps none.
    QVariant field(const QString& name) const;
    // Sets a field's value, adding the field when the listing keeps none.
    void set_field(const QString& name, const QVariant& value);
};

// The stored form (seller.listing_prefs): one JSON object.
QString stored_preferences(const ListingPreferences& p);
// Nothing for Null or a text that is no such object (a row tagged before
// listings kept their own).
std::optional<ListingPreferences> read_stored_preferences(const QVariant& stored);

// The preferences a tagged seller row keeps; nothing for a row not tagged,
// or tagged before rows kept their own (it goes with the account's). Throws
// db::DbError when the row cannot be read.
std::optional<ListingPreferences> tagged_row_preferences(db::Database& db, qint64 rowid);

// Keeps the preferences with the tagged seller row; throws db::DbError.
void store_row_preferences(db::Database& db, qint64 rowid, const ListingPreferences& p);

// The account's setup row with the listing's own values over its fields.
db::Record with_listing_preferences(db::Record setup, const ListingPreferences& p);

}
