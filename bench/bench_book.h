#pragma once

// The large seller book the benchmarks share: 200,000 rows over five
// accounts, in every status, ends spread over a year.
#include "bench_floor.h"
#include "core/schema.h"
#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace gavelry::bench {

inline constexpr int book_rows = 200000;
inline constexpr int book_accounts = 5;

inline void fill_seller_rows(db::Database& db, int rows = book_rows, int accounts = book_accounts)
{
    db::Transaction tx(db);
    auto st = db.prepare("INSERT INTO seller (item, Title, username, site, Completed, Trans_comp, pending, template, Price,"
                         " start, \"End\", transactionid) VALUES (?, ?, ?, 'eBay', ?, ?, ?, ?, ?, ?, ?, 0)");
    for (int i = 0; i < rows; ++i) {
        const int kind = (i / accounts) % 10; // 0-3 running, 4-6 ended, 7-8 complete, 9 unsubmitted
        const QString end = QStringLiteral("2026-%1-%2 %3:00:00")
                                .arg(1 + i % 12, 2, 10, QChar('0'))
                                .arg(1 + (i / 12) % 28, 2, 10, QChar('0'))
                                .arg(i % 24, 2, 10, QChar('0'));
        st.execute({QString::number(100000000000LL + i), QStringLiteral("Lot %1 of assorted things").arg(i),
                    QStringLiteral("user%1").arg(i % accounts), kind >= 4 && kind <= 8 ? 1 : 0, kind >= 7 && kind <= 8 ? 1 : 0,
                    kind == 9 ? 1 : 0, kind == 9 && (i / accounts / 10) % 2 == 0 ? 1 : 0, qint64(i % 1000) * 10000 + 9900, end, end});
    }
    tx.commit();
}

// An account whose templates and unsubmitted listings all ended before any
// of its other rows (drafts saved last year, current listings this year), as
// many rows as each other account has: 1 in 20 a template, 1 in 40 more
// unsubmitted (10,000 and 15,000 in all of a 1,000,000-row book). A page of those views in End order meets every other row of
// the account before them, unless an index of their own holds them.
inline const QString early_drafts_account = QStringLiteral("drafts");

inline void add_early_drafts_account(db::Database& db, int rows = book_rows / book_accounts)
{
    db::Transaction tx(db);
    auto st = db.prepare("INSERT INTO seller (item, Title, username, site, Completed, Trans_comp, pending, template, Price,"
                         " start, \"End\", transactionid) VALUES (?, ?, ?, 'eBay', ?, ?, ?, ?, ?, ?, ?, 0)");
    const int templates = rows / 20;
    const int drafts = templates + rows / 40;
    for (int i = 0; i < rows; ++i) {
        const bool draft = i < drafts;
        const int kind = i % 10; // 0-3 running, 4-6 ended, 7-9 complete
        const QString end = QStringLiteral("%1-%2-%3 %4:00:00")
                                .arg(draft ? 2025 : 2026)
                                .arg(1 + i % 12, 2, 10, QChar('0'))
                                .arg(1 + (i / 12) % 28, 2, 10, QChar('0'))
                                .arg(i % 24, 2, 10, QChar('0'));
        st.execute({QString::number(200000000000LL + i), QStringLiteral("Draft %1 of brass lamps and garden tools").arg(i),
                    early_drafts_account, !draft && kind >= 4 ? 1 : 0, !draft && kind >= 7 ? 1 : 0, draft ? 1 : 0,
                    i < templates ? 1 : 0, qint64(i % 1000) * 10000 + 9900, end, end});
    }
    tx.commit();
}

// Sale rows beside their listing rows: one listing in `every`, over every
// account, sold twice (ended, the sale in progress), as multi-quantity
// listings leave them.
inline void add_sale_rows(db::Database& db, int every = 20)
{
    db.execute(QStringLiteral(
                   "INSERT INTO seller (item, Title, username, site, Completed, Trans_comp, pending, template, Price, start, \"End\", "
                   "transactionid, email) SELECT item, Title, username, site, 1, 0, 0, 0, Price, start, \"End\", seller.rowid * 10 + sale.n, "
                   "'buyer' || sale.n || '@example.com' FROM seller, (SELECT 1 AS n UNION ALL SELECT 2) AS sale "
                   "WHERE transactionid = 0 AND ((seller.rowid - 1) / %1) % %2 = 0")
                   .arg(book_accounts)
                   .arg(every));
}

// A filled book kept between runs: with GAVELRY_BENCH_BOOK_CACHE naming a
// folder, the first run keeps the book `fill` made at `path` there (by its
// name, row count and layout version) and later runs copy it instead of
// filling again, which takes minutes at a million rows. `fill` leaves the
// book closed, its journal written back. Empty the folder after changing a fill.
template <class Fill>
void cached_book(const QString& path, const QString& name, Fill&& fill)
{
    const QString folder = qEnvironmentVariable("GAVELRY_BENCH_BOOK_CACHE");
    const QString kept = folder.isEmpty() ? QString()
                                          : QDir(folder).filePath(QStringLiteral("%1-%2-v%3.mdb")
                                                                      .arg(name)
                                                                      .arg(rows_setting(book_rows))
                                                                      .arg(core::schema_version));
    if (!kept.isEmpty() && QFile::exists(kept) && QFile::copy(kept, path))
        return;
    fill(path);
    if (kept.isEmpty() || !QDir().mkpath(folder))
        return;
    // Whole or not at all, so a run stopped midway leaves no half book.
    const QString part = kept + QStringLiteral(".part");
    QFile::remove(part);
    if (QFile::copy(path, part))
        QFile::rename(part, kept);
}

// The views benchmark's book, kept in the cache: every account's rows, sale
// rows beside their listings and the account of early drafts.
inline void views_book(const QString& path)
{
    cached_book(path, QStringLiteral("views"), [](const QString& path) {
        auto db = db::Database::create(path, QString::fromUtf8(core::schema_sql()), core::schema_version);
        const int rows = rows_setting(book_rows);
        fill_seller_rows(db, rows);
        add_sale_rows(db);
        add_early_drafts_account(db, rows / book_accounts);
        db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    });
}

}
