#include "lister/pictures/scanner.h"

#include "lister/pictures/sane_calls.h"
#include "lister/pictures/stall_watch.h"
#include "platform/cause/cause_words.h"
#include "platform/loading/shared_library.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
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

// The device a scan has open, so that a watch on another thread can stop it
// (SANE allows sane_cancel at any time, even from a signal handler).
struct OpenDevice {
    std::mutex mutex;
    SANE_Handle handle = nullptr;

    void stop()
    {
        const std::lock_guard lock(mutex);
        if (handle)
            sane::cancel(handle);
    }
};

class SaneDevice {
public:
    SaneDevice(const QString& name, OpenDevice& open) : open_(open)
    {
        const QByteArray n = name.toLocal8Bit();
        if (const SANE_Status s = sane::open(n.constData(), &handle_); s != SANE_STATUS_GOOD)
            fail(QStringLiteral("The device %1 could not be opened").arg(name), s);
        const std::lock_guard lock(open_.mutex);
        open_.handle = handle_;
    }
    ~SaneDevice()
    {
        {
            const std::lock_guard lock(open_.mutex);
            open_.handle = nullptr;
        }
        sane::cancel(handle_);
        sane::close(handle_);
    }
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;
    SANE_Handle handle() const { return handle_; }

private:
    OpenDevice& open_;
    SANE_Handle handle_ = nullptr;
};

[[noreturn]] void stopped(const QString& why = cause::scanner_stopped())
{
    throw ScanError(cause::sentence(why).toStdString());
}

// Waits for data where the device offers a descriptor to wait on (asked
// before each read: it is gone once the pass ends), so that a silent device
// ends the scan instead of holding a read for good.
void wait_for_data(SANE_Handle h, std::chrono::milliseconds quiet)
{
    SANE_Int fd = -1;
    if (sane::get_select_fd(h, &fd) != SANE_STATUS_GOOD || fd < 0)
        return;
    pollfd wanted{fd, POLLIN, 0};
    const int limit = int(std::min<long long>(quiet.count(), INT_MAX));
    int ready = 0;
    do {
        ready = ::poll(&wanted, 1, limit);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        stopped();
}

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

Frame read_frame(SANE_Handle h, const Beat& beat, std::chrono::milliseconds quiet)
{
    Frame f;
    if (const SANE_Status s = sane::start(h); s != SANE_STATUS_GOOD)
        fail(QStringLiteral("The scan could not start"), s);
    if (const SANE_Status s = sane::get_parameters(h, &f.p); s != SANE_STATUS_GOOD)
        fail(QStringLiteral("The scan has no picture size"), s);
    beat();
    if (f.p.depth != 1 && f.p.depth != 8 && f.p.depth != 16)
        throw ScanError(QStringLiteral("The scanner sends %1 bits a sample, which this program cannot read.").arg(f.p.depth).toStdString());
    if (f.p.lines > 0 && f.p.bytes_per_line > 0)
        f.data.reserve(std::size_t(f.p.lines) * std::size_t(f.p.bytes_per_line));
    std::array<SANE_Byte, 65536> buffer{};
    for (;;) {
        wait_for_data(h, quiet);
        SANE_Int length = 0;
        const SANE_Status s = sane::read(h, buffer.data(), SANE_Int(buffer.size()), &length);
        if (s == SANE_STATUS_EOF)
            break;
        if (s != SANE_STATUS_GOOD)
            fail(QStringLiteral("The scan stopped"), s);
        if (length > 0)
            beat();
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

// SANE keeps one state for the whole process. A call left behind on a
// silent device may hold it for good, so the next one waits a while only.
using SaneLock = std::shared_ptr<std::timed_mutex>;

std::unique_lock<std::timed_mutex> take(const SaneLock& sane, std::chrono::milliseconds quiet, const QString& why)
{
    std::unique_lock lock(*sane, quiet);
    if (!lock)
        stopped(why);
    return lock;
}

// The driver's calls run on a thread of their own under a watch: a device
// that goes silent ends the command with the program's words, never holds it.
class SaneScanner final : public Scanner {
public:
    std::vector<ScanSource> sources() override
    {
        auto found = std::make_shared<std::vector<ScanSource>>();
        run_watched(
            [sane = sane_, found, quiet = limits_.quiet](const Beat&) {
                const auto lock = take(sane, quiet, cause::scanners_no_answer());
                SaneSession session;
                const SANE_Device** devices = nullptr;
                if (const SANE_Status s = sane::get_devices(&devices, SANE_FALSE); s != SANE_STATUS_GOOD)
                    fail(QStringLiteral("The devices could not be listed"), s);
                const auto text = [](const char* t) { return t ? QString::fromLocal8Bit(t) : QString(); };
                for (const SANE_Device** d = devices; d && *d; ++d)
                    found->push_back({text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
            },
            [] {}, limits_, cause::scanners_no_answer());
        return *found;
    }

    QImage acquire(const QString& source) override
    {
        auto image = std::make_shared<QImage>();
        auto open = std::make_shared<OpenDevice>();
        run_watched(
            [sane = sane_, open, image, source, quiet = limits_.quiet](const Beat& beat) {
                const auto lock = take(sane, quiet, cause::scanner_stopped());
                beat();
                SaneSession session;
                SaneDevice device(source, *open);
                beat();
                std::vector<Frame> frames;
                do {
                    frames.push_back(read_frame(device.handle(), beat, quiet));
                } while (!frames.back().p.last_frame && frames.size() < 3);
                *image = to_image(frames);
            },
            [open] { open->stop(); }, limits_, cause::scanner_stopped());
        return *image;
    }

private:
    SaneLock sane_ = std::make_shared<std::timed_mutex>();
    StallLimits limits_;
};

}

std::unique_ptr<Scanner> make_sane_scanner()
{
    return std::make_unique<SaneScanner>();
}

}
