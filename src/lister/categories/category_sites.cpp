/*
 * Holds the fixed table of the four sites that the category update commands accept. From each
 * site's file-name word it builds the site's two file names and its not-found message.
 */
#include "lister/categories/category_sites.h"

namespace gavelry::lister {

const std::array<CategorySite, 4>& category_sites()
{
    // Built once, on the first call. Every later call returns this same array by reference.
    static const std::array<CategorySite, 4> sites{{
        {"update_USA_catno_mnu", "USA", "United States", "USA", "Categories"},
        {"update_UK_catno_mnu", "UK", "United Kingdom", "UK", "Category"},
        {"update_CANADIAN_catno_mnu", "Canada", "Canada", "CANADIAN", "Categories"},
        {"update_AUD_catno_mnu", "Australia", "Australia", "AUD", "Categories"},
    }};
    return sites;
}

QString CategorySite::category_file() const
{
    return QStringLiteral("getall%1categories.xml").arg(QLatin1String(site_word));
}

QString CategorySite::update_file() const
{
    return QStringLiteral("get%1categoryupdate.xml").arg(QLatin1String(site_word));
}

QString CategorySite::not_found_line() const
{
    return QStringLiteral("The '%1' file was not found.").arg(category_file());
}

}
