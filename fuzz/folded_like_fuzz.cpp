// The free filter's "like" with every letter's case folded, over whatever
// bytes a book holds and a user types (broken UTF-8 too): a pattern and a
// text, split at the first zero byte. A text always finds itself, and plain
// ASCII text is matched as the same text with a letter from outside ASCII
// after it would be.
#include "fuzz_support.h"
#include "platform/db/folded_like.h"

#include <QList>
#include <sqlite3.h>

using namespace gavelry;

namespace {

int matched(sqlite3_stmt* st, const QByteArray& pattern, const QByteArray& text)
{
    sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, text.constData(), int(text.size()), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_ROW)
        fuzz::fail("the match gave no row");
    const int out = sqlite3_column_int(st, 0);
    sqlite3_reset(st);
    return out;
}

// The text as a pattern that matches it anywhere, its wildcards made plain.
QByteArray anywhere(const QByteArray& text)
{
    QByteArray out = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '%';
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static sqlite3_stmt* const st = [] {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        db::add_folded_like(db);
        sqlite3_stmt* out = nullptr;
        sqlite3_prepare_v2(db, "SELECT folded_like(?1, ?2)", -1, &out, nullptr);
        return out;
    }();
    const QByteArray input = fuzz::bytes_of(data, size);
    const qsizetype zero = input.indexOf('\0');
    const QByteArray pattern = zero < 0 ? input : input.left(zero);
    const QByteArray text = zero < 0 ? QByteArray() : input.mid(zero + 1).split('\0').value(0);
    if (matched(st, anywhere(text), text) != 1)
        fuzz::fail("a text does not find itself");
    const int once = matched(st, pattern, text);
    if (!pattern.endsWith('\\') && matched(st, pattern + "\xC3\xA9", text + "\xC3\x89") != once)
        fuzz::fail("a letter from outside ASCII after both changed the match");
    return 0;
}
