/*
 * Turns an FTP connection's error number into the text shown to the user. It is one switch over
 * the values in net::ftp_error, some of them a named base plus an offset, with a fallback that
 * keeps the number so support can still read it.
 */
#include "core/ftp_status_text.h"

#include "platform/cause/cause_words.h"
#include "platform/net/ftp_client.h"

namespace gavelry::core {

QString ftp_status_text(int error_number)
{
    namespace e = net::ftp_error;
    // Each case matches one exact value. Only e::negative_reply + 530 is named, so any other
    // negative reply falls to the default and shows its full number.
    switch (error_number) {
    case e::none:
        return QStringLiteral("No Errors");
    case e::bad_address:
        return QStringLiteral("The IP address provided is not valid or doesn't exist");
    case e::host_not_found:
        return QStringLiteral("Remote host could not be found.");
    // A refused or silent server is said as such, with the number for support.
    case e::refused:
        // Refused and timed-out connections take their wording from the shared cause vocabulary,
        // so these texts match how the rest of the program words the same causes.
        return cause::sentence(cause::connection_refused()) + QStringLiteral(" Error Number: ") + QString::number(error_number);
    case e::timed_out:
        return cause::sentence(cause::no_answer_in_time()) + QStringLiteral(" Error Number: ") + QString::number(error_number);
    case e::negative_reply + 530:
        return QStringLiteral("Not logged in. ");
    case e::already_connected:
        return QStringLiteral("Already connected to server.");
    case e::file_not_opened:
        return QStringLiteral("Could not open file");
    case e::not_regular_file:
        return QStringLiteral("Only a regular file can be uploaded, not a folder, device or pipe");
    case e::too_large:
        return QStringLiteral("The file on the server is larger than allowed");
    // The causes a user can act on are named, with the number for support.
    case e::transport + 60:
    // Two transport numbers share one text, and the appended number still tells them apart.
    case e::transport + 77:
        return QStringLiteral("Certificate refused: the server's certificate is not trusted or names another server. "
                              "Error Number: ") + QString::number(error_number);
    case e::transport + 64:
        return QStringLiteral("TLS refused: the server does not offer encrypted FTP. Error Number: ") +
               QString::number(error_number);
    case e::transport + 35:
        return QStringLiteral("TLS refused: the encrypted connection could not be set up. Error Number: ") +
               QString::number(error_number);
    case e::transport + 67:
        return QStringLiteral("Login refused: the server did not accept the user name or password. Error Number: ") +
               QString::number(error_number);
    // Any value not listed above, whatever its sign or base, ends here, and the whole number is
    // shown, base included.
    default:
        return QStringLiteral("Unspecified Error Number: ") + QString::number(error_number);
    }
}

}
