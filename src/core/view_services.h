#pragma once

#include <QString>

namespace gavelry::core {

// What the view lists show: the layout ("Seller" or anything else for the
// buyer book), the account, the status view and the site. The lists on the
// window mirror these; rules read them here.
struct ViewSelection {
    QString auction_type = QStringLiteral("Seller");
    QString userid;
    QString status = QStringLiteral("Auctions in Progress");
    QString site = QStringLiteral("eBay");

    bool seller_layout() const { return auction_type == QLatin1String("Seller"); }
};

// The refresh family of the auction views, called by every subsystem that
// changes rows. Implemented by the views; reached through AppContext.
class ViewServices {
public:
    virtual ~ViewServices() = default;
    virtual void auction_filter() = 0;
    virtual void do_query() = 0;
    virtual void save_data_changed() = 0;
    virtual void records_returned() = 0;
    virtual void sum_grid() = 0;
};

}
