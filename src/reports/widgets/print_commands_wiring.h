#pragma once

#include "reports/layout_registry.h"
#include "reports/layouts/letter_print.h"
#include "reports/record_print.h"

#include <QObject>
#include <functional>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::mainwindow {
class frmmainfrm;
}

namespace gavelry::reports {

class ReportsPage;

// Buttons 3 to 6 of the record toolbar ctToolBar2 (label, envelope, invoice,
// Get Name), the list print button print_filter_btn and the mail toolbar's
// "Print Email": each print shows its pages on the Reports page; a failure
// shows "Report Error" with the reason.
class PrintCommandsWiring : public QObject {
public:
    PrintCommandsWiring(core::AppContext& ctx, mainwindow::frmmainfrm& window, const LayoutRegistry& layouts,
                        std::function<void()> get_name);

    void ctToolBar2_Click(int button);
    void print_filter_btn_Click();
    // The letter of the email page, stored as the account and site's print row.
    void print_email(const PrintLetter& letter);

private:
    void show(int node, const std::function<ReportRunResult(const std::array<QString, 4>&)>& build, const QString& status);
    QString text_of(const QString& object_name) const;

    core::AppContext& ctx_;
    mainwindow::frmmainfrm& window_;
    RecordPrint print_;
    std::function<void()> get_name_;
};

}
