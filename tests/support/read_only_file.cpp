/*
 * Makes a test run as root meet file modes like an ordinary user. FileModesHold clears the
 * effective override capabilities through capget and capset, and restores them from the permitted
 * set when it ends. make_read_only sets mode 0444.
 */
#include "support/read_only_file.h"

#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace gavelry::test {

namespace {

bool set_override(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Both rights past file modes: to write (and read) anything, and to read anything.
    const __u32 bit = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    // Only bits that are also permitted are set, since capset refuses effective rights outside the
    // permitted set.
    if (on)
        data[0].effective |= bit & data[0].permitted;
    else
        data[0].effective &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

}

FileModesHold::FileModesHold()
{
    // Only root is changed; dropped_ records success so the destructor restores only what was
    // taken.
    if (::geteuid() == 0)
        dropped_ = set_override(false);
}

FileModesHold::~FileModesHold()
{
    if (dropped_)
        set_override(true);
}

bool make_read_only(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

}
