#include "support/program_run.h"

namespace gavelry::test {

namespace {

// How a report of each sanitizer begins.
constexpr const char* report_marks[] = {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"};
// Enough for the report's cause and the frames that show where it was.
constexpr int quoted_lines = 20;

}

std::string sanitizer_report(const QByteArray& errors)
{
    qsizetype first = -1;
    for (const char* mark : report_marks) {
        const qsizetype at = errors.indexOf(mark);
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    if (first < 0)
        return {};
    // From the start of the report's line, which names the source for UBSan.
    const qsizetype from = errors.lastIndexOf('\n', first) + 1;
    qsizetype to = from;
    for (int line = 0; line < quoted_lines && to >= 0; ++line)
        to = errors.indexOf('\n', to + 1);
    return errors.mid(from, to < 0 ? -1 : to - from).toStdString();
}

BuiltProgram::~BuiltProgram()
{
    if (state() != QProcess::NotRunning) {
        kill();
        waitForFinished(10000);
    }
    const std::string report = sanitizer_report(errors());
    if (!report.empty())
        ADD_FAILURE() << "A program this test started reported under the sanitizer (" << program().toStdString() << "):\n" << report;
}

QByteArray BuiltProgram::errors()
{
    errors_ += readAllStandardError();
    return errors_;
}

}
