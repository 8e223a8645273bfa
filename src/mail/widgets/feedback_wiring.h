#pragma once

#include "ebayapi/stored_credentials.h"
#include "mail/feedback_desk.h"
#include "platform/ui/busy_cursor.h"

#include <optional>

class QWidget;

namespace gavelry::core {
class AppContext;
}

namespace gavelry::mail {

// The contact details page's record toolbar: "Send Feedback" and "Copy
// Address", the comment box and its saved comments.
class FeedbackWiring {
public:
    FeedbackWiring(core::AppContext& ctx, QWidget& window);
    ~FeedbackWiring();
    FeedbackWiring(const FeedbackWiring&) = delete;
    FeedbackWiring& operator=(const FeedbackWiring&) = delete;

private:
    FeedbackForm form() const;
    AddressPanel panel() const;
    void fill_comment_list();

    core::AppContext& ctx_;
    QWidget& window_;
    ebayapi::StoredCredentials credentials_;
    std::optional<ui::BusyCursor> busy_;
    FeedbackDesk desk_;
};

}
