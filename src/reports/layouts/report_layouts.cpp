#include "reports/layouts/report_layouts.h"

#include "reports/layouts/document_layouts.h"
#include "reports/layouts/letter_print.h"
#include "reports/layouts/list_layouts.h"
#include "reports/layouts/sales_layouts.h"
#include "reports/layouts/top100_layouts.h"

#include "ebayapi/code_tables.h"
#include "reports/report_catalogue.h"

#include <set>

namespace gavelry::reports {

namespace {

QVariant field_or_null(const db::Record& row, const QString& name)
{
    const int at = row.is_empty() ? -1 : row.fields()->index_of(name);
    return at < 0 ? QVariant() : row.value_at(at);
}

// Every layout knows the currencies of each line it prints: an amount shows
// its row's currency in the user's number form, a total over rows of one
// currency that currency, and over several it says so. A row whose currency
// the book does not know keeps the user's regional form on its own line,
// counts as one currency more in a total, and a total of such rows alone
// shows no sign.

std::set<QString> currencies_of_row(const db::Record& row)
{
    std::vector<std::array<QVariant, 3>> sites;
    if (!row.is_empty() && row.fields()->index_of(summed_sites_field()) >= 0)
        sites = summed_sites(field_or_null(row, summed_sites_field()));
    else
        sites.push_back({field_or_null(row, QStringLiteral("siteid")), field_or_null(row, QStringLiteral("Bulk_list_siteid")),
                         field_or_null(row, QStringLiteral("currency"))});
    // A row of no known currency is one of its own (the empty code).
    std::set<QString> currencies;
    for (const auto& [site, listed, currency] : sites)
        currencies.insert(ebayapi::row_currency(site, listed, currency));
    return currencies;
}

class CurrencyAware {
public:
    explicit CurrencyAware(LayoutRegistry& registry) : registry_(registry) {}
    void add(const QString& name, LayoutFactory make)
    {
        registry_.add(name, [make = std::move(make)] {
            std::unique_ptr<report::Report> r = make();
            r->currencies_of_row = &currencies_of_row;
            r->amounts_in_row_currency = true;
            return r;
        });
    }

private:
    LayoutRegistry& registry_;
};

}

void register_report_layouts(LayoutRegistry& layouts, std::function<QDateTime()> now)
{
    CurrencyAware registry(layouts);
    registry.add(QStringLiteral("sale2datesfull"), &make_sale2datesfull);
    registry.add(QStringLiteral("auction_detail"), &make_auction_detail);
    registry.add(QStringLiteral("invoice"), [now] { return make_invoice(now().date()); });
    registry.add(QStringLiteral("maillabelreport"), &make_maillabelreport);
    registry.add(QStringLiteral("envelopereport"), &make_envelopereport);
    registry.add(QStringLiteral("profit100"), &make_profit100);
    registry.add(QStringLiteral("profit100combined"), &make_profit100combined);
    registry.add(QStringLiteral("contactsummary_1"), [now] { return make_contactsummary(false, now()); });
    registry.add(QStringLiteral("contactsummary_2"), [now] { return make_contactsummary(true, now()); });
    registry.add(QStringLiteral("days_ended"), [now] { return make_days_list(DaysList::DaysEnded, now()); });
    registry.add(QStringLiteral("feedback"), [now] { return make_days_list(DaysList::Feedback, now()); });
    registry.add(QStringLiteral("feedback_bidder"), [now] { return make_days_list(DaysList::FeedbackBidder, now()); });
    registry.add(QStringLiteral("purch2datesfull"), [] { return make_purchases(false); });
    registry.add(QStringLiteral("purch2datessum"), [] { return make_purchases(true); });
    registry.add(QStringLiteral("emailreport"), &make_emailreport);
}

}
