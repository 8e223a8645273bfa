#pragma once

#include <QString>

namespace gavelry::core {

// What the FTP connection's error number tells the user: "No Errors" for 0,
// the known numbers by name, "Unspecified Error Number: " and the number for
// the rest.
QString ftp_status_text(int error_number);

}
