#include "platform/db/language_order.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <cstring>
#include <memory>

namespace gavelry::db {

namespace {

// ICU's collator for the locale (the one Qt's QCollator opens), case
// ignored. ICU compares the stored UTF-8 as it is: no copy per comparison,
// and its own fast path for Latin text, which follows the locale's
// tailoring. Ill-formed UTF-8 reads as U+FFFD, the same every time.
struct Collator {
    UCollator* ucol = nullptr;
    ~Collator() { ucol_close(ucol); }
};

std::unique_ptr<Collator> collator_for(const QLocale& locale)
{
    // The C locale has no language: Unicode's own order (ICU's root).
    const QByteArray name = locale.language() == QLocale::C ? QByteArray() : locale.bcp47Name().toLatin1().replace('-', '_');
    UErrorCode status = U_ZERO_ERROR;
    auto out = std::make_unique<Collator>();
    out->ucol = ucol_open(name.constData(), &status);
    if (U_FAILURE(status) || !out->ucol)
        return nullptr;
    // Case is a tertiary difference: the secondary strength ignores it and keeps accents apart.
    ucol_setAttribute(out->ucol, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(out->ucol, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(out->ucol, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return U_FAILURE(status) ? nullptr : std::move(out);
}

int compare(void* collator, int a_size, const void* a, int b_size, const void* b)
{
    // The same bytes are the same text in every language.
    if (a_size == b_size && std::memcmp(a, b, size_t(a_size)) == 0)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(static_cast<Collator*>(collator)->ucol, static_cast<const char*>(a), a_size,
                            static_cast<const char*>(b), b_size, &status);
}

void destroy(void* collator)
{
    delete static_cast<Collator*>(collator);
}

}

void add_language_order(sqlite3* db, const QLocale& locale)
{
    // The system locale stands for the desktop's settings: its collation is
    // the one LC_COLLATE names.
    std::unique_ptr<Collator> collator = collator_for(locale.collation());
    if (!collator)
        collator = collator_for(QLocale::c());
    if (!collator)
        return;
    // A connection runs one statement at a time, so the collator is its own.
    // SQLite owns it once the order is added (and not when adding fails).
    if (sqlite3_create_collation_v2(db, language_collation, SQLITE_UTF8, collator.get(), compare, destroy) == SQLITE_OK)
        collator.release();
}

QString in_language_order(const QString& expression)
{
    return expression + QStringLiteral(" COLLATE ") + QLatin1String(language_collation);
}

}
