#pragma once

#include <QString>

namespace gavelry::core {
class AppContext;
}

// The rules of the way out: what save_user_settings stores, when the backup
// question comes, and the backup itself. No widgets: the window hands in
// what it shows.
namespace gavelry::mainwindow {

// Days of the backup interval list's positions: "Always", "2 days", "3 days",
// "5 days", "7 days"; no selection (or any other position) counts as "Always".
int backup_interval_days(int position);

// The window's place and size in twips, as it stands at exit.
struct WindowPlacement {
    double width = 0;
    double height = 0;
    double left = 0;
    double top = 0;
};

// What the view shows at exit, for gy.ini.
struct ShownView {
    qint64 seller_record_count = 0;
    bool free_filter_checked = false;
    QString auction_type;
    QString userid;
    QString status;
    QString site;
    // Line 4 of gy.ini: the view query as text, ending " order by end desc".
    QString query;
};

// Stores the book's place ("Database" "Path" and "Dbname"), the window's
// geometry (small sizes and off-screen edges by the twips rules), and the
// seller view in gy.ini when the view is "Seller", lists rows and has no
// free filter; otherwise an earlier gy.ini stays.
// Returns why gy.ini could not be written; empty when it was, or when no
// file was due.
QString save_user_settings(core::AppContext& ctx, const WindowPlacement& window, const ShownView& view);
// The box that says the view shown was not kept for the next start.
void say_view_not_kept(core::AppContext& ctx, const QString& why);

// Whether the backup question is due: the last backup date ("Database"
// "Backupdate") plus the interval is today or earlier. A date that cannot be
// read is long past. With no date stored, today is stored, so that the
// interval counts from this run.
bool backup_due(core::AppContext& ctx, int interval_position);

// "Do you want to backup the database now?" titled "Backup Database" when
// due; on Yes the book is copied to backup/ beside it and Backupdate becomes
// today. A copy that fails is reported and Backupdate stays. Returns the
// backup's path, or "" when none was made.
QString offer_backup(core::AppContext& ctx, int interval_position);

}
