/*
 * Updates one site's categories: run checks that no run is under way, saves the bulk listing
 * values, checks that the shown site matches, reads the update file's date, and then hands the
 * category file to read_and_write. There a database job reads the file, replaces the site's
 * Categories rows in one transaction and reads the tree back, while the work window polls its
 * progress. Failures end in refuse or refuse_book, which name the file and, when there is one, the
 * Category element. Only a full success shows the tree and deletes the file. Busy keeps the busy
 * pointer on for the run and turns it off before each message box.
 */
#include "lister/categories/category_import.h"

#include "core/app_context.h"
#include "core/long_work.h"
#include "platform/db/database.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <atomic>
#include <utility>

namespace gavelry::lister {

namespace {

// The caption of every message box and of the work window of this file.
const QString title = QStringLiteral("Update Categories");

// A database error while the rows are written, at this element (0: before
// or after them).
struct StoreFailure {
    // The 1-based number of the entry being inserted when the error came, so the message can point
    // at that Category element.
    qint64 element;
    db::DbError error;
};

// The site's rows replaced in one transaction on the work's own connection;
// `count` follows the rows written.
void write_categories(db::Database& own, db::WorkCount& count, qint64 site_id, const std::vector<CategoryEntry>& entries,
                      const std::optional<QDateTime>& update_date)
{
    qint64 element = 0;
    // Once total is above zero, the work window switches from "Reading" to "Writing n of m".
    count.total = qint64(entries.size());
    try {
        // Nothing is committed until commit() at the end, so the delete, the inserts and the
        // totals form one unit.
        db::Transaction transaction(own);
        // Deleting the site's rows first makes a second run replace the categories rather than add
        // duplicates.
        own.execute(QStringLiteral("DELETE FROM Categories WHERE AppSiteId = ?"), {site_id});
        db::Statement insert = own.prepare(QStringLiteral(
            "INSERT INTO Categories (Categoryid, CategoryLevel, CategoryName, CategoryParentId, LeafCategory, AppSiteId) "
            "VALUES (?, ?, ?, ?, ?, ?)"));
        for (const CategoryEntry& entry : entries) {
            ++element;
            // A null name is stored as an empty string, while a missing parent or leaf flag is
            // stored as NULL.
            insert.execute({entry.id, entry.level, entry.name.isNull() ? QString(QLatin1String("")) : entry.name,
                            entry.parent ? QVariant(*entry.parent) : QVariant(), entry.leaf.isNull() ? QVariant() : QVariant(entry.leaf),
                            site_id});
            // Relaxed is enough: the value is only a progress figure read by the work window's
            // callback.
            count.done.store(element, std::memory_order_relaxed);
        }
        // Errors from the count, the totals or the commit belong to no element, so they report
        // element 0.
        element = 0;
        // The total is counted from the table after the inserts, not taken from the entry count.
        const QVariant total =
            own.scalar(QStringLiteral("SELECT COUNT(*) FROM Categories WHERE AppSiteId = ?"), {site_id});
        own.execute(QStringLiteral("UPDATE CategoryUpdate SET category_total = ? WHERE siteId = ?"), {total, site_id});
        // Only a date read from this run's update file is stamped.
        if (update_date)
            own.execute(QStringLiteral("UPDATE CategoryUpdate SET categories_last_updated = ? WHERE siteId = ?"),
                        {update_date->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), site_id});
        transaction.commit();
    } catch (const db::DbError& error) {
        // Wrapping the error keeps the element number, and it lets run tell write errors apart
        // from other db::DbError.
        throw StoreFailure{element, error};
    }
}

}

// The busy pointer for one run, off again on every way out.
class CategoryImport::Busy {
public:
    // Switches the pointer on at once. on_ becomes true even without a setter, so off() stays
    // harmless.
    explicit Busy(const std::function<void(bool)>& set) : set_(set)
    {
        if (set_)
            set_(true);
        on_ = true;
    }
    ~Busy() { off(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    // Can be called early, before a message box; the destructor's later call then does nothing.
    void off()
    {
        if (on_ && set_)
            set_(false);
        on_ = false;
    }

private:
    // A reference to the caller's function, which must outlive this Busy; run passes
    // links_.set_busy, a member of the import.
    const std::function<void(bool)>& set_;
    bool on_ = false;
};

CategoryImport::CategoryImport(core::AppContext& ctx, CategoryImportLinks links) : ctx_(ctx), links_(std::move(links)) {}

CategoryFileContent CategoryImport::read_and_write(const QString& path, const QString& name, std::optional<qint64> site_id,
                                                   const std::optional<QDateTime>& update_date, CategoryTree& tree)
{
    // A site's file runs to tens of megabytes and hundreds of thousands of
    // rows: the read, the write and the tree's read are off the window's
    // thread while the window paints and the work window says how far they
    // have come.
    CategoryFileContent content;
    std::atomic<bool> written{false};
    // The job's lambda fills content and tree by reference and sets written. When the file isn't
    // Read or there is no site id, it returns after the read, so run can still report a missing or
    // refused file before a missing site.
    db::BookJob job(ctx_.db_main, [&](db::Database& own, db::WorkCount& count) {
        content = read_category_file(path);
        if (content.state != CategoryFileContent::State::Read || !site_id)
            return;
        write_categories(own, count, *site_id, content.entries, update_date);
        written = true;
        // Freed here: hundreds of thousands of names would hold the window's thread.
        std::vector<CategoryEntry>().swap(content.entries);
        tree = read_category_tree(own, QVariant(*site_id));
    });
    const QLocale& locale = ctx_.locale;
    // The callback polls the job's counters. For 12345 of 200000 rows, the locale's digits might
    // read "Writing 12,345 of 200,000 categories". Once written is set, the loading text replaces
    // that count while the tree is read.
    core::show_work(ctx_.prompter, title, QStringLiteral("Reading %1 ..... please wait").arg(name), [&job, &locale, &written] {
        core::WorkShown shown{job.done(), job.total(), job.ended()};
        if (written)
            shown.text = QStringLiteral("Loading categories now this may take a few moments ..... please wait");
        else if (shown.total > 0)
            shown.text = QStringLiteral("Writing %1 of %2 categories ..... please wait")
                             .arg(locale.toString(shown.done), locale.toString(shown.total));
        return shown;
    });
    // content and tree are returned only after finish has ended the job.
    job.finish();
    return content;
}

bool CategoryImport::run(const CategorySite& site)
{
    // Refuses a second run while one is under way; the scope guard clears the flag on every way
    // out.
    if (running_)
        return false;
    running_ = true;
    const auto not_running = qScopeGuard([this] { running_ = false; });
    // The save writes the site the combo shows; a refused box stops here, nothing read.
    if (links_.save_bulk_listing_values && !links_.save_bulk_listing_values())
        return false;
    Busy busy(links_.set_busy);
    ctx_.status_bar.show_status(QStringLiteral("Updating Categories ..... please wait"));

    const QString shown = links_.listing_site_text ? links_.listing_site_text() : QString();
    // A missing text link gives an empty string, which is compared like any other.
    if (shown != QLatin1String(site.site_text)) {
        busy.off();
        ctx_.prompter.info(QStringLiteral("Your listing site is currently shown as ") + shown + QStringLiteral(".\n")
                               + QStringLiteral("You should change your site listing preference under the Lister tab."),
                           title);
        ctx_.status_bar.show_status(QString());
        return false;
    }

    const QString update_file = site.update_file();
    const CategoryUpdateDate update =
        read_update_date(ctx_.folder_file(QLatin1Char('/') + update_file), site.update_element, ctx_.locale);
    // A broken update date stops the run before the category file is read. No date without a
    // problem lets it go on, and then categories_last_updated is left as it was.
    if (update.problem) {
        refuse(busy, update_file, site.update_element, *update.problem);
        return false;
    }

    const QString category_file = site.category_file();
    const QString category_path = ctx_.folder_file(QLatin1Char('/') + category_file);
    bool site_ok = false;
    // The stored value is trimmed first, so " 77 " gives 77; text that isn't a number leaves
    // site_ok false, and the file is still read but nothing is written.
    const qint64 site_id = links_.stored_site ? links_.stored_site().toString().trimmed().toLongLong(&site_ok) : 0;
    CategoryFileContent content;
    CategoryTree tree;
    try {
        content = read_and_write(category_path, category_file, site_ok ? std::optional<qint64>(site_id) : std::nullopt, update.date,
                                 tree);
    } catch (const StoreFailure& failure) {
        // A locked, read-only or full book is no fault of the file.
        if (const QString cause = failure.error.cause(); !cause.isEmpty())
            refuse_book(busy, category_file, cause);
        else
            refuse(busy, category_file, "Category",
                   {failure.element, QStringLiteral("the book refused it (%1)").arg(failure.error.message())});
        return false;
    } catch (const db::DbError& error) {
        // The work's own connection to the book could not be opened.
        refuse_book(busy, category_file, error.cause().isEmpty() ? error.message() : error.cause());
        return false;
    }
    if (content.state == CategoryFileContent::State::NotFound) {
        // The pointer goes off before the modal box, which waits on the user.
        busy.off();
        // Which folder: the user downloads the file by hand and must know where it goes.
        ctx_.prompter.info(site.not_found_line() + QStringLiteral("\nYou should download the file first before continuing.\n")
                               + QFileInfo(category_path).absolutePath(),
                           QStringLiteral("File not found"));
        ctx_.status_bar.show_status(QString());
        return false;
    }
    if (content.state == CategoryFileContent::State::Refused) {
        refuse(busy, category_file, "Category", content.problem);
        return false;
    }

    // Checked only after the file's own problems, which the read without a site id still reports.
    if (!site_ok) {
        refuse(busy, category_file, "Category", {0, QStringLiteral("the account has no listing site saved")});
        return false;
    }

    ctx_.status_bar.show_status(QStringLiteral("Loading categories now this may take a few moments ..... please wait"));
    if (links_.show_categories)
        links_.show_categories(std::move(tree));
    busy.off();
    ctx_.status_bar.show_status(QStringLiteral("Loading Auction Categories ..... Completed."));
    // Only now: a run that stopped earlier leaves the file for the next try.
    QFile::remove(category_path);
    return true;
}

void CategoryImport::refuse_book(Busy& busy, const QString& file, const QString& cause)
{
    busy.off();
    ctx_.status_bar.show_status(QStringLiteral("Updating Categories ..... Stopped."));
    // Ends with the cause's sentence rather than any element, since the file is not at fault.
    ctx_.prompter.critical(QStringLiteral("The categories were not updated.\nThe book's categories were left as they were, and '") + file
                               + QStringLiteral("' is kept for another try.\n") + cause::sentence(cause),
                           title);
}

void CategoryImport::refuse(Busy& busy, const QString& file, const char* element_name, const CategoryFileProblem& problem)
{
    busy.off();
    ctx_.status_bar.show_status(QStringLiteral("Updating Categories ..... Stopped."));
    // Element 3 of f.xml gives "Category element 3 of 'f.xml': reason."; element 0 gives "'f.xml':
    // reason.".
    const QString where = problem.element > 0 ? QStringLiteral("%1 element %2 of '%3'")
                                                    .arg(QLatin1String(element_name))
                                                    .arg(problem.element)
                                                    .arg(file)
                                              : QStringLiteral("'%1'").arg(file);
    ctx_.prompter.critical(QStringLiteral("The categories were not updated.\n") + where + QStringLiteral(": ") + problem.reason
                               + QLatin1Char('.'),
                           title);
}

}
