#include "lister/pictures/scanner.h"

#include "lister/pictures/sane_calls.h"
#include "platform/loading/shared_library.h"

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace gavelry::lister {

namespace {

QString status_text(SANE_Status status)
{
    return QString::fromLocal8Bit(sane::strstatus(status));
}

[[noreturn]] void fail(const QString& what, SANE_Status status)
{
    throw ScanError((what + QStringLiteral(": ") + status_text(status)).toStdString());
}

// sane_init .. sane_exit for the length of one command.
class SaneSession {
public:
    SaneSession()
    {
        try {
            sane_calls();
        } catch (const loading::LibraryMissing& missing) {
            throw ScanError(missing.what());
        }
        SANE_Int version = 0;
        if (const SANE_Status s = sane::init(&version, nullptr); s != SANE_STATUS_GOOD)
            fail(QStringLiteral("The scanner library could not start"), s);
    }
    ~SaneSession() { sane::exit(); }
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
};

class SaneDevice {
public:
    explicit SaneDevice(const QString& name)
    {
        const QByteArray n = name.toLocal8Bit();
        if (const SANE_Status s = sane::open(n.constData(), &handle_); s != SANE_STATUS_GOOD)
            fail(QStringLiteral("The device %1 could not be opened").arg(name), s);
    }
    ~SaneDevice()
    {
        sane::cancel(handle_);
        sane::close(handle_);
    }
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;
    SANE_Handle handle() const { return handle_; }

private:
    SANE_Handle handle_ = nullptr;
};

struct Frame {
    SANE_Parameters p{};
    std::vector<unsigned char> data;

    // Whole lines actually received; a frame that ends before its announced
    // length has none, so nothing is read from lines that never came.
    int lines() const
    {
        if (p.bytes_per_line <= 0 || !line_holds_width())
            return 0;
        const std::size_t received = data.size() / std::size_t(p.bytes_per_line);
        // A hand scanner does not know its length in advance.
        if (p.lines < 0)
            return int(received);
        return received < std::size_t(p.lines) ? 0 : p.lines;
    }
    bool line_holds_width() const
    {
        const long long samples = (long long)p.pixels_per_line * (p.format == SANE_FRAME_RGB ? 3 : 1);
        return (long long)p.bytes_per_line * 8 >= samples * p.depth;
    }
    const unsigned char* line(int y) const { return data.data() + std::size_t(y) * std::size_t(p.bytes_per_line); }
    // One sample of 8 bits (16-bit samples are in host order; the high byte is kept).
    int sample(int y, int index) const
    {
        const unsigned char* l = line(y);
        switch (p.depth) {
        case 1: return (l[index / 8] >> (7 - index % 8)) & 1 ? 0 : 255; // 1 is black
        case 16: {
            quint16 v;
            std::memcpy(&v, l + 2 * index, 2);
            return v >> 8;
        }
        default: return l[index];
        }
    }
};

Frame read_frame(SANE_Handle h)
{
    Frame f;
    if (const SANE_Status s = sane::start(h); s != SANE_STATUS_GOOD)
        fail(QStringLiteral("The scan could not start"), s);
    if (const SANE_Status s = sane::get_parameters(h, &f.p); s != SANE_STATUS_GOOD)
        fail(QStringLiteral("The scan has no picture size"), s);
    if (f.p.depth != 1 && f.p.depth != 8 && f.p.depth != 16)
        throw ScanError(QStringLiteral("The scanner sends %1 bits a sample, which this program cannot read.").arg(f.p.depth).toStdString());
    if (f.p.lines > 0 && f.p.bytes_per_line > 0)
        f.data.reserve(std::size_t(f.p.lines) * std::size_t(f.p.bytes_per_line));
    std::array<SANE_Byte, 65536> buffer{};
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status s = sane::read(h, buffer.data(), SANE_Int(buffer.size()), &length);
        if (s == SANE_STATUS_EOF)
            break;
        if (s != SANE_STATUS_GOOD)
            fail(QStringLiteral("The scan stopped"), s);
        f.data.insert(f.data.end(), buffer.begin(), buffer.begin() + length);
    }
    return f;
}

QImage to_image(const std::vector<Frame>& frames)
{
    const Frame& first = frames.front();
    const int width = first.p.pixels_per_line;
    int height = first.lines();
    for (const Frame& f : frames)
        height = std::min(height, f.lines());
    if (width <= 0 || height <= 0)
        throw ScanError("The scanner sent an empty picture.");
    if (first.p.format == SANE_FRAME_GRAY) {
        QImage image(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.scanLine(y)[x] = uchar(first.sample(y, x));
        return image;
    }
    QImage image(width, height, QImage::Format_RGB888);
    if (first.p.format == SANE_FRAME_RGB) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 3 * width; ++x)
                image.scanLine(y)[x] = uchar(first.sample(y, x));
        return image;
    }
    // Three passes, one per colour.
    image.fill(Qt::black);
    for (const Frame& f : frames) {
        const int channel = f.p.format == SANE_FRAME_RED ? 0 : f.p.format == SANE_FRAME_GREEN ? 1 : f.p.format == SANE_FRAME_BLUE ? 2 : -1;
        if (channel < 0 || f.p.pixels_per_line != width)
            throw ScanError("The scanner sent colour passes that do not fit together.");
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.scanLine(y)[3 * x + channel] = uchar(f.sample(y, x));
    }
    return image;
}

class SaneScanner final : public Scanner {
public:
    std::vector<ScanSource> sources() override
    {
        const std::lock_guard lock(mutex_);
        SaneSession session;
        const SANE_Device** devices = nullptr;
        if (const SANE_Status s = sane::get_devices(&devices, SANE_FALSE); s != SANE_STATUS_GOOD)
            fail(QStringLiteral("The devices could not be listed"), s);
        const auto text = [](const char* t) { return t ? QString::fromLocal8Bit(t) : QString(); };
        std::vector<ScanSource> found;
        for (const SANE_Device** d = devices; d && *d; ++d)
            found.push_back({text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
        return found;
    }

    QImage acquire(const QString& source) override
    {
        const std::lock_guard lock(mutex_);
        SaneSession session;
        SaneDevice device(source);
        std::vector<Frame> frames;
        do {
            frames.push_back(read_frame(device.handle()));
        } while (!frames.back().p.last_frame && frames.size() < 3);
        return to_image(frames);
    }

private:
    // SANE keeps one state for the whole process.
    std::mutex mutex_;
};

}

std::unique_ptr<Scanner> make_sane_scanner()
{
    return std::make_unique<SaneScanner>();
}

}
