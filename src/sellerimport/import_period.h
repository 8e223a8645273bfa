#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::sellerimport {

// The two option buttons of import_days_frm, by their element numbers.
enum class ImportFrom { Starting = 0, Ending = 1 };

// What the import period dialog does with the user's choice: the listing
// import's window start (from_date_string), whether it selects by end time,
// and, for a fixed number of days, that start kept in the account's settings.
class ImportPeriod {
public:
    // ebay_now: eBay's clock, from which every period counts back, as the
    // import's window end does; unset, the clock as last measured.
    explicit ImportPeriod(core::AppContext& ctx, std::function<QDateTime()> ebay_now = {})
        : ctx_(ctx), ebay_now_(std::move(ebay_now))
    {
    }

    // The entries of days_completed_lst, in order. "Last 21 Days" is not
    // offered but is still understood when typed.
    static QStringList periods();

    // "Import Auctions Now". A period text the table does not know (compared
    // exactly, with case) leaves from_date_string as it was.
    void import_now(ImportFrom option, const QString& period_text);
    // Cancel, Esc and the close box alike: nothing runs afterwards.
    void cancel();

private:
    QDateTime ebay_now() const;

    core::AppContext& ctx_;
    std::function<QDateTime()> ebay_now_;
};

}
