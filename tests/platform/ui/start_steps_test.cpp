#include "platform/ui/start_steps.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

using namespace gavelry;

namespace {

// The step lines are read by scripts: a German or French desktop's decimal
// comma would make "step 1234,5 name" of them.
TEST(StartSteps, MillisecondsTakeAPointUnderEveryDesktopLanguage)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ::setenv("GAVELRY_START_STEPS", "1", 1);
    for (const char* language : {"de_DE.utf8", "fr_FR.utf8", "C"}) {
        SCOPED_TRACE(language);
        if (!std::setlocale(LC_NUMERIC, language))
            continue;
        testing::internal::CaptureStderr();
        ui::note_start_step("window shown");
        const QString line = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^step \\d+\\.\\d window shown\\n$")).match(line).hasMatch())
            << line.toStdString();
    }
    ::unsetenv("GAVELRY_START_STEPS");
    std::setlocale(LC_NUMERIC, before.c_str());
}

}
