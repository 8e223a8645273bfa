#include "lister/pictures/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

namespace gavelry::lister {

PictureFile PictureFile::read(const QString& path)
{
    PictureFile p;
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile())
        return p;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The decoder scales before it turns the picture upright.
    QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > decode_limit)
        reader.setScaledSize(size.scaled(decode_limit, decode_limit, Qt::KeepAspectRatio));
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return p;
    p.image = std::move(image);
    p.width = size.isValid() ? size.width() : p.image.width();
    p.height = size.isValid() ? size.height() : p.image.height();
    p.file_size = info.size();
    p.depth = p.image.bitPlaneCount();
    return p;
}

}
