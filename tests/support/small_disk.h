#pragma once

#include <QString>

namespace gavelry::test {

// A disk of `bytes` (a tmpfs) mounted on `folder` for as long as this lives:
// a write there finds the disk full, as on a user's full disk. Mounting takes
// the right to mount (root); without it, `absent` says why, for the skip.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return absent_.isEmpty(); }
    const QString& absent() const { return absent_; }

private:
    QString folder_;
    QString absent_;
};

}
