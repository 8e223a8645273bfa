#include "core/ftp_status_text.h"

#include <gtest/gtest.h>

using gavelry::core::ftp_status_text;

TEST(FtpStatusText, EachKnownNumberHasItsTextAndTheRestTheirNumber)
{
    const std::pair<int, const char*> table[] = {
        {0, "No Errors"},
        {10025, "The IP address provided is not valid or doesn't exist"},
        {11001, "Remote host could not be found."},
        {20530, "Not logged in. "},
        {20602, "Already connected to server."},
        {20608, "Could not open file"},
        {20550, "Unspecified Error Number: 20550"},
        {10061, "Unspecified Error Number: 10061"},
        {21060, "Unspecified Error Number: 21060"},
    };
    for (const auto& [number, text] : table)
        EXPECT_EQ(ftp_status_text(number), QString::fromLatin1(text)) << number;
}
