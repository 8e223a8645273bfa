#pragma once

#include "letters/bulk_queue.h"
#include "letters/bulk_queue_model.h"
#include "mail/bulk_mail_run.h"
#include "platform/ui/busy_cursor.h"

#include <QObject>
#include <functional>
#include <optional>

class QTableView;
class QWidget;

namespace gavelry::core {
class AppContext;
}

namespace gavelry::mail {

// Bulk mail on the mail page: ctToolBar4's "Bulk Mail Send" queues the
// letter; the "Bulk Emailing" sub-page lists the queue in TDBGrid1 with
// ctToolBar7 "Send Bulk Mail Now", "Refresh List" and "Delete All".
class BulkMailWiring : public QObject {
public:
    // The mail page (and ctToolBar4, when there is one) must exist already.
    BulkMailWiring(core::AppContext& ctx, QWidget& window, std::function<letters::ComposedLetter*()> letter);

    void set_bulk_mail();
    // SSTab3 changed to this sub-page.
    void email_tab_click(int index);
    void send_bulk_mail_now();
    void delete_all();
    // Delete key or context menu in the grid: the current row's letter.
    void delete_current_letter();

    letters::BulkQueueModel& model() { return model_; }
    QTableView* grid() const { return grid_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString current_address() const;

    core::AppContext& ctx_;
    QWidget& window_;
    std::function<letters::ComposedLetter*()> letter_;
    letters::BulkQueue queue_;
    letters::BulkQueueModel model_;
    std::optional<ui::BusyCursor> busy_;
    BulkMailRun run_;
    QWidget* bulk_tab_ = nullptr;
    QTableView* grid_ = nullptr;
};

}
