#pragma once

#include "sellerimport/import_fixture.h"
#include "support/fake_ebay/fake_ebay_responders.h"

#include <QStringList>

namespace gavelry::test {

// The seller view of "harbourlane" on eBay over its book, against the fake
// eBay (its clock at 11:00 GMT), with the book's clock at 2026-12-12 12:00.
class FeeImportTest : public ImportTest {
public:
    FeeImportTest()
    {
        book.db().execute(QStringLiteral("INSERT INTO setup (Userid, countrylocation) VALUES ('harbourlane', 0)"));
        credentials.tokens[userid] = QString::fromStdString(token);
        ctx().selection.userid = userid;
        ctx().selection.status = QStringLiteral("Auctions in Progress");
        ctx().views = &views;
        views.auction_filter();
    }

    // A money field as text ("0.35", "-0.20"), "<null>" when Null.
    QString money(qint64 rowid, const char* field)
    {
        const QVariant v = row_of(rowid).value(QString::fromLatin1(field));
        return v.isNull() ? QStringLiteral("<null>") : core::Money::from_db(v).to_plain();
    }

    using ImportTest::sent;
    std::vector<fake_ebay::RecordedRequest> sent() { return sent("GetAccount"); }
    QStringList pages_asked()
    {
        QStringList pages;
        for (const auto& r : sent())
            pages << QString::fromStdString(r.body_value("//PageNumber"));
        return pages;
    }

    QString modtime()
    {
        return book.settings.contains(core::setting::account_modtime, userid)
                   ? book.settings.get(core::setting::account_modtime, userid)
                   : QStringLiteral("<absent>");
    }
    // The Total shown is the one of the rows the view shows now, not the
    // one of the view before the run.
    void expect_total_of_the_view_shown()
    {
        const QString shown_total = book.status_bar.total();
        EXPECT_NE(shown_total, QStringLiteral("stale"));
        views.sum_grid();
        EXPECT_EQ(shown_total, book.status_bar.total());
    }

    QVariant hour_difference() { return book.db().scalar(QStringLiteral("SELECT Ebay_hour_difference FROM Misc")); }

    // Each legacy statement page answers with its own eBay time.
    void ebay_time_per_page(std::vector<std::string> times)
    {
        const fake_ebay::Responder built_in = fake_ebay::built_in_responders().at("GetAccount");
        production.set_responder("GetAccount", [built_in, times](const fake_ebay::Call& call, fake_ebay::State& state) {
            fake_ebay::Call timed = call;
            const std::string page = call.value("PageNumber");
            const size_t n = page.empty() ? 1 : size_t(std::stoul(page));
            if (n >= 1 && n <= times.size())
                timed.timestamp = times[n - 1];
            return built_in(timed, state);
        });
    }

    static std::string entry(const char* number, const char* item, const char* type, const char* debit,
                             const char* credit = "0.00")
    {
        return std::string("<Entry><Date>2026-12-11 10:00:00</Date><Number>") + number + "</Number><ItemNumber>" + item +
               "</ItemNumber><Type>" + type + "</Type><Memo>fee</Memo><Debit>" + debit + "</Debit><Credit>" + credit +
               "</Credit><Balance>1.00</Balance></Entry>";
    }

    const QString userid = QStringLiteral("harbourlane");
};

}
