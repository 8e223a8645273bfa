#pragma once

#include <QString>
#include <curl/curl.h>

namespace gavelry::net {

// Why a transfer failed, in the program's words ("the connection was lost
// before the answer came"): the network library's own text is never shown.
QString transfer_failure_text(CURLcode code);
// The request may have reached the server: only its answer was lost.
bool answer_lost(CURLcode code);

}
