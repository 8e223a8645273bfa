#pragma once

#include <QImage>
#include <QString>

namespace gavelry::lister {

// A picture file as a slot view shows it: a missing, unreadable or
// non-picture file gives a null image and zero details, never an error.
// Only a regular file of a known size up to file_size_limit is read; any
// other (a device, a pipe, a file of /proc) is refused by its kind and size
// alone, before a byte of it is read.
struct PictureFile {
    // A large photo is decoded at most this big on its longer side: enough
    // for a slot view, and six of them stay small in memory.
    static constexpr int decode_limit = 2048;
    // A file that claims more is refused before decoding: no camera makes
    // such a picture, and decoding one would take seconds and hundreds of
    // megabytes. A JPEG's side can be no longer than 65,535 pixels.
    static constexpr qint64 pixel_limit = 200'000'000;
    static constexpr int side_limit = 65535;
    // No photo comes near it; a larger file is refused unread.
    static constexpr qint64 file_size_limit = 50LL * 1024 * 1024;

    // The picture, possibly decoded smaller than the file's own size.
    QImage image;
    // The file's own size in pixels.
    qint64 width = 0;
    qint64 height = 0;
    qint64 file_size = 0;
    // Bits per pixel that carry colour (a JPEG gives 24).
    qint64 depth = 0;
    // Why the file is no file a picture is read from, as a phrase ("it is a
    // pipe, not a file"); empty for a file that was read, whether or not it
    // held a picture.
    QString refused;
    // Reading it did not end in time (read_picture): it was given up.
    bool given_up = false;

    bool loaded() const { return !image.isNull(); }
    // Reads the file on the calling thread: only from a thread of its own
    // (read_picture), as a file that passes the checks may still be slow.
    static PictureFile read(const QString& path);
    // The refusal `read` gives, from the file's kind and size alone; empty
    // when it would be read.
    static QString refusal(const QString& path);
    // A file dialog filter with every picture format this computer can read,
    // each ending in lower and upper case.
    static QString open_filter();
};

}
