/*
 * Checks the text ftp_status_text gives for each status number. Known numbers map to fixed
 * messages, and some of those end with their number. Numbers outside the known set give
 * "Unspecified Error Number: " followed by the number.
 */
#include "core/ftp_status_text.h"

#include <gtest/gtest.h>

using gavelry::core::ftp_status_text;

TEST(FtpStatusText, EachKnownNumberHasItsTextAndTheRestTheirNumber)
{
    // Texts are compared exactly, including the trailing blank after "Not logged in." and the
    // differing final punctuation between entries.
    const std::pair<int, const char*> table[] = {
        {0, "No Errors"},
        {10025, "The IP address provided is not valid or doesn't exist"},
        {11001, "Remote host could not be found."},
        {20530, "Not logged in. "},
        {20602, "Already connected to server."},
        {20608, "Could not open file"},
        {20550, "Unspecified Error Number: 20550"},
        {10061, "The server refused the connection: it may be down, or its address or port may be wrong. Error Number: 10061"},
        {10060, "The server did not answer in time. Error Number: 10060"},
        {20609, "Only a regular file can be uploaded, not a folder, device or pipe"},
        {20610, "The file on the server is larger than allowed"},
        {21060, "Certificate refused: the server's certificate is not trusted or names another server. Error Number: 21060"},
        {21064, "TLS refused: the server does not offer encrypted FTP. Error Number: 21064"},
        {21035, "TLS refused: the encrypted connection could not be set up. Error Number: 21035"},
        {21067, "Login refused: the server did not accept the user name or password. Error Number: 21067"},
        {21056, "Unspecified Error Number: 21056"},
    };
    // The number is streamed on failure so that the failing entry is named.
    for (const auto& [number, text] : table)
        EXPECT_EQ(ftp_status_text(number), QString::fromLatin1(text)) << number;
}
