/*
 * Rewrites a saved .xlsx workbook so that the numbers in its sheet cells take their shortest form
 * that reads back as the same double. write() reads the ZIP central directory and copies the
 * entries one by one into a new file. Sheet entries are inflated, passed through
 * ShortestNumberText and deflated again, and the new CRC and sizes are patched into both the local
 * header and the directory record; every other entry is copied byte for byte. When ZIP64,
 * encryption or trailing data descriptors turn up, NotRewritten is thrown and the workbook is
 * copied unchanged instead. NewWorkbook commits through PendingFile only after a flush and close
 * without error.
 */
#include "platform/report/sheet_number_rewriter.h"

#include "platform/cause/cause_words.h"
#include "platform/report/report_job.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace gavelry::report {

namespace {

// Longer values are no numbers the library writes; longer tags are no tags.
constexpr size_t longest_number = 40;
// An unclosed '<' within this many bytes of the end is held back for the next piece; a longer run
// is passed out as it stands.
constexpr size_t longest_tag = 1 << 16;

// The four whitespace characters XML allows between attributes.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// For a cell's start tag (`<c r="B2" s="3">`), whether the cell holds a
// number: it has no type, or the type "n".
std::optional<bool> cell_holds_number(std::string_view tag)
{
    // Only a tag named exactly "c" counts: "<c" followed by a space, '>' or '/'. A tag such as
    // <col> or <cols> gives nothing, so the number flag stays as it was.
    if (tag.size() < 3 || tag[1] != 'c' || !(is_space(tag[2]) || tag[2] == '>' || tag[2] == '/'))
        return std::nullopt;
    // Looks for a "t" attribute that follows whitespace. With <c r="B2" t="s"> it finds t, reads
    // "s" and gives false; with <c r="B2" s="3"> it finds no t and gives true.
    for (size_t i = 2; i + 1 < tag.size(); ++i) {
        if (!is_space(tag[i]) || tag[i + 1] != 't')
            continue;
        size_t j = i + 2;
        while (j < tag.size() && is_space(tag[j]))
            ++j;
        if (j >= tag.size() || tag[j] != '=')
            continue;
        ++j;
        while (j < tag.size() && is_space(tag[j]))
            ++j;
        // A value without quotes is not taken as the attribute's value, and the scan goes on.
        if (j >= tag.size() || (tag[j] != '"' && tag[j] != '\''))
            continue;
        const size_t end = tag.find(tag[j], j + 1);
        // An unclosed quote counts as no number.
        return end != std::string_view::npos && tag.substr(j + 1, end - j - 1) == "n";
    }
    // With no t attribute the cell has the sheet's default type, a number.
    return true;
}

// The shortest text that reads back as the same double; nothing for a text
// that is no finite number as a whole.
std::optional<std::string_view> shortest(std::string_view text, std::array<char, 32>& buffer)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars must read the whole text, so "1e5x" or a padded value is left alone; "inf" and
    // "nan" fail the isfinite check.
    const auto read = std::from_chars(text.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value))
        return std::nullopt;
    // to_chars without a precision writes the shortest text that reads back the same, so
    // "0.10000000000000001" becomes "0.1" while "0.30000000000000004" stays.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (written.ec != std::errc())
        return std::nullopt;
    return std::string_view(buffer.data(), size_t(written.ptr - buffer.data()));
}

}

// Adds the piece to the text held back last time and passes out whatever can be decided now; the
// rest waits for the next feed or for finish.
void ShortestNumberText::feed(std::string_view piece, std::string& out)
{
    pending_.append(piece);
    pass(out, false);
}

void ShortestNumberText::finish(std::string& out)
{
    // With last set nothing is held back: an unfinished tag or value at the end goes out as it is.
    pass(out, true);
}

void ShortestNumberText::pass(std::string& out, bool last)
{
    const std::string& p = pending_;
    std::array<char, 32> buffer{};
    // copied is how much of pending_ is already in out, i is where the scan stands, and keep is
    // where output stops; the bytes from keep on stay pending.
    size_t copied = 0, i = 0, keep = p.size();
    for (;;) {
        const size_t lt = p.find('<', i);
        if (lt == std::string::npos)
            break;
        const size_t gt = p.find('>', lt + 1);
        if (gt == std::string::npos) {
            // An unclosed tag is held for the next piece unless it has grown past longest_tag.
            if (!last && p.size() - lt <= longest_tag)
                keep = lt;
            break;
        }
        const std::string_view tag(p.data() + lt, gt + 1 - lt);
        i = gt + 1;
        if (const std::optional<bool> number = cell_holds_number(tag)) {
            // The flag carries across pieces, so the <v> after a cell's start tag knows whether
            // that cell holds a number.
            number_cell_ = *number;
            continue;
        }
        // Only a bare <v> in a number cell is rewritten; the values of shared-string and string
        // cells pass unchanged.
        if (tag != "<v>" || !number_cell_)
            continue;
        const size_t end = p.find('<', i);
        if (end == std::string::npos) {
            // The value may go on in the next piece: the tag waits with it.
            if (!last && p.size() - i <= longest_number)
                keep = lt;
            break;
        }
        const std::string_view value(p.data() + i, end - i);
        // A value longer than longest_number, or one already shortest, stays where it is and is
        // copied later with the text around it.
        if (value.size() <= longest_number)
            if (const std::optional<std::string_view> s = shortest(value, buffer); s && *s != value) {
                // Copies the output up to the value's start and then the shorter text; copied
                // jumps past the old value so that it is not written too.
                out.append(p, copied, i - copied);
                out.append(*s);
                copied = end;
            }
        i = end;
    }
    // Held bytes start at a '<' beyond every replaced value, so keep is never before copied.
    out.append(p, copied, keep - copied);
    pending_.erase(0, keep);
}

namespace {

// The ZIP record signatures, read little-endian: local header, central directory record, end of
// central directory, and ZIP64 end locator.
constexpr std::uint32_t local_signature = 0x04034b50, central_signature = 0x02014b50, end_signature = 0x06054b50,
                        zip64_locator_signature = 0x07064b50;
// Fixed lengths of those records, before their variable name, extra and comment fields.
constexpr qint64 local_size = 30, central_size = 46, end_size = 22;
// Sizes and offsets from here on need ZIP64 records.
constexpr qint64 zip32_limit = 0xFFFFFFFF;
// Every read, inflate, deflate and copy moves at most 65536 bytes at a time.
constexpr qint64 chunk = 1 << 16;

// ZIP fields are little-endian; each byte is widened through uint8_t, so a char above 127 brings
// no sign bits.
std::uint16_t u16(const char* p) { return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8); }
std::uint32_t u32(const char* p) { return std::uint32_t(u16(p)) | std::uint32_t(u16(p + 2)) << 16; }
void put32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char(v >> (8 * i) & 0xFF);
}

// Why the workbook was not written, in the program's words: the file is
// named by the box that says what was not done.
std::runtime_error cannot_write(const QString& /*path*/, const QString& why)
{
    return std::runtime_error(cause::sentence(why).toStdString());
}

QString cause_of(const QFileDevice& file)
{
    // The cause is built from the Qt error kind, errno and the file's name.
    return cause::of_file_error(file.error(), errno, file.fileName());
}

// A workbook this does not rewrite, left as the library wrote it.
struct NotRewritten {};

// The workbook the library saved, read where its directory points.
class SavedWorkbook {
public:
    SavedWorkbook(const QString& file, const QString& path) : file_(file), path_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            throw cannot_write(path_, cause_of(file_));
    }

    [[noreturn]] void damaged(const char* what) const
    {
        throw cannot_write(path_, QStringLiteral("the workbook the spreadsheet library saved is not whole (%1)").arg(QLatin1String(what)));
    }

    qint64 size() const { return file_.size(); }

    std::string read(qint64 at, qint64 n)
    {
        std::string bytes(size_t(n), '\0');
        // The range is checked against the file's size first, so a record that claims more bytes
        // than the file holds reports a damaged workbook.
        if (at < 0 || n < 0 || at + n > file_.size() || !file_.seek(at) || file_.read(bytes.data(), n) != n)
            damaged("it ends too soon");
        return bytes;
    }

    // Reads on from where the last read ended.
    void read_next(char* into, qint64 n)
    {
        // Reads from wherever the last seek or read left the position; a short read means the file
        // ended.
        if (file_.read(into, n) != n)
            damaged("it ends too soon");
    }

    void seek(qint64 at)
    {
        if (!file_.seek(at))
            damaged("it ends too soon");
    }

private:
    QFile file_;
    QString path_;
};

// The new workbook, in place of the chosen file only once whole.
class NewWorkbook {
public:
    // file_ opens pending_'s path, which is why pending_ is declared, and so built, before it.
    explicit NewWorkbook(const QString& path) : pending_(path), file_(pending_.path())
    {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail();
    }
    qint64 pos() const { return file_.pos(); }
    void put(const char* data, qint64 n)
    {
        if (file_.write(data, n) != n)
            fail();
    }
    void put(std::string_view bytes) { put(bytes.data(), qint64(bytes.size())); }
    void seek(qint64 at)
    {
        if (!file_.seek(at))
            fail();
    }
    void commit()
    {
        // Flush and close are both checked, because buffered bytes may fail to write only then;
        // pending_ is committed only after both succeed.
        if (!file_.flush())
            fail();
        file_.close();
        if (file_.error() != QFileDevice::NoError)
            fail();
        pending_.commit();
    }

private:
    [[noreturn]] void fail() const { throw cannot_write(pending_.target(), cause_of(file_)); }
    PendingFile pending_;
    QFile file_;
};

// One central directory entry: the fields the rewrite needs, read out, and its whole record kept
// for copying.
struct Entry {
    std::string central;  // its directory record, with name, extra field and comment
    std::string name;
    std::uint16_t flags = 0, method = 0;
    std::uint32_t crc = 0, packed = 0, size = 0, offset = 0;
};

// offset is where the central directory starts; every entry's data must end before it.
struct Directory {
    std::vector<Entry> entries;
    std::string end_record;  // with its comment
    qint64 offset = 0;
};

Directory read_directory(SavedWorkbook& in)
{
    const qint64 size = in.size();
    if (size < end_size)
        in.damaged("it has no end record");
    // The end record is 22 bytes plus a comment of at most 65535 bytes, so it lies within the
    // file's last 22 + 65535 bytes.
    const qint64 tail_size = std::min<qint64>(size, end_size + 0xFFFF);
    const std::string tail = in.read(size - tail_size, tail_size);
    // The end record is the last one whose comment runs to the file's end.
    std::optional<size_t> at;
    // Scans backwards from the last place a record fits. A signature counts only if its comment
    // length reaches exactly to the file's end, so a signature that appears inside a comment is
    // passed over.
    for (size_t i = tail.size() - size_t(end_size) + 1; i-- > 0 && !at;)
        if (u32(tail.data() + i) == end_signature && i + size_t(end_size) + u16(tail.data() + i + 20) == tail.size())
            at = i;
    if (!at)
        in.damaged("it has no end record");
    const char* e = tail.data() + *at;
    const qint64 end_at = size - tail_size + qint64(*at);
    const std::uint16_t on_disk = u16(e + 8), count = u16(e + 10);
    const std::uint32_t dir_size = u32(e + 12), dir_offset = u32(e + 16);
    // A field holding its ZIP64 marker value means the real number is stored elsewhere; such a
    // workbook is copied instead.
    if (count == 0xFFFF || on_disk == 0xFFFF || dir_size == zip32_limit || dir_offset == zip32_limit)
        throw NotRewritten();
    // A ZIP64 locator, 20 bytes long and placed right before the end record, also sends the
    // workbook to be copied.
    if (end_at >= 20 && u32(in.read(end_at - 20, 4).data()) == zip64_locator_signature)
        throw NotRewritten();
    // Both disk numbers must be 0, and the entries on this disk must be all of the entries.
    if (u16(e + 4) != 0 || u16(e + 6) != 0 || on_disk != count)
        in.damaged("it is split over disks");
    if (qint64(dir_offset) + dir_size > end_at)
        in.damaged("its directory runs past its end record");
    Directory dir;
    dir.end_record = tail.substr(*at);
    dir.offset = dir_offset;
    const std::string records = in.read(dir_offset, dir_size);
    size_t pos = 0;
    // Each record is 46 bytes plus the name, extra and comment lengths stored at offsets 28, 30
    // and 32.
    for (int n = 0; n < count; ++n) {
        const char* r = records.data() + pos;
        if (records.size() - pos < size_t(central_size) || u32(r) != central_signature)
            in.damaged("its directory is cut short");
        const size_t length = size_t(central_size) + u16(r + 28) + u16(r + 30) + u16(r + 32);
        if (records.size() - pos < length)
            in.damaged("its directory is cut short");
        Entry entry;
        entry.central = records.substr(pos, length);
        entry.name = records.substr(pos + size_t(central_size), u16(r + 28));
        entry.flags = u16(r + 8);
        entry.method = u16(r + 10);
        entry.crc = u32(r + 16);
        entry.packed = u32(r + 20);
        entry.size = u32(r + 24);
        entry.offset = u32(r + 42);
        if (entry.packed == zip32_limit || entry.size == zip32_limit || entry.offset == zip32_limit)
            throw NotRewritten();
        // Encrypted, or sizes after the data.
        if (entry.flags & (1 | 8))
            throw NotRewritten();
        // Only the fixed part of the local header can be counted here; its full length is known
        // once rewrite() reads that header.
        if (qint64(entry.offset) + local_size + entry.packed > dir_offset)
            in.damaged("an entry runs into the directory");
        dir.entries.push_back(std::move(entry));
        pos += length;
    }
    // The records must fill the directory exactly; leftover bytes mean the count and the size
    // disagree.
    if (pos != records.size())
        in.damaged("its directory does not add up");
    return dir;
}

// "xl/worksheets/sheet1.xml" matches; a name with a further '/' after the prefix, or one not
// ending in ".xml", does not.
bool is_sheet(const std::string& name)
{
    constexpr std::string_view folder = "xl/worksheets/sheet";
    return name.starts_with(folder) && name.ends_with(".xml") && name.find('/', folder.size()) == std::string::npos;
}

struct Inflater {
    z_stream s{};
    explicit Inflater(const QString& path)
    {
        // Negative window bits mean raw deflate data, as ZIP stores it, with no zlib header or
        // checksum.
        if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
            throw cannot_write(path, QStringLiteral("the computer ran out of memory"));
    }
    ~Inflater() { inflateEnd(&s); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

struct Deflater {
    z_stream s{};
    // Level 5, not the library's 6: on a report's sheet it writes within 1%
    // of the size a quarter faster, and this is a second compression of the
    // whole sheet.
    explicit Deflater(const QString& path)
    {
        // Raw deflate to match the inflater; memory level 8 and the default strategy are zlib's
        // own defaults.
        if (deflateInit2(&s, 5, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw cannot_write(path, QStringLiteral("the computer ran out of memory"));
    }
    ~Deflater() { deflateEnd(&s); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
};

// What a sheet became.
struct Written {
    std::uint32_t crc = 0;
    qint64 packed = 0, size = 0;
};

// The data of a sheet entry read, its numbers rewritten, and written
// compressed as it was (deflated or stored).
Written rewrite_sheet(SavedWorkbook& in, const Entry& entry, qint64 data_at, NewWorkbook& out, const QString& path)
{
    // Method 0 is stored: the bytes pass through with no inflater or deflater.
    const bool deflated = entry.method == Z_DEFLATED;
    std::optional<Inflater> inflater;
    std::optional<Deflater> deflater;
    if (deflated) {
        inflater.emplace(path);
        deflater.emplace(path);
    }
    std::vector<char> packed_in(chunk), plain_in(chunk), packed_out(chunk);
    // Two CRCs: one over the bytes read, checked against the directory, and one over the rewritten
    // bytes, which becomes the new entry's.
    uLong read_crc = crc32(0, nullptr, 0);
    qint64 read_size = 0;
    Written written;
    uLong written_crc = crc32(0, nullptr, 0);
    ShortestNumberText text;
    std::string plain;
    plain.reserve(size_t(2 * chunk));

    // Output is drained a chunk at a time until deflate leaves room in the buffer, its sign that
    // it has nothing more for now; with Z_FINISH this also writes the end of the stream.
    const auto send = [&](bool last) {
        written_crc = crc32(written_crc, reinterpret_cast<const Bytef*>(plain.data()), uInt(plain.size()));
        written.size += qint64(plain.size());
        if (!deflated) {
            out.put(plain);
            written.packed += qint64(plain.size());
        } else {
            z_stream& z = deflater->s;
            z.next_in = reinterpret_cast<Bytef*>(plain.data());
            z.avail_in = uInt(plain.size());
            do {
                z.next_out = reinterpret_cast<Bytef*>(packed_out.data());
                z.avail_out = uInt(chunk);
                if (deflate(&z, last ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR)
                    throw cannot_write(path, QStringLiteral("the workbook could not be compressed"));
                const qint64 n = chunk - qint64(z.avail_out);
                out.put(packed_out.data(), n);
                written.packed += n;
            } while (z.avail_out == 0);
        }
        plain.clear();
    };
    // Plain text collects until it reaches a chunk before it is compressed, so deflate works on
    // large inputs.
    const auto take = [&](const char* data, qint64 n) {
        read_crc = crc32(read_crc, reinterpret_cast<const Bytef*>(data), uInt(n));
        read_size += n;
        text.feed(std::string_view(data, size_t(n)), plain);
        if (qint64(plain.size()) >= chunk)
            send(false);
    };

    in.seek(data_at);
    // A stored entry has no stream end to find, so it counts as ended from the start.
    bool ended = !deflated;
    for (qint64 left = entry.packed; left > 0;) {
        const qint64 n = std::min(left, chunk);
        in.read_next(packed_in.data(), n);
        left -= n;
        if (!deflated) {
            take(packed_in.data(), n);
            continue;
        }
        if (ended)
            in.damaged("a sheet has data past its end");
        z_stream& z = inflater->s;
        z.next_in = reinterpret_cast<Bytef*>(packed_in.data());
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(plain_in.data());
            z.avail_out = uInt(chunk);
            // Z_BUF_ERROR only means no progress on this call, for instance after the last call
            // filled the output exactly.
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR)
                in.damaged("a sheet does not inflate");
            take(plain_in.data(), chunk - qint64(z.avail_out));
            if (r == Z_STREAM_END) {
                ended = true;
                // Bytes after the stream's end, whether in this chunk or still unread, mean the
                // entry's size is wrong.
                if (z.avail_in != 0 || left != 0)
                    in.damaged("a sheet has data past its end");
                break;
            }
        } while (z.avail_out == 0);
    }
    if (!ended)
        in.damaged("a sheet is cut short");
    // A mismatch throws before the new file is committed, so the chosen file is not replaced.
    if (read_size != entry.size || read_crc != entry.crc)
        in.damaged("a sheet does not match its checksum");
    // finish passes out whatever was held back, and the last send ends the deflate stream even
    // when plain is empty.
    text.finish(plain);
    send(true);
    written.crc = std::uint32_t(written_crc);
    return written;
}

// Writes the workbook again entry by entry; throws NotRewritten where the
// new one would need ZIP64 records.
void rewrite(SavedWorkbook& in, NewWorkbook& out, const QString& path)
{
    const Directory dir = read_directory(in);
    std::string records;
    for (const Entry& entry : dir.entries) {
        // The local header's name and extra lengths are read from the header itself, since they
        // may differ from the directory record's.
        const std::string local = in.read(entry.offset, local_size);
        if (u32(local.data()) != local_signature)
            in.damaged("an entry has no header");
        // Up to here only the directory's flags were checked; the local header's must pass too.
        if (u16(local.data() + 6) & (1 | 8))
            throw NotRewritten();
        const qint64 header_size = local_size + u16(local.data() + 26) + u16(local.data() + 28);
        const qint64 data_at = qint64(entry.offset) + header_size;
        if (data_at + entry.packed > dir.offset)
            in.damaged("an entry runs into the directory");
        std::string header = in.read(entry.offset, header_size);
        std::string central = entry.central;
        const qint64 at = out.pos();
        if (at >= zip32_limit)
            throw NotRewritten();
        // The directory record gets the entry's new offset, which shifts whenever an earlier sheet
        // has shrunk or grown.
        put32(central.data() + 42, std::uint32_t(at));
        if (is_sheet(entry.name) && (entry.method == Z_DEFLATED || entry.method == 0)) {
            // The header goes out with its old CRC and sizes and is patched once the sheet is
            // written, since only then are they known.
            out.put(header);
            const Written w = rewrite_sheet(in, entry, data_at, out, path);
            if (w.packed >= zip32_limit || w.size >= zip32_limit)
                throw NotRewritten();
            // The header's checksum and sizes, now that they are known.
            for (char* fields : {header.data() + 14, central.data() + 16}) {
                put32(fields, w.crc);
                put32(fields + 4, std::uint32_t(w.packed));
                put32(fields + 8, std::uint32_t(w.size));
            }
            // Only the fixed 30 bytes are written again, since the name and extra do not change;
            // the position then returns to the end for the next entry.
            const qint64 end = out.pos();
            out.seek(at);
            out.put(header.data(), local_size);
            out.seek(end);
        } else {
            // Other entries, and sheets whose method is neither stored nor deflated, are copied
            // with their header as they were.
            out.put(header);
            in.seek(data_at);
            std::vector<char> bytes(chunk);
            for (qint64 left = entry.packed; left > 0;) {
                const qint64 n = std::min(left, chunk);
                in.read_next(bytes.data(), n);
                out.put(bytes.data(), n);
                left -= n;
            }
        }
        records += central;
    }
    const qint64 dir_at = out.pos();
    // The whole new file, directory included, must stay below the 32-bit limit.
    if (dir_at + qint64(records.size()) >= zip32_limit)
        throw NotRewritten();
    std::string end = dir.end_record;
    // The end record keeps its counts and comment; only the directory's size and offset change.
    put32(end.data() + 12, std::uint32_t(records.size()));
    put32(end.data() + 16, std::uint32_t(dir_at));
    out.put(records);
    out.put(end);
}

}

void SheetNumberRewriter::write(const QString& workbook, const QString& path)
{
    // The source is opened first, so if it cannot be opened the call throws before any output is
    // made.
    SavedWorkbook in(workbook, path);
    try {
        // When NotRewritten escapes, this output is dropped uncommitted and a second one is opened
        // for the same path; other errors propagate to the caller.
        NewWorkbook out(path);
        rewrite(in, out, path);
        out.commit();
        return;
    } catch (const NotRewritten&) {
    }
    // Copied as the library wrote it.
    NewWorkbook out(path);
    // Starts again from the beginning, since the abandoned rewrite left the read position
    // anywhere.
    in.seek(0);
    std::vector<char> bytes(chunk);
    for (qint64 left = in.size(); left > 0;) {
        const qint64 n = std::min(left, chunk);
        in.read_next(bytes.data(), n);
        out.put(bytes.data(), n);
        left -= n;
    }
    out.commit();
}

}
