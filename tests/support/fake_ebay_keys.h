#pragma once

#include "core/settings_store.h"
#include "ebayapi/api_keys.h"
#include "support/fake_ebay/fake_ebay_server.h"

namespace gavelry::test {

// The production keys of the settings, and the keys the fake eBay expects,
// made to match, the endpoint that fake eBay and sign-in pages on a host of
// their own.
inline void point_production_keys_at(core::SettingsStore& settings, fake_ebay::FakeEbayServer& ebay)
{
    ebay.edit([](fake_ebay::State& s) {
        s.dev_id = "devid1";
        s.app_id = "prodapp";
        s.cert_id = "prodcert";
    });
    settings.set(ebayapi::setting::production_dev_id, QStringLiteral("devid1"));
    settings.set(ebayapi::setting::production_app_id, QStringLiteral("prodapp"));
    settings.set(ebayapi::setting::production_cert_id, QStringLiteral("prodcert"));
    settings.set(ebayapi::setting::production_endpoint, QString::fromStdString(ebay.endpoint()));
    settings.set(ebayapi::setting::return_page_host, QStringLiteral("pages.example.com"));
}

}
