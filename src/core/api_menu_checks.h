#pragma once

namespace gavelry::core {

// The check marks of the Help menu's eBay items. They last for one run:
// every start uses the production keys, token sign-in and no call log.
struct ApiMenuChecks {
    bool production_apikeys = true;  // "Production SDK": else the sandbox keys and endpoint
    bool use_Auth = true;            // "Use Auth": the token, else user id and password
    bool logging_mnu = false;        // "Turn On Logging": the eBay call log
};

}
