/*
 * Gives the import tests helpers over the fixture's book and its fake server: seeding transactions
 * the server will return, writing rows of the seller table straight into the book and reading them
 * back, listing the calls the server received, and reading settings for "alice". views is a
 * member, so it is built before the constructor body runs; that is what lets the body call
 * auction_filter.
 */
#pragma once

#include "ebayapi/ebay_fixture.h"
#include "support/fake_ebay/fake_ebay_transactions.h"
#include "views/auction_views.h"

#include <QStringList>

namespace gavelry::test {

// The eBay fixture with the seller view of "alice" on eBay over its book, and
// eBay's clock fixed an hour before the book's.
class ImportTest : public EbayFixture {
public:
    explicit ImportTest(TempBook::File file = TempBook::File::writable) : EbayFixture(file)
    {
        ctx().selection.site = QStringLiteral("eBay");
        ctx().selection.status = QStringLiteral("All Auctions");
        // A fixed locale keeps text formatted by the code the same on every machine.
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        views.auction_filter();
        production.edit([](fake_ebay::State& s) { s.official_time = "2026-12-12T11:00:00.000Z"; });
    }

    void add_transactions(const std::vector<fake_ebay::TransactionSpec>& specs)
    {
        // All specs are added in one edit, in the order given.
        production.edit([&](fake_ebay::State& s) {
            for (const auto& spec : specs)
                s.transactions.push_back(fake_ebay::stored_transaction(fake_ebay::transaction_xml(spec)));
        });
    }

    // A row written straight into the book; returns its rowid.
    qint64 add_row(const QString& fields, const QVariantList& values)
    {
        // One "?" per value, so the values are bound as parameters; fields must name as many
        // columns, in the same order.
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        book.db().execute(QStringLiteral("INSERT INTO seller (") + fields + QStringLiteral(") VALUES (") +
                              marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                          values);
        // last_insert_rowid gives the rowid of this connection's most recent insert, so it has to
        // follow the execute on the same db.
        return book.db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }

    std::vector<db::Record> rows(const QString& where = QStringLiteral("username = 'alice'"))
    {
        // where is pasted into the SQL as it stands; by default it picks alice's rows, and
        // ordering by rowid gives them in the order they were inserted.
        return book.db().rows(QStringLiteral("SELECT rowid, * FROM seller WHERE ") + where + QStringLiteral(" ORDER BY rowid"));
    }
    db::Record row_of(qint64 rowid)
    {
        const auto found = book.db().rows(QStringLiteral("SELECT rowid, * FROM seller WHERE rowid = ?"), {rowid});
        // An empty Record when no row has that rowid.
        return found.empty() ? db::Record() : found.front();
    }

    // The requests of this call, in order.
    std::vector<fake_ebay::RecordedRequest> sent(const char* call) { return production.requests_for(call); }
    QStringList calls_sent()
    {
        // The call name of every request, in the order the server received them.
        QStringList names;
        for (const auto& r : production.requests())
            names << QString::fromStdString(r.call_name);
        return names;
    }

    QString setting(const core::SettingKey& key)
    {
        // "<absent>" lets a test tell a setting never written from one written empty.
        return book.settings.contains(key, QStringLiteral("alice")) ? book.settings.get(key, QStringLiteral("alice"))
                                                                    : QStringLiteral("<absent>");
    }

    views::AuctionViews views{ctx()};
};

}
