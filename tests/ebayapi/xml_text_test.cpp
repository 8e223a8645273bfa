#include "ebayapi/xml_text.h"

#include <gtest/gtest.h>

using namespace gavelry;

TEST(XmlText, CdataSectionSplitsEveryEndMarker)
{
    EXPECT_EQ(ebayapi::cdata_section(u"a]]>b"), "<![CDATA[a]]]]><![CDATA[>b]]>");
    EXPECT_EQ(ebayapi::cdata_section(u"]]>]]>"), "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>");
    EXPECT_EQ(ebayapi::cdata_section(u""), "<![CDATA[]]>");
}
