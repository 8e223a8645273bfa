/*
 * Checks that numbers formatted by the C library keep a point under a French locale:
 * keep_c_numbers sets this for the whole program and leaves the time and character categories
 * French, while CNumbersHere sets it only for its own lifetime.
 */
#include "core/c_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

using namespace gavelry;

namespace {

std::string half()
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 0.5);
    return text;
}

// The C library's locale as the application object sets it on a French desktop.
class FrenchDesktop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::setlocale(LC_ALL, "fr_FR.UTF-8")) << "scripts/install-deps generates fr_FR.UTF-8"; }
    void TearDown() override { std::setlocale(LC_ALL, before_.c_str()); }

private:
    // Copied into a string at construction, before SetUp changes the locale, so that TearDown can
    // restore every category.
    std::string before_ = std::setlocale(LC_ALL, nullptr);
};

}

TEST_F(FrenchDesktop, TheProgramKeepsThePointAndTheDesktopsOtherForms)
{
    ASSERT_EQ(half(), "0,50");
    core::keep_c_numbers();
    EXPECT_EQ(half(), "0.50");
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "fr_FR.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "fr_FR.UTF-8");
}

TEST_F(FrenchDesktop, AWriterKeepsThePointWhileItWritesWhateverTheProgramsLocale)
{
    {
        const core::CNumbersHere c_numbers;
        EXPECT_EQ(half(), "0.50");
    }
    EXPECT_EQ(half(), "0,50") << "the program's locale is as it was";
}
