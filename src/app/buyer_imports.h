#pragma once

#include "ebayapi/stored_credentials.h"

class QWidget;

namespace gavelry::core {
class AppContext;
}
namespace gavelry::navigation {
struct ListBarCommands;
}

namespace gavelry::app {

// The buyer imports behind the buyer list bar's commands, with each account's token read from the secret
// store at every call.
class BuyerImports {
public:
    BuyerImports(core::AppContext& ctx, QWidget& window, navigation::ListBarCommands& commands);

private:
    core::AppContext& ctx_;
    ebayapi::StoredCredentials credentials_;
};

}
