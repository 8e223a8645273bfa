// A picture file the user picks for a slot, under the name a photo has and
// under none (the decoder then goes by the bytes alone).
#include "fuzz_support.h"
#include "lister/pictures/picture_file.h"

#include <algorithm>

using namespace gavelry;
using lister::PictureFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::start_qt();
    const QByteArray bytes = fuzz::bytes_of(data, size);
    for (const char* name : {"picture.jpg", "picture"}) {
        const PictureFile p = PictureFile::read(fuzz::scratch_file(name, bytes));
        if (!p.loaded()) {
            if (p.width || p.height || p.file_size || p.depth)
                fuzz::fail("a picture that did not load has details");
            continue;
        }
        if (p.width <= 0 || p.height <= 0 || p.depth <= 0)
            fuzz::fail("a loaded picture without a size or depth");
        if (p.file_size != qint64(size))
            fuzz::fail("a loaded picture with another file size");
        if (std::max(p.image.width(), p.image.height()) > PictureFile::decode_limit)
            fuzz::fail("a picture decoded beyond the limit");
        if (std::max(p.width, p.height) > PictureFile::side_limit || p.width * p.height > PictureFile::pixel_limit)
            fuzz::fail("a picture larger than the limits was read");
    }
    return 0;
}
