#pragma once

#include <QString>
#include <array>

namespace gavelry::lister {

// One command of File > "Update Category Numbers": the site it accepts and
// its two files beside the book.
struct CategorySite {
    const char* menu_item;      // update_UK_catno_mnu
    const char* caption;        // "UK"
    const char* site_text;      // what country_loc_combo must show
    const char* site_word;      // the part of both file names that names the site
    const char* update_element; // the element that carries the update date

    QString category_file() const;  // getallUKcategories.xml
    QString update_file() const;    // getUKcategoryupdate.xml
    QString not_found_line() const; // "The 'getallUKcategories.xml' file was not found."
};

const std::array<CategorySite, 4>& category_sites();

}
