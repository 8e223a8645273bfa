#pragma once

#include <QString>

namespace gavelry::test {

// While it lives, this thread meets file modes as a user does: a process
// run as root drops its rights to write and read past them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) and takes them back at the end of
// the scope.
class FileModesHold {
public:
    FileModesHold();
    ~FileModesHold();
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;

private:
    bool dropped_ = false;
};

// Gives the file mode 0444, as a seller's read-only book has.
bool make_read_only(const QString& path);

}
