#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

// The program's scratch files (a file being written before it takes its
// name, a diagnostic file's copy) carry the id of the process that made them,
// so that what a crash left behind can be told from what a running program is
// still writing.
namespace gavelry::db {

// True when no process of that id runs (the id is that of no process at all).
bool process_gone(qint64 pid);

// Reads the maker's process id from a file name; nullopt: not a scratch name.
using ScratchOwner = std::function<std::optional<qint64>(const QByteArray& name)>;

// Removes from `folder` the scratch files whose maker has ended: regular
// files of this user that `owner` names a process for, that process gone.
// Links, folders, other users' files and a running process's files stay.
// Best effort: a file that cannot be removed stays too.
void remove_orphaned_scratch(const QString& folder, const ScratchOwner& owner);

// A process id written as decimal digits (no sign, no leading zero); nullopt otherwise.
std::optional<qint64> read_pid(const QByteArray& digits);

// A new empty file beside `target` that is written before it takes the
// target's name: hidden, ".name.part-PID-xxxxxxxx", made with `mode` (less
// the umask); a name too long for that is cut, so that any name the folder
// takes can be written. What earlier processes that have ended left of such files in
// the folder goes first. Returns the path; empty with errno set when the
// folder takes no file.
QString create_pending_file(const QString& target, mode_t mode);

// The maker of a pending file's name, or of SQLite's journal beside one.
std::optional<qint64> pending_file_owner(const QByteArray& name);

// Puts a whole pending file in `target`'s place: synced before the rename,
// the folder synced after it (the new name on disk too). `replace`: an older
// file of the name is replaced, else the rename fails with EEXIST. 0 or the
// error number; on an error the pending file is where it was.
int put_in_place(const QString& pending, const QString& target, bool replace);

}
