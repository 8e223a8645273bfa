#include "views/duplicate_listing.h"

#include "core/app_context.h"
#include "core/legacy_numbers.h"
#include "core/listing_duration.h"
#include "ebayapi/code_tables.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "views/status_filter.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace gavelry::views {

namespace {

using enum CopyValue;

constexpr std::array<CopyField, 31> fields{{
    {"Item", empty_text, copied},
    {"Duplicated", not_written, yes},
    {"Title", copied, copied},
    {"subtitle", copied, copied},
    {"Completed", no, yes},
    {"Reserve_met", no, yes},
    {"Description1", copied, copied},
    {"Length", duration_or_default, copied},
    {"Cost", copied, copied},
    {"Minbid", copied, copied},
    {"Ship_cost", copied, copied},
    {"Pic_location", copied, copied},
    {"Pic_name", copied, copied},
    {"Reserve", copied, copied},
    {"Start", not_written, copied},
    {"End", not_written, copied},
    {"Price", not_written, copied},
    {"Quantity", copied, copied},
    {"Email", empty_text, empty_text},
    {"pending", yes, not_written},
    {"username", target_userid, view_userid},
    {"site", target_site, view_site},
    {"category_no", copied, copied},
    {"category_no2", whole_number, copied_or_blank},
    {"buyitnow", copied_or_zero, copied_or_zero},
    {"total_tax", zero, zero},
    {"total_charges", zero, zero},
    {"total_purchase", zero, zero},
    {"siteid", not_written, copied},
    {"Bulk_list_siteid", listing_site, copied},
    {"currency", listing_currency, listing_currency},
}};

// The second category as a whole number. A blank (what a copy with item
// number leaves for "none") or a text that is no number means no second
// category, as Null does; numbers keep all their digits.
QVariant whole_number_of(const QVariant& v)
{
    if (v.isNull())
        return 0;
    const QString text = v.toString().trimmed();
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double d = text.toDouble(&ok);
    if (ok && std::isfinite(d) && std::fabs(d) < 9.0e18)
        return core::round_half_even(d);
    return 0;
}

// Copies without item number are filed only under a site the program knows;
// the comparison is exact.
bool known_site(const QString& site)
{
    return site == QLatin1String("eBay") || site == QLatin1String("Yahoo") || site == QLatin1String("Sold");
}

}

std::span<const CopyField> copy_fields()
{
    return fields;
}

std::optional<qint64> DuplicateListing::insert_copy(Kind kind, const db::Record& source)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const CopyField& f : fields) {
        const QString name = QLatin1String(f.field);
        const CopyValue how = kind == Kind::without_id ? f.without_id : f.with_id;
        QVariant v;
        switch (how) {
        case not_written:
            continue;
        case copied:
            v = source.value(name);
            break;
        case empty_text:
            v = QString(QLatin1String(""));
            break;
        case yes:
            v = 1;
            break;
        case no:
        case zero:
            v = 0;
            break;
        case target_userid:
            v = duplicate_target_userid;
            break;
        case target_site:
            if (!known_site(duplicate_target_site))
                continue;
            v = duplicate_target_site;
            break;
        case view_userid:
            v = ctx_.selection.userid;
            break;
        case view_site:
            v = ctx_.selection.site;
            break;
        case whole_number:
            v = whole_number_of(source.value(name));
            break;
        case copied_or_blank:
            v = source.is_null(name) ? QVariant(QStringLiteral(" ")) : source.value(name);
            break;
        case copied_or_zero:
            v = source.is_null(name) ? QVariant(0) : source.value(name);
            break;
        case listing_site:
            v = source.is_null(QStringLiteral("Bulk_list_siteid")) ? source.value(QStringLiteral("siteid"))
                                                                   : source.value(QStringLiteral("Bulk_list_siteid"));
            break;
        case listing_currency:
            v = ebayapi::written_currency(source.value(QStringLiteral("siteid")), source.value(QStringLiteral("Bulk_list_siteid")),
                                          source.value(QStringLiteral("currency")));
            break;
        case duration_or_default:
            // The new listing holds the duration its pages show, so what is listed is what the book holds.
            v = source.value(name).toString().trimmed().isEmpty() ? QVariant(QString::fromLatin1(core::default_listing_duration))
                                                                    : source.value(name);
            break;
        }
        names << QLatin1Char('"') + name + QLatin1Char('"');
        marks << QStringLiteral("?");
        values << v;
    }
    try {
        db::Transaction tx(ctx_.db_main);
        ctx_.db_main.execute(
            QStringLiteral("INSERT INTO seller (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
        const qint64 rowid = ctx_.db_main.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        tx.commit();
        return rowid;
    } catch (const db::DbError& e) {
        report_book_failure(ctx_, QStringLiteral("The auction could not be copied."), QStringLiteral("Duplicate Error"), e);
        return std::nullopt;
    }
}

std::optional<qint64> DuplicateListing::duplicate_auction_noid()
{
    core::ViewServices* views = ctx_.views;
    if (!views)
        return std::nullopt;
    views->save_data_changed();
    db::DataControl& dc = views->seller();
    if (!dc.has_current())
        return std::nullopt;
    const qint64 source = dc.rowid_at(dc.current_index());
    const auto rowid = insert_copy(Kind::without_id, dc.current());
    if (!rowid)
        return std::nullopt;
    // The status view is shown again, once, with the copy current where it
    // is one of the account and site shown (the user edits it next in the
    // Lister): an unsubmitted listing, so the view turns to those when it
    // would not show the copy. Otherwise the user stays on the auction copied.
    qint64 chosen = source;
    if (ctx_.selection.seller_layout() && copy_is_shown_account(*rowid)) {
        if (!status_view_holds(*rowid))
            ctx_.selection.status = QStringLiteral("Unsubmitted Auctions");
        chosen = *rowid;
    }
    views->show_status_view_at(core::ViewTable::seller, chosen);
    ctx_.status_bar.show_status(QStringLiteral("Copying complete"));
    return rowid;
}

bool DuplicateListing::copy_is_shown_account(qint64 rowid) const
{
    try {
        return ctx_.db_main
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM seller WHERE rowid = ? AND username = ? AND site = ?"),
                           {rowid, ctx_.selection.userid, ctx_.selection.site})
                   .toLongLong() > 0;
    } catch (const db::DbError&) {
        // Unreadable now: the user stays on the auction copied.
        return false;
    }
}

bool DuplicateListing::status_view_holds(qint64 rowid) const
{
    const auto& shown = ctx_.selection;
    const auto where = status_condition(core::ViewTable::seller, shown.status, shown.userid, shown.site);
    if (!where)
        return false;
    try {
        return ctx_.db_main
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM seller WHERE rowid = ? AND (%1)").arg(where->sql),
                           QVariantList{rowid} + where->values)
                   .toLongLong() > 0;
    } catch (const db::DbError&) {
        return false;
    }
}

std::optional<qint64> DuplicateListing::duplicate_auction_withid()
{
    core::ViewServices* views = ctx_.views;
    if (!views)
        return std::nullopt;
    views->save_data_changed();
    db::DataControl& dc = views->seller();
    if (!dc.has_current())
        return std::nullopt;
    const db::Record source = dc.current();
    const QVariant item = source.value(QStringLiteral("item"));
    // A Null item is no item number either: such a copy would be a Duplicated
    // row that nothing can ever match.
    if (item.isNull() || item.toString().isEmpty()) {
        ctx_.prompter.critical(QStringLiteral("You can only duplicate auctions where there is already an auction number. "
                                              "Use Duplicate Without ID instead. "),
                               QStringLiteral("Duplicate Error"));
        return std::nullopt;
    }
    const auto rowid = insert_copy(Kind::with_id, source);
    if (!rowid)
        return std::nullopt;
    // The view turns to the item's rows of the account and site shown (the
    // copy's own), with the copy current; other accounts' rows of the item
    // stay out of the view and its Total.
    views->set_where_clause({QStringLiteral("item = ? AND username = ? AND site = ?"),
                             {item, ctx_.selection.userid, ctx_.selection.site}});
    if (ctx_.selection.seller_layout()) {
        views->do_query();
        views->command_chose_row(core::ViewTable::seller, *rowid);
        views->refresh_grids();
    }
    ctx_.status_bar.show_status(QStringLiteral("Copying complete"));
    return rowid;
}

std::optional<qint64> DuplicateListing::duplicate_auction_noid(const QString& target_userid, const QString& target_site)
{
    duplicate_target_userid = target_userid;
    duplicate_target_site = target_site;
    return duplicate_auction_noid();
}

std::optional<qint64> DuplicateListing::duplicate_auction_over_menu_Click()
{
    duplicate_target_userid = ctx_.selection.userid;
    duplicate_target_site = QStringLiteral("eBay");
    return duplicate_auction_noid();
}

}
