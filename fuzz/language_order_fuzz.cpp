// The text order of the desktop's language over whatever bytes a book holds
// (another program's text, broken UTF-8): three texts, split at zero bytes,
// compared in five languages. A sort needs an order that never contradicts
// itself: a text equals itself, a < b exactly when b > a, and a <= b <= c
// gives a <= c.
#include "fuzz_support.h"
#include "platform/db/language_order.h"

#include <QLocale>
#include <array>
#include <sqlite3.h>

using namespace gavelry;

namespace {

// -1, 0 or 1 for a against b, as SQLite's sort asks the collation.
int compared(sqlite3_stmt* st, const QByteArray& a, const QByteArray& b)
{
    sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_ROW)
        fuzz::fail("the comparison gave no row");
    const int out = sqlite3_column_int(st, 0);
    sqlite3_reset(st);
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::array<const char*, 5> locales = {"en_GB", "de_DE", "fr_FR", "sv_SE", "cs_CZ"};
    struct Connection {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
    };
    static const std::array<Connection, 5> connections = [] {
        std::array<Connection, 5> out;
        for (size_t i = 0; i < locales.size(); ++i) {
            sqlite3_open(":memory:", &out[i].db);
            db::add_language_order(out[i].db, QLocale(QString::fromLatin1(locales[i])));
            const char* sql = "SELECT CASE WHEN ?1 COLLATE user_language < ?2 THEN -1 WHEN ?1 COLLATE user_language > ?2 THEN 1 ELSE 0 END";
            sqlite3_prepare_v2(out[i].db, sql, -1, &out[i].st, nullptr);
        }
        return out;
    }();
    const QList<QByteArray> parts = fuzz::bytes_of(data, size).split('\0');
    const QByteArray a = parts.value(0), b = parts.value(1), c = parts.value(2);
    for (const Connection& connection : connections) {
        if (compared(connection.st, a, a) != 0)
            fuzz::fail("a text is not equal to itself");
        const int ab = compared(connection.st, a, b), bc = compared(connection.st, b, c), ac = compared(connection.st, a, c);
        if (compared(connection.st, b, a) != -ab)
            fuzz::fail("a < b does not give b > a");
        if (ab <= 0 && bc <= 0 && ac > 0)
            fuzz::fail("a <= b <= c but a > c");
        if (ab >= 0 && bc >= 0 && ac < 0)
            fuzz::fail("a >= b >= c but a < c");
    }
    return 0;
}
