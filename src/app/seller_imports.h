#pragma once

#include "ebayapi/stored_credentials.h"
#include "sellerimport/import_commands.h"
#include "sellerimport/seller_listing_import.h"

class QWidget;

namespace gavelry::navigation {
struct ListBarCommands;
}

namespace gavelry::app {

// The seller imports behind the list bar's commands, with each account's
// token read from the secret store at every call.
class SellerImports {
public:
    SellerImports(core::AppContext& ctx, QWidget& window, navigation::ListBarCommands& commands);

private:
    core::AppContext& ctx_;
    ebayapi::StoredCredentials credentials_;
    sellerimport::SellerListingImport listing_;
    sellerimport::ImportCommands import_commands_;
};

}
