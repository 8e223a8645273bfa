#pragma once

#include "lister/pictures/picture_file.h"

#include <chrono>
#include <functional>

namespace gavelry::lister {

// How long the window gives a picture file.
struct PictureReadLimits {
    // Waited for at once: a local file is read by then, and no event is
    // handled in the middle of the command that shows it.
    std::chrono::milliseconds quiet = std::chrono::milliseconds(200);
    // In all, the window answering after the quiet wait; then the read is
    // given up and left to end on its thread.
    std::chrono::milliseconds most = std::chrono::seconds(10);
};

// Turns the event loop until `ended` says so (the window's ui::wait_painting).
using PictureWait = std::function<void(const std::function<bool()>& ended)>;
// Sleeps until `ended` says so: for rules run with no window.
void wait_sleeping(const std::function<bool()>& ended);

// The file read by PictureFile::read (or `reader`) on a thread of its own,
// so that no file holds the window. A read that has not ended within the
// limits comes back given up, refused as "reading it did not end in time".
PictureFile read_picture(const QString& path, const PictureWait& wait, const PictureReadLimits& limits = {},
                         const std::function<PictureFile(const QString&)>& reader = &PictureFile::read);

}
