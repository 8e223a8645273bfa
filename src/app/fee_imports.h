#pragma once

#include "buyerimport/account_fee_import.h"
#include "buyerimport/fee_import_menu.h"
#include "ebayapi/stored_credentials.h"

class QWidget;

namespace gavelry::navigation {
struct ListBarCommands;
}

namespace gavelry::app {

// The account fee import behind the "Import Auction Fees" right-click menu.
class FeeImports {
public:
    FeeImports(core::AppContext& ctx, QWidget& window, navigation::ListBarCommands& commands);

private:
    ebayapi::StoredCredentials credentials_;
    buyerimport::AccountFeeImport account_fees_;
    buyerimport::FeeImportMenu menu_;
};

}
