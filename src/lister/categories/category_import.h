#pragma once

#include "lister/categories/category_file.h"
#include "lister/categories/category_sites.h"
#include "lister/categories/category_tree.h"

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
    // Shows the site's category tree, read from the book once written.
    std::function<void(CategoryTree)> show_categories;
    // The busy pointer on or off.
    std::function<void(bool)> set_busy;
};

// File > "Update Category Numbers" > a site: replaces the site's rows of
// Categories with the site's category file beside the book. Both files are
// read and checked first; the rows, the total and the date are then written
// in one transaction, so bad input, or a book that is locked, read-only or
// full, leaves the book, the total, the date and the file as they were. The
// read and the write run off the window's thread, on a connection of their
// own, while the work window shows how far they have come.
class CategoryImport {
public:
    CategoryImport(core::AppContext& ctx, CategoryImportLinks links);

    // True when the categories were replaced.
    bool run(const CategorySite& site);

private:
    class Busy;
    void refuse(Busy& busy, const QString& file, const char* element_name, const CategoryFileProblem& problem);
    // The book refused the write (`cause`: in the program's words): nothing changed.
    void refuse_book(Busy& busy, const QString& file, const QString& cause);
    // The category file read, and for the site, when it has one, its rows
    // written and its tree read back into `tree`, off the window's thread;
    // the window turns and shows the count meanwhile.
    CategoryFileContent read_and_write(const QString& path, const QString& name, std::optional<qint64> site_id,
                                       const std::optional<QDateTime>& update_date, CategoryTree& tree);

    core::AppContext& ctx_;
    CategoryImportLinks links_;
    // A second run while one runs (the window turns meanwhile) does nothing.
    bool running_ = false;
};

}
