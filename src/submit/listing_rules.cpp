#include "submit/listing_rules.h"

#include "lister/preferences/code_tables.h"
#include "lister/preferences/shipping_services.h"
#include "submit/listing_codes.h"

#include <QFileInfo>

namespace gavelry::submit {

QStringList listing_refusals(const Listing& listing)
{
    QStringList problems;
    // Counted as eBay counts: characters, not the escapes the request adds.
    if (listing.title.toUcs4().size() > longest_title)
        problems << QStringLiteral("Title (at most %1 characters)").arg(longest_title);
    if (listing.category.trimmed().isEmpty())
        problems << QStringLiteral("Category");
    // eBay shows a gallery only with a picture.
    if (listing.gallery != Listing::Gallery::none && !web_address(listing.gallery_url))
        problems << gallery_needs_picture;
    return problems;
}

QStringList shipping_service_refusals(const Listing& listing)
{
    if (lister::is_shipping_service(listing.shipping_service))
        return {};
    return {QStringLiteral("Shipping Service")};
}

QString pictures_not_sent(const Listing& listing, const QString& empty_slot_picture)
{
    QStringList names;
    for (const QString& path : listing.picture_slots)
        if (!path.isEmpty() && path != empty_slot_picture && !web_address(path))
            names << QFileInfo(path).fileName();
    if (names.isEmpty())
        return {};
    // Without eBay Picture Services a picture goes only as a web address.
    if (!listing.display[9])
        return QStringLiteral("These pictures were not sent (a picture from a file goes only with \"Use Ebay Picture Services\" "
                              "ticked): %1.")
            .arg(names.join(QStringLiteral(", ")));
    return QStringLiteral("These pictures were not sent (eBay Picture Services takes no picture from a file here): %1.")
        .arg(names.join(QStringLiteral(", ")));
}

bool insurance_charged(const QString& insurance_shown)
{
    const QString code = insurance_option(insurance_shown).value_or(QString());
    return code == QLatin1String("1") || code == QLatin1String("2");
}

bool sales_tax_charged(const QString& state_shown)
{
    // An emptied list charges none either, as the state it names is none.
    const auto code = lister::code_of(lister::sales_tax_table, state_shown);
    return code && *code != QLatin1String("no");
}

}
