#pragma once

#include "ebayapi/legacy_xml_api.h"

#include <QString>
#include <functional>
#include <optional>

namespace gavelry::ebayapi {

// The five small calls in the legacy XML request: three reached from the
// Help menu ("API Calls", "Get ReturnURL", "Set ReturnURL") and two that
// only other code runs. Each keeps eBay's reply in a file beside the book.
class UtilityCalls {
public:
    UtilityCalls(core::AppContext& ctx, const CredentialSource& secrets, net::HttpClient::Options http = {});

    void API_POST();          // GetAPIAccessRules -> access_rules.xml
    void API_ebaytime();      // GeteBayOfficialTime -> ebaytime.xml
    void API_getreturnURL();  // GetReturnURL -> GetReturnURL.xml (site 0)
    void API_setreturnURL();  // SetReturnURL -> SetReturnURL.xml (site 0)
    // GetLogoURL -> ebaylogo.xml; fills logo_url; fails silently.
    void get_ebaylogo();

    // The second child of the last "Logo" element of GetLogoURL's reply.
    QString logo_url;

    LegacyXmlApi& api() { return api_; }

private:
    enum class Site { Account, Zero };
    void simple_call(const QString& verb, Site site, const QString& reply_file);
    // Runs a call with the hourglass, then reports what went wrong with the
    // pointer normal again. nullopt when the call failed.
    std::optional<LegacyReply> guarded(const QString& verb, const std::function<LegacyReply()>& call);

    core::AppContext& ctx_;
    LegacyXmlApi api_;
};

}
