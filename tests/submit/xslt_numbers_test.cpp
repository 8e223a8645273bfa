#include "core/c_numbers.h"
#include "submit/xslt_page.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace gavelry;

namespace {

// A stylesheet that works out a number and writes it.
const QByteArray quarter_sheet = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="text"/><xsl:template match="/"><xsl:value-of select="sum(//Fee) div 4"/></xsl:template></xsl:stylesheet>)";
const QByteArray fees = "<Fees><Fee>0.30</Fee><Fee>0.70</Fee></Fees>";

}

// libxml2 writes a number it works out through the C library ("0,25" under
// these locales): the program keeps the C form from its start.
TEST(XsltPageNumbers, AStylesheetsNumbersHaveAPointOnAFrenchOrGermanDesktop)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* desktop : {"fr_FR.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(desktop);
        ASSERT_TRUE(std::setlocale(LC_ALL, desktop)) << "scripts/install-deps generates it";
        core::keep_c_numbers();
        EXPECT_EQ(submit::xslt_page(fees, quarter_sheet).toStdString(), "0.25");
    }
    std::setlocale(LC_ALL, before.c_str());
}
