#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace gavelry::test {

// Crash tests: this test program run again on one test of its own, which
// does its work as the program would and says how far it has come on its
// standard output; it is killed (SIGKILL) once it has said `mark`.
struct KilledChild {
    qint64 pid = 0;
    // It said the mark and was killed before it ended.
    bool killed = false;
    // What it wrote (for a failure's message).
    QByteArray output;
};

// The variable that makes a test the child's: set in the child only.
inline const char* const child_variable = "GAVELRY_CRASH_CHILD";

// The value of child_variable in the child; empty in the test program run normally.
QString child_task();

// Runs `test` (a gtest filter) with child_variable = `task` and `extra`, and kills it at `mark`.
KilledChild run_child_until(const QString& test, const QString& task, const QProcessEnvironment& extra, const QByteArray& mark);

// Said by the child (flushed at once).
void tell_parent(const QByteArray& mark);

// A check that only holds in a process no other test has touched (what a
// process loads stays loaded): the running test run again alone in a fresh
// process of this program, with child_variable = `task`.
struct ChildRun {
    // It ended by itself and its one test passed.
    bool passed = false;
    // What it wrote (for a failure's message).
    QByteArray output;
};
ChildRun rerun_alone(const QString& task);

}
