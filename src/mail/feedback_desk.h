#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::ebayapi {
class CredentialSource;
}

namespace gavelry::mail {

enum class FeedbackKind { positive, negative, neutral };

// The feedback frame of the contact details page.
struct FeedbackForm {
    QString comment;  // Combo1(0)
    FeedbackKind kind = FeedbackKind::positive;
};

// The record panel's counterpart boxes as displayed (edits not yet saved included).
struct AddressPanel {
    QString email;
    QString name;
    QString address;
};

// The record toolbar ctToolBar2's feedback and Copy Address, and the saved
// feedback comments behind Combo1(0).
class FeedbackDesk {
public:
    FeedbackDesk(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, std::function<void(bool busy)> set_busy = {});

    // Combo1(0)'s list of comments used before.
    const QStringList& comment_list() const { return comments_; }
    // The saved comments read again, after they were edited elsewhere.
    void reload_feedback_comments();
    // Fills the list from the saved comments, once per run.
    void populate_feedback_combo();
    // Keeps a new comment (not empty, not yet saved) as a Bulk row.
    void save_feedback_comment(const QString& text);
    // The comment as it may stand: at most 80 characters; from 80 on the
    // status bar says so.
    QString Combo1_Change(const QString& text);

    // Button 1 "Send Feedback" and button 2 "Copy Address"; any failure ends
    // the click in one "Error N" box.
    void ctToolBar2_ButtonClick(int button, const FeedbackForm& form, const AddressPanel& panel);

    void send_feedback_API(const FeedbackForm& form);
    void copy_address_btn(const AddressPanel& panel);

private:
    void busy(bool on) const
    {
        if (set_busy_)
            set_busy_(on);
    }

    // A LeaveFeedback whose answer was lost, kept with the row (and here,
    // while the book cannot take it).
    bool unanswered_post(const QString& table, qint64 rowid) const;
    void keep_unanswered_post(const QString& table, qint64 rowid, bool unanswered);

    core::AppContext& ctx_;
    const ebayapi::CredentialSource& secrets_;
    QSet<std::pair<QString, qint64>> unanswered_;
    std::function<void(bool)> set_busy_;
    QStringList comments_;
    bool feedback_combo_filled_ = false;
};

}
