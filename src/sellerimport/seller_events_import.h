#pragma once

namespace gavelry::core {
class AppContext;
}
namespace gavelry::ebayapi {
class CredentialSource;
}

namespace gavelry::sellerimport {

// "Quick Import (Changed)" and the first step of the Import Wizard: the
// account's listings that changed on eBay since the last run (GetSellerEvents)
// become new listing rows or refresh the listing rows the book holds, unless
// the buyer has been contacted. The reply's time stamp starts the next
// window. A failure is reported here; it stops the Import Wizard only when
// the next import would meet it again (keys, token, connection).
void import_sellerevents_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets);

}
