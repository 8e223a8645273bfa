#pragma once

#include <QString>

class QSaveFile;

// The book, its backups and the program's own files hold buyers' names and
// addresses: only their owner may read them.
namespace gavelry::db {

// Creates the folder and any missing parents; the ones created here get mode
// 0700 (folders that were there keep theirs). False when it cannot be made.
bool make_private_folder(const QString& path);
// A new empty file of mode 0600; false when it exists or cannot be made.
bool create_private_file(const QString& path);
// Takes group and other access from an existing file of ours (a file of
// someone else's is left as it is).
void keep_file_private(const QString& path);
// Every whole file the program writes goes through these two: the file is
// replaced once all of it is on the disk, or left as it was. A QSaveFile
// buffers what is written, and a full disk refuses those bytes only when they
// are flushed: its commit() would then put the short file in place of the old
// one. The cause in the program's words (cause::), "" once written.
QString commit_whole_file(QSaveFile& file);
enum class FileAccess { as_the_folder_gives, owner_only };
QString write_whole_file(const QString& path, const QByteArray& bytes, FileAccess access);
// Replaces the file with `bytes` whole (mode 0600), or leaves it as it was;
// throws std::runtime_error naming the file.
void write_private_file(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it is not there. Throws std::runtime_error
// naming the file ("<what> <path> cannot be read: <reason>") when it is there
// but cannot be read.
QByteArray read_file_if_there(const QString& path, const QString& what);
// Removes the file when it is there; throws std::runtime_error naming it.
void remove_file_if_there(const QString& path);

}
