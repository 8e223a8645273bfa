#pragma once

#include <QFileDevice>
#include <QString>

// Why something was not done, in the program's words. A cause is a phrase
// that can stand inside a sentence ("the disk is full"); on a box's line of
// its own it is a sentence ("The disk is full."). Every box, status and
// results page that tells a cause takes it from here: never the operating
// system's, a library's or a parser's own text, never a machine path.
namespace gavelry::cause {

// The book.
QString book_busy();        // "the book is in use by another program"
QString book_read_only();   // "the book is read-only"
QString book_folder_read_only();  // "the folder that holds the book is read-only"
QString disk_full();        // "the disk is full"
QString not_a_book();       // "the file is not a book of this program, or it is damaged"
QString book_lacks_table(const QString& table);  // "the book has no table Bidder"
// A book a later version of the program wrote, in a layout this one does not know.
QString book_newer(int book_version, int known_version);
// Opening the book, or making the first one.
QString book_missing();          // "the book could not be found"
QString book_folder_missing();   // "the book's folder could not be found"
QString book_there_already();    // "a file of the book's name is there already"
QString book_folder_not_made();  // "the book's folder could not be made"
QString book_not_made();         // "the book could not be made in its folder"

// A file the program writes or a folder it makes.
QString folder_not_writable();
QString folder_missing();
QString folder_not_made();

// The network.
QString answer_not_xml();  // "eBay's answer came cut off or unreadable": cut, not XML, or no reply
// A reply of another kind than the call's: a web page (a proxy, a sign-in
// page, a busy front end) or another document.
QString answer_is_web_page();
QString answer_not_ebays();
QString answer_without_statement();
// A mail server's refusal of one letter, and the same said of several.
QString mail_server_refused();
QString mail_server_refused_many();  // an account reply with neither statement nor error
QString connection_refused();  // nothing took the connection
QString no_answer_in_time();
QString server_unreachable();    // "the server could not be reached"
QString server_name_unknown();   // "the server's name could not be found"
// A login refused before the password could go in the clear.
QString password_needs_encryption();

// The mail program (sendmail) a bulk run hands each letter to, by its name
// (never its path).
QString mail_program_not_started(const QString& name);
QString mail_program_ended(const QString& name, int code);
// It took the whole letter but said nothing within the limit.
QString mail_program_no_answer(const QString& name, int seconds);
// It did not read the whole letter within the limit.
QString mail_program_not_taking(const QString& name, int seconds);

// A scanner or camera that went silent.
QString scanner_stopped();     // "the scanner stopped sending the picture"
QString scanners_no_answer();  // "the scanners did not answer in time"

// A file the program reads that is no whole XML document.
QString file_not_whole_xml();

// The cause of a failed file write or folder creation from the operating
// system's error number (errno), in the program's words. With the file's
// path, "no such file" in a folder that is there is a folder that takes no
// new files (/proc), not a missing folder.
QString of_os_error(int os_error, const QString& path = {});
// The same for a file Qt wrote: its error kind first (a full disk is its
// ResourceError), else errno taken right after the failure.
QString of_file_error(QFileDevice::FileError error, int os_error, const QString& path = {});

// The cause of a file that could not be opened for reading, from errno.
QString of_read_error(int os_error);

// A file of the user's home as the user guide names it ("~/.config/gavelry/secrets");
// a file elsewhere by its full path.
QString as_the_guide_names(const QString& path);
// The secret file that holds no readable list; `path` is named as the guide names it.
QString secret_file_damaged(const QString& path);

// The phrase as a sentence: a capital letter (a word cased inside, "eBay",
// keeps its case) and a full stop. A sentence stays as it is.
QString sentence(const QString& phrase);

// The phrase closing a sentence after a colon ("… could not be updated: the
// book is in use by another program."): its case kept, a full stop added.
QString ending(const QString& phrase);

// `text`, then the cause as a sentence on a line of its own; `text` alone
// when there is no cause.
QString under(const QString& text, const QString& phrase);

}
