#pragma once

#include "ebayapi/stored_credentials.h"
#include "ebayapi/utility_calls.h"

class QWidget;

namespace gavelry::app {

// The Help menu's call items ("API Calls", "Get ReturnURL", "Set ReturnURL")
// run their eBay calls with the account's stored credentials.
class UtilityMenu {
public:
    UtilityMenu(core::AppContext& ctx, QWidget& window);

private:
    ebayapi::StoredCredentials credentials_;
    ebayapi::UtilityCalls calls_;
};

}
