/*
 * Applies the import period dialog's choice to the AppContext. It sets import_by_end_date, writes
 * from_date_string as the listing import's window start and clears import_cancelled; cancel sets
 * import_cancelled instead. Periods count back from eBay's clock, taken from the injected function
 * or else from the last measured time.
 */
#include "sellerimport/import_period.h"

#include "core/app_context.h"
#include "core/setting_values.h"
#include "ebayapi/ebay_clock.h"

#include <array>

namespace gavelry::sellerimport {

namespace {

struct Period {
    const char* text;
    int days;  // 0: since the last update
};

constexpr std::array<Period, 7> period_table = {{
    {"Since Last Update", 0},
    {"Last Day", 1},
    {"Last 2 Days", 2},
    {"Last 7 Days", 7},
    {"Last 14 Days", 14},
    {"Last 21 Days", 21},
    {"Last 30 Days", 30},
}};

// A first run, or a stored start that is no date, goes back 28 days rather
// than asking eBay from a zero date.
constexpr int first_run_days = 28;

}

QStringList ImportPeriod::periods()
{
    QStringList list;
    // Filtering by days keeps "Last 21 Days" in period_table, where import_now can still match it,
    // while the list leaves it out.
    for (const Period& p : period_table)
        if (p.days != 21)
            list << QString::fromLatin1(p.text);
    return list;
}

void ImportPeriod::import_now(ImportFrom option, const QString& period_text)
{
    const bool by_end = option == ImportFrom::Ending;
    ctx_.import_by_end_date = by_end;
    // The end-time or start-time setting is chosen to match the option, so each option keeps its
    // own saved start.
    const core::SettingKey& key = by_end ? core::setting::sellerlist_endtime : core::setting::sellerlist_starttime;
    const QString& userid = ctx_.selection.userid;

    for (const Period& p : period_table) {
        if (period_text != QLatin1String(p.text))
            continue;
        const QDateTime now = ebay_now();
        if (p.days == 0) {
            // Since Last Update reads the stored value for this user and saves nothing. With none
            // stored, the window begins 28 days before now.
            const auto stored = ctx_.settings.get_date_time(key, now, ctx_.locale, userid);
            ctx_.from_date_string = core::setting_date_time_text(stored ? *stored : now.addDays(-first_run_days));
        } else {
            const QDateTime start = now.addDays(-p.days);
            ctx_.from_date_string = core::setting_date_time_text(start);
            // A fixed period saves its start. For example, "Last 7 Days" run at noon stores noon
            // seven days back, which a later Since Last Update then reads.
            ctx_.settings.set_date_time(key, start, userid);
        }
        break;
    }
    // This is cleared even when the text matched no period.
    ctx_.import_cancelled = false;
}

QDateTime ImportPeriod::ebay_now() const
{
    return ebay_now_ ? ebay_now_() : ebayapi::ebay_now_as_known(ctx_);
}

void ImportPeriod::cancel()
{
    ctx_.import_cancelled = true;
}

}
