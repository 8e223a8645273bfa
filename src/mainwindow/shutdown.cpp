/*
 * Carries out the program's way out from values the window hands in. save_user_settings always
 * stores the book's place and the window geometry, writes gy.ini only when the shown view calls
 * for it, and returns the reason a write failed so that say_view_not_kept can show it.
 * offer_backup asks backup_due first, which reads the Backupdate setting and stores today when it
 * is missing. It then copies the book off the window's thread through run_long_work, and moves
 * Backupdate to today only after the copy succeeds.
 */
#include "mainwindow/shutdown.h"

#include "core/app_context.h"
#include "core/database_backup.h"
#include "core/long_work.h"
#include "core/saved_view_file.h"
#include "core/setting_values.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"

namespace gavelry::mainwindow {

int backup_interval_days(int position)
{
    // Indexed by list position: position 3 gives 5 days, while -1 (no selection) or 5 falls
    // outside the table and gives 0, so the question comes at every exit.
    constexpr int days[] = {0, 2, 3, 5, 7};
    return position >= 0 && position < int(std::size(days)) ? days[position] : 0;
}

QString save_user_settings(core::AppContext& ctx, const WindowPlacement& window, const ShownView& view)
{
    ctx.settings.set(core::setting::database_path, ctx.database_folder);
    ctx.settings.set(core::setting::database_dbname, ctx.database_file_name);
    core::save_window_geometry(ctx.settings, window.width, window.height, window.left, window.top);
    if (!core::gy_ini_wanted(view.seller_record_count, view.free_filter_checked, view.auction_type))
        return {};
    // A file that cannot be written keeps the earlier one; the next start
    // then restores that view, which is all the file is for.
    QString why;
    if (core::write_gy_ini(ctx.folder_file(core::gy_ini_name()), {view.auction_type, view.userid, view.status, view.query, view.site}, &why))
        return {};
    // A failed write that gives no reason still returns a text, so the caller never reads an empty
    // result as success.
    return why.isEmpty() ? QStringLiteral("the file could not be written") : why;
}

void say_view_not_kept(core::AppContext& ctx, const QString& why)
{
    ctx.prompter.warning(cause::under(QStringLiteral("The view shown was not kept for the next start; the one kept before stays."), why),
                         QStringLiteral("Saved View"));
}

bool backup_due(core::AppContext& ctx, int interval_position)
{
    const QDate today = ctx.clock.now().date();
    if (!ctx.settings.contains(core::setting::backupdate))
        ctx.settings.set_date(core::setting::backupdate, today);
    // The date was stored just above if it was missing, so nullopt here means a stored value that
    // could not be read, and that makes the backup due at once.
    const std::optional<QDate> last = ctx.settings.get_date(core::setting::backupdate, today, ctx.locale);
    if (!last)
        return true;
    // Example: position 2 (3 days) and a last backup three days before today give exactly today,
    // so the question comes.
    return last->addDays(backup_interval_days(interval_position)) <= today;
}

QString offer_backup(core::AppContext& ctx, int interval_position)
{
    if (!backup_due(ctx, interval_position))
        return {};
    if (!ctx.prompter.ask_yes_no(QStringLiteral("Do you want to backup the database now?"), QStringLiteral("Backup Database")))
        return {};
    try {
        // A big book takes seconds to copy: off the window's thread, with a window that says so.
        QString path;
        core::run_long_work(ctx.prompter, ctx.db_main, QStringLiteral("Backup Database"), QStringLiteral("Backing up the database..."),
                            [&path, at = ctx.clock.now()](db::Database& own, db::WorkCount& count) { path = core::make_backup(own, at, &count); });
        // This is reached only when the copy threw nothing, so a failed backup keeps the old date
        // and the question comes again.
        ctx.settings.set_date(core::setting::backupdate, ctx.clock.now().date());
        // The window closes next, so the box is where the user learns where the copy is.
        const QString done = QStringLiteral("The database was backed up to\n") + path;
        ctx.status_bar.show_status(done);
        ctx.prompter.info(done, QStringLiteral("Backup Database"));
        return path;
    } catch (const db::DbError& e) {
        ctx.prompter.critical(cause::under(QStringLiteral("The database could not be backed up."), e.message()),
                              QStringLiteral("Backup Database"));
        return {};
    }
}

}
