#pragma once

#include "lister/categories/category_file.h"
#include "lister/categories/category_sites.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::lister {

// What the import asks of the window.
struct CategoryImportLinks {
    // The Lister page's preferences into the account's row; false: refused, stop.
    std::function<bool()> save_bulk_listing_values;
    // The text country_loc_combo shows.
    std::function<QString()> listing_site_text;
    // The saved site of the listing shown: a tagged row's own, else the account's.
    std::function<QVariant()> stored_site;
    // Rebuilds the category tree from the book (load_categories).
    std::function<void()> load_categories;
    // The busy pointer on or off.
    std::function<void(bool)> set_busy;
};

// File > "Update Category Numbers" > a site: replaces the site's rows of
// Categories with the site's category file beside the book. Both files are
// read and checked first; the rows, the total and the date are then written
// in one transaction, so bad input leaves the book, the total, the date and
// the file as they were.
class CategoryImport {
public:
    CategoryImport(core::AppContext& ctx, CategoryImportLinks links);

    // True when the categories were replaced.
    bool run(const CategorySite& site);

private:
    class Busy;
    void refuse(Busy& busy, const QString& file, const char* element_name, const CategoryFileProblem& problem);
    void store(qint64 site_id, const std::vector<CategoryEntry>& entries, const std::optional<QDateTime>& update_date);
    // The category file read on a thread of its own, the window turning meanwhile.
    CategoryFileContent read_off_the_window(const QString& path, const QString& name);

    core::AppContext& ctx_;
    CategoryImportLinks links_;
};

}
