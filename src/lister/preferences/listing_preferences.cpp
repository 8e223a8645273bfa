/*
 * Keeps a listing's preferences as one compact JSON text in the seller row's listing_prefs column
 * and reads them back. Setup fields sit under "fields", and the other choices sit as keys beside
 * it, with flags as "y" or "n". tagged_row_preferences reads only rows whose Bulk_list is nonzero,
 * and with_listing_preferences lays stored fields over a setup record.
 */
#include "lister/preferences/listing_preferences.h"

#include "platform/db/database.h"
#include "platform/db/record.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace gavelry::lister {

namespace {

// The keys of the Lister's own choices, apart from the fields' object.
constexpr QLatin1String fields_key("fields");

// JSON numbers are doubles, so each integer type is stored as a double and variant_of returns it
// as a double: 3 comes back as 3.0.
QJsonValue json_of(const QVariant& v)
{
    if (v.isNull())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return v.toDouble();
    default: return v.toString();
    }
}

QVariant variant_of(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Bool: return v.toBool();
    case QJsonValue::Double: return v.toDouble();
    case QJsonValue::String: return v.toString();
    default: return QVariant();
    }
}

QString flag(bool on)
{
    return on ? QStringLiteral("y") : QStringLiteral("n");
}

}

// The first field of that name wins; an absent name gives an invalid QVariant.
QVariant ListingPreferences::field(const QString& name) const
{
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return {};
}

// Overwrites the first field of that name in place, keeping the order; a new name is appended at
// the end.
void ListingPreferences::set_field(const QString& name, const QVariant& value)
{
    for (auto& [key, v] : fields)
        if (key == name) {
            v = value;
            return;
        }
    fields.emplace_back(name, value);
}

QString stored_preferences(const ListingPreferences& p)
{
    QJsonObject fields;
    for (const auto& [name, value] : p.fields)
        fields.insert(name, json_of(value));
    QJsonObject o;
    o.insert(fields_key, fields);
    o.insert(QStringLiteral("footer"), flag(p.footer));
    // The ISO date and the time text are joined by one space. Unscheduled writes the empty text,
    // which the reader takes as no schedule.
    o.insert(QStringLiteral("schedule"),
             p.scheduled ? p.schedule_date.toString(Qt::ISODate) + QLatin1Char(' ') + p.schedule_time : QString());
    o.insert(QStringLiteral("insurance"), p.insurance);
    o.insert(QStringLiteral("paypal"), p.paypal ? QJsonValue(*p.paypal) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("escrow"), flag(p.escrow));
    o.insert(QStringLiteral("picture_services"), flag(p.picture_services));
    o.insert(QStringLiteral("shipping_service"), p.shipping_service);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<ListingPreferences> read_stored_preferences(const QVariant& stored)
{
    if (stored.isNull())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8());
    // A text that is not a JSON object with an object under "fields" reads as no preferences at
    // all.
    if (!doc.isObject() || !doc.object().value(fields_key).isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    ListingPreferences p;
    const QJsonObject fields = o.value(fields_key).toObject();
    // QJsonObject keeps its keys sorted, so fields come back in key order, not in the order they
    // were saved.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        p.fields.emplace_back(it.key(), variant_of(it.value()));
    const auto yes = [&o](const char* key) { return o.value(QLatin1String(key)).toString() == QLatin1String("y"); };
    p.footer = yes("footer");
    const QString schedule = o.value(QStringLiteral("schedule")).toString();
    if (!schedule.isEmpty()) {
        p.scheduled = true;
        // The first space-separated section is the date and the second the time. A malformed date
        // leaves an invalid QDate.
        p.schedule_date = QDate::fromString(schedule.section(QLatin1Char(' '), 0, 0), Qt::ISODate);
        p.schedule_time = schedule.section(QLatin1Char(' '), 1, 1);
    }
    p.insurance = o.value(QStringLiteral("insurance")).toString();
    if (o.value(QStringLiteral("paypal")).isString())
        p.paypal = o.value(QStringLiteral("paypal")).toString();
    p.escrow = yes("escrow");
    p.picture_services = yes("picture_services");
    p.shipping_service = o.value(QStringLiteral("shipping_service")).toString();
    return p;
}

void store_row_preferences(db::Database& db, qint64 rowid, const ListingPreferences& p)
{
    db.execute(QStringLiteral("UPDATE seller SET listing_prefs = ? WHERE rowid = ?"), {stored_preferences(p), rowid});
}

db::Record with_listing_preferences(db::Record setup, const ListingPreferences& p)
{
    // An empty record comes back unchanged. Otherwise only fields the record already has are
    // overwritten, and the other stored fields are dropped.
    if (setup.is_empty())
        return setup;
    for (const auto& [name, value] : p.fields)
        if (setup.has_field(name))
            setup.set_value(name, value);
    return setup;
}

std::optional<ListingPreferences> tagged_row_preferences(db::Database& db, qint64 rowid)
{
    const auto found = db.rows(QStringLiteral("SELECT Bulk_list, listing_prefs FROM seller WHERE rowid = ?"), {rowid});
    // No row, or a Bulk_list of 0 (Null reads as 0), gives no preferences.
    if (found.empty() || found.front().value_at(0).toLongLong() == 0)
        return std::nullopt;
    return read_stored_preferences(found.front().value_at(1));
}

}
