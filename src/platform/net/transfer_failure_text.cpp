/*
 * Puts a failed network transfer into the program's own words and tells whether the request may
 * still have reached the server. The two switches run side by side: the codes answer_lost counts
 * as a lost answer are a subset of those that transfer_failure_text words as a missing, cut-off or
 * garbled answer.
 */
#include "platform/net/transfer_failure_text.h"

#include "platform/cause/cause_words.h"

namespace gavelry::net {

QString transfer_failure_text(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return QStringLiteral("the server's address is not one the program can use");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return cause::server_name_unknown();
    case CURLE_COULDNT_CONNECT: return cause::server_unreachable();
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("no answer came in time");
    case CURLE_WEIRD_SERVER_REPLY: return QStringLiteral("the server's answer could not be understood");
    case CURLE_PARTIAL_FILE: return QStringLiteral("the answer was cut off before its end");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return QStringLiteral("the connection was lost before the answer came");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return QStringLiteral("the server's certificate is not trusted or names another server");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER: return QStringLiteral("the encrypted connection could not be set up");
    case CURLE_USE_SSL_FAILED: return QStringLiteral("the server offers no encrypted connection");
    case CURLE_LOGIN_DENIED: return QStringLiteral("the server did not accept the user name or password");
    case CURLE_OUT_OF_MEMORY: return QStringLiteral("the computer ran out of memory");
    // Any code not named above still gets a sentence, with its number kept so that two such
    // failures can be told apart.
    default: return QStringLiteral("the network transfer failed (error %1)").arg(int(code));
    }
}

// Only timeouts, garbled or cut-off replies and send or receive errors count. A refused
// connection, a name that does not resolve or a failed TLS handshake never do.
bool answer_lost(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return true;
    default: return false;
    }
}

}
