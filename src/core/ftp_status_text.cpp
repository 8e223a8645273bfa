#include "core/ftp_status_text.h"

#include "platform/net/ftp_client.h"

namespace gavelry::core {

QString ftp_status_text(int error_number)
{
    namespace e = net::ftp_error;
    switch (error_number) {
    case e::none:
        return QStringLiteral("No Errors");
    case e::bad_address:
        return QStringLiteral("The IP address provided is not valid or doesn't exist");
    case e::host_not_found:
        return QStringLiteral("Remote host could not be found.");
    case e::negative_reply + 530:
        return QStringLiteral("Not logged in. ");
    case e::already_connected:
        return QStringLiteral("Already connected to server.");
    case e::file_not_opened:
        return QStringLiteral("Could not open file");
    default:
        return QStringLiteral("Unspecified Error Number: ") + QString::number(error_number);
    }
}

}
