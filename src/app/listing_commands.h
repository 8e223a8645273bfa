#pragma once

#include "ebayapi/stored_credentials.h"
#include "submit/listing_submission.h"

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

// The listing toolbar's two buttons and the list bar's "Relist Auction",
// with the account's token read from the secret store at every call.
class ListingCommands {
public:
    ListingCommands(core::AppContext& ctx, mainwindow::frmmainfrm& window, lister::ListerWiring& lister,
                    db::DataControl& setup_row);

    submit::ListingSubmission& submission() { return submission_; }

private:
    ebayapi::StoredCredentials credentials_;
    submit::ListingSubmission submission_;
};

}
