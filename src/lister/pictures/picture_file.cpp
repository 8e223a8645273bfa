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
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return p;
    p.image = std::move(image);
    p.width = p.image.width();
    p.height = p.image.height();
    p.file_size = info.size();
    p.depth = p.image.bitPlaneCount();
    return p;
}

}
