#include "lister/pictures/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

namespace gavelry::lister {

namespace {

// At most the decode limit on the longer side, and never thinner than a pixel.
QSize within_limit(const QSize& size)
{
    return size.scaled(PictureFile::decode_limit, PictureFile::decode_limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

bool beyond_limits(const QSize& size)
{
    return size.width() > PictureFile::side_limit || size.height() > PictureFile::side_limit
           || qint64(size.width()) * size.height() > PictureFile::pixel_limit;
}

}

PictureFile PictureFile::read(const QString& path)
{
    PictureFile p;
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile())
        return p;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The decoder scales before it turns the picture upright.
    // A size with a side of zero (a GIF's screen may say so) is no size.
    QSize size = reader.size();
    if (size.isEmpty())
        size = QSize();
    // Refused before decoding: a few bytes can claim billions of pixels.
    if (size.isValid() && beyond_limits(size))
        return p;
    const bool scaled = size.isValid() && std::max(size.width(), size.height()) > decode_limit;
    if (scaled)
        reader.setScaledSize(within_limit(size));
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return p;
    // Unless scaled, what was decoded is the file's size: a decoder may have
    // told another (a GIF its first frame's, smaller than its screen), and
    // then the limit is kept here.
    if (!scaled)
        size = image.size();
    if (beyond_limits(size))
        return p;
    p.depth = image.bitPlaneCount();
    if (std::max(image.width(), image.height()) > decode_limit)
        image = image.scaled(within_limit(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.image = std::move(image);
    p.width = size.width();
    p.height = size.height();
    p.file_size = info.size();
    return p;
}

QString PictureFile::open_filter()
{
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats()) {
        const QString end = QString::fromLatin1(suffix).toLower();
        patterns << QStringLiteral("*.") + end << QStringLiteral("*.") + end.toUpper();
    }
    patterns.removeDuplicates();
    return QStringLiteral("Picture Files (%1);;All Files (*)").arg(patterns.join(QLatin1Char(' ')));
}

}
