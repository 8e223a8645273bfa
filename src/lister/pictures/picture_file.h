#pragma once

#include <QImage>
#include <QString>

namespace gavelry::lister {

// A picture file as a slot view shows it: a missing, unreadable or
// non-picture file gives a null image and zero details, never an error.
struct PictureFile {
    // A large photo is decoded at most this big on its longer side: enough
    // for a slot view, and six of them stay small in memory.
    static constexpr int decode_limit = 2048;
    // A file that claims more is refused before decoding: no camera makes
    // such a picture, and decoding one would take seconds and hundreds of
    // megabytes. A JPEG's side can be no longer than 65,535 pixels.
    static constexpr qint64 pixel_limit = 200'000'000;
    static constexpr int side_limit = 65535;

    // The picture, possibly decoded smaller than the file's own size.
    QImage image;
    // The file's own size in pixels.
    qint64 width = 0;
    qint64 height = 0;
    qint64 file_size = 0;
    // Bits per pixel that carry colour (a JPEG gives 24).
    qint64 depth = 0;

    bool loaded() const { return !image.isNull(); }
    static PictureFile read(const QString& path);
    // A file dialog filter with every picture format this computer can read,
    // each ending in lower and upper case.
    static QString open_filter();
};

}
