#pragma once

namespace gavelry::core {

// Pages a command has asked the browser (or, for bulk mail, the mail page)
// to show at its next refresh. The browser's next completed navigation
// clears them all but bulkmail_page_request, which the mail page consumes.
// The sign-in request is AppContext::signin_page_request.
struct PageRequestFlags {
    bool preview_page_request = false;
    bool bulk_results_page_request = false;
    bool verify_page_request = false;
    bool search_page_request = false;
    bool myebay_page_request = false;
    bool account_page_request = false;
    bool status_page_request = false;
    bool support_page_request = false;
    bool update_page_request = false;
    bool paypal_page_request = false;
    bool bulkmail_page_request = false;
};

}
