#include "platform/db/language_order.h"

#include <sqlite3.h>

#include <QCollator>
#include <QStringDecoder>
#include <cstring>
#include <memory>
#include <vector>

namespace gavelry::db {

namespace {

// One connection's comparer. A connection runs one statement at a time on
// one thread, so its buffers are its own.
class LanguageOrder {
public:
    explicit LanguageOrder(const QLocale& locale) : collator_(locale)
    {
        collator_.setCaseSensitivity(Qt::CaseInsensitive);
        // The collator is made ready here, not in the middle of a sort.
        collator_.compare(QStringView(u"a"), QStringView(u"b"));
    }

    int compare(const char* a, int a_size, const char* b, int b_size)
    {
        // The same bytes are the same text in every language.
        if (a_size == b_size && std::memcmp(a, b, size_t(a_size)) == 0)
            return 0;
        return collator_.compare(utf16(a, a_size, a_buffer_), utf16(b, b_size, b_buffer_));
    }

private:
    // SQLite hands the stored UTF-8; the collator reads UTF-16. The buffer
    // is kept between comparisons, so a sort allocates nothing per row.
    QStringView utf16(const char* bytes, int size, std::vector<QChar>& buffer)
    {
        if (buffer.size() < size_t(size))
            buffer.resize(size_t(size) + 64);
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QChar* end = decoder.appendToBuffer(buffer.data(), QByteArrayView(bytes, size));
        return QStringView(buffer.data(), end - buffer.data());
    }

    QCollator collator_;
    std::vector<QChar> a_buffer_;
    std::vector<QChar> b_buffer_;
};

int compare(void* order, int a_size, const void* a, int b_size, const void* b)
{
    return static_cast<LanguageOrder*>(order)->compare(static_cast<const char*>(a), a_size, static_cast<const char*>(b), b_size);
}

void destroy(void* order)
{
    delete static_cast<LanguageOrder*>(order);
}

}

void add_language_order(sqlite3* db, const QLocale& locale)
{
    // The system locale stands for the desktop's settings: its collation is
    // the one LC_COLLATE names.
    auto order = std::make_unique<LanguageOrder>(locale.collation());
    // SQLite owns it once the order is added (and not when adding fails).
    if (sqlite3_create_collation_v2(db, language_collation, SQLITE_UTF8, order.get(), compare, destroy) == SQLITE_OK)
        order.release();
}

QString in_language_order(const QString& expression)
{
    return expression + QStringLiteral(" COLLATE ") + QLatin1String(language_collation);
}

}
