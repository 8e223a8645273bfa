#pragma once

#include "ebayapi/stored_credentials.h"
#include "submit/bulk_collection.h"

namespace gavelry::db {
class DataControl;
}
namespace gavelry::lister {
class ListerWiring;
}
namespace gavelry::mainwindow {
class frmmainfrm;
}

namespace gavelry::app {

// The bulk listing on the main window: the Bulk List cell of the seller
// grid and the list bar's BulkList group.
class BulkListingWiring {
public:
    BulkListingWiring(mainwindow::frmmainfrm& window, lister::ListerWiring& lister, db::DataControl& setup_row,
                      net::HttpClient::Options http = {});

    submit::BulkListing& bulk() { return bulk_; }

private:
    submit::BulkItemData build_request(qint64 rowid);

    mainwindow::frmmainfrm& window_;
    lister::ListerWiring& lister_;
    db::DataControl& setup_row_;
    ebayapi::StoredCredentials credentials_;
    submit::BulkListing bulk_;
};

}
