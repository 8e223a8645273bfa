/*
 * Supplies the phrases the program uses to say why something failed: for the book, folders, eBay's
 * answers, mail, scanners and files. of_os_error, of_read_error and of_file_error turn errno
 * values and Qt file errors into these phrases. as_the_guide_names shortens paths under the home
 * folder. sentence and ending make a phrase into a finished sentence, and under sets one on a new
 * line beneath text.
 */
#include "platform/cause/cause_words.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace gavelry::cause {

// The phrases start in lowercase and have no full stop, so they can follow a colon or go through
// sentence.
QString book_busy() { return QStringLiteral("the book is in use by another program"); }
QString book_read_only() { return QStringLiteral("the book is read-only"); }
QString book_folder_read_only() { return QStringLiteral("the folder that holds the book is read-only"); }
QString disk_full() { return QStringLiteral("the disk is full"); }
QString not_a_book() { return QStringLiteral("the file is not a book of this program, or it is damaged"); }
QString book_lacks_table(const QString& table)
{
    return QStringLiteral("the book has no table %1").arg(table);
}
// For example, book_newer(5, 3) gives "the book's layout is version 5, newer than version 3, ...".
QString book_newer(int book_version, int known_version)
{
    return QStringLiteral("the book's layout is version %1, newer than version %2, the newest this version of Gavelry "
                          "knows; the book was left as it is")
        .arg(book_version)
        .arg(known_version);
}
QString book_missing() { return QStringLiteral("the book could not be found"); }
QString book_folder_missing() { return QStringLiteral("the book's folder could not be found"); }
QString book_there_already() { return QStringLiteral("a file of the book's name is there already"); }
QString book_folder_not_made() { return QStringLiteral("the book's folder could not be made"); }
QString book_not_made() { return QStringLiteral("the book could not be made in its folder"); }

QString folder_not_writable() { return QStringLiteral("the folder does not take new files"); }
QString folder_missing() { return QStringLiteral("the folder is not there"); }
QString folder_not_made() { return QStringLiteral("the folder for it could not be made"); }

QString answer_not_xml() { return QStringLiteral("eBay's answer came cut off or unreadable"); }
QString answer_is_web_page()
{
    return QStringLiteral("the answer is a web page, not eBay's reply: a proxy or a sign-in page may stand in the way");
}
QString answer_not_ebays() { return QStringLiteral("the answer is not eBay's reply to this request"); }
QString answer_without_statement() { return QStringLiteral("eBay's answer held no account statement"); }
QString mail_server_refused() { return QStringLiteral("the mail server refused it"); }
QString mail_server_refused_many() { return QStringLiteral("the mail server refused them"); }
QString connection_refused()
{
    return QStringLiteral("the server refused the connection: it may be down, or its address or port may be wrong");
}
QString no_answer_in_time() { return QStringLiteral("the server did not answer in time"); }
QString server_unreachable() { return QStringLiteral("the server could not be reached"); }
QString server_name_unknown() { return QStringLiteral("the server's name could not be found"); }
QString password_needs_encryption()
{
    return QStringLiteral("the server offers no encrypted connection, so the password was not sent");
}

QString mail_program_not_started(const QString& name)
{
    return QStringLiteral("the mail program %1 could not be started").arg(name);
}
QString mail_program_ended(const QString& name, int code)
{
    return QStringLiteral("the mail program %1 ended with code %2").arg(name).arg(code);
}
QString mail_program_no_answer(const QString& name, int seconds)
{
    return QStringLiteral("the mail program %1 took the letter but did not finish within %2 seconds").arg(name).arg(seconds);
}
QString mail_program_not_taking(const QString& name, int seconds)
{
    return QStringLiteral("the mail program %1 did not take the letter within %2 seconds").arg(name).arg(seconds);
}

QString scanner_stopped() { return QStringLiteral("the scanner stopped sending the picture"); }
QString scanners_no_answer() { return QStringLiteral("the scanners did not answer in time"); }

QString file_not_whole_xml() { return QStringLiteral("the file is not a whole XML document: it is cut short or damaged"); }

QString of_os_error(int os_error, const QString& path)
{
    // A missing path whose parent folder exists means the file itself could not be made there, so
    // it reads as a folder not taking files. For example, ENOENT for /home/u/out.txt, with /home/u
    // present, gives folder_not_writable rather than folder_missing.
    if ((os_error == ENOENT || os_error == ENOTDIR) && !path.isEmpty() && QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return folder_not_writable();
    switch (os_error) {
    // Quota and file-size limits read as a full disk too.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return disk_full();
    case EACCES:
    case EPERM:
    case EROFS: return folder_not_writable();
    case ENOENT:
    case ENOTDIR: return folder_missing();
    case ENAMETOOLONG: return QStringLiteral("the file's name is too long");
    case EISDIR: return QStringLiteral("a folder has that name");
    case EIO: return QStringLiteral("the disk could not be written to");
    default: return QStringLiteral("the file could not be written");
    }
}

QString of_read_error(int os_error)
{
    switch (os_error) {
    case EACCES:
    case EPERM: return QStringLiteral("you have no permission to read the file");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("the file could not be found");
    case EISDIR: return QStringLiteral("a folder has that name");
    case EIO: return QStringLiteral("the disk could not be read");
    default: return QStringLiteral("the file could not be opened");
    }
}

QString as_the_guide_names(const QString& path)
{
    const QString home = QDir::homePath();
    const QString full = QFileInfo(path).absoluteFilePath();
    // The home is matched with a slash added, so with home /home/u, /home/u/x/s.dat becomes
    // ~/x/s.dat while /home/u2/s.dat stays whole.
    if (!home.isEmpty() && home != QLatin1String("/") && full.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + full.mid(home.size());
    return full;
}

QString secret_file_damaged(const QString& path)
{
    return QStringLiteral("the file that holds the account secrets, %1, is damaged; move it away to start afresh")
        .arg(as_the_guide_names(path));
}

QString of_file_error(QFileDevice::FileError error, int os_error, const QString& path)
{
    // Qt's ResourceError counts as a full disk whatever errno says; any other error goes by errno
    // and the path.
    return error == QFileDevice::ResourceError ? disk_full() : of_os_error(os_error, path);
}

QString sentence(const QString& phrase)
{
    QString out = phrase.trimmed();
    if (out.isEmpty())
        return out;
    // The first letter is raised only when the second is not uppercase. So sentence("eBay's answer
    // came cut off") keeps "eBay's" and adds the full stop, while a one-character phrase is always
    // raised.
    if (out.size() < 2 || !out.at(1).isUpper())
        out[0] = out.at(0).toUpper();
    const QChar last = out.back();
    if (last != u'.' && last != u'!' && last != u'?')
        out += u'.';
    return out;
}

QString ending(const QString& phrase)
{
    // Like sentence, but the first letter is left as it is.
    QString out = phrase.trimmed();
    if (out.isEmpty())
        return out;
    const QChar last = out.back();
    if (last != u'.' && last != u'!' && last != u'?')
        out += u'.';
    return out;
}

QString under(const QString& text, const QString& phrase)
{
    if (phrase.trimmed().isEmpty())
        return text;
    // A newline goes in only when text is non-empty and does not already end in one. For example,
    // under("Saving failed", "the disk is full") gives "Saving failed\nThe disk is full.".
    return text + (text.isEmpty() || text.endsWith(u'\n') ? QString() : QStringLiteral("\n")) + sentence(phrase);
}

}
