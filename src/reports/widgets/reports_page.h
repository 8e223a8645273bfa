#pragma once

#include "reports/report_runner.h"

#include <QWidget>
#include <array>

class QGroupBox;
class QLineEdit;
class QToolBar;
class QTreeWidget;

namespace gavelry::reports {

class ReportViewer;

// SSTab1's page 7: ctToolBar6, the period frame SSFrame1_40, the margins
// frame SSFrame1_39, the report list ctTree and the viewer arv.
class ReportsPage : public QWidget {
    Q_OBJECT
public:
    // The margins are preset in the locale's number form; the period boxes
    // hint at its short-date form.
    explicit ReportsPage(const QLocale& locale, QWidget* parent = nullptr);

    // load_report_list: the 25 entries, each under the nearest entry before it of a lower level.
    void load_report_list();
    // The node index of the selected entry; -1 when none.
    int selected_node() const;
    void set_selected_node(int node);
    ReportPageInput input() const;
    void apply(const ReportRunResult& result);
    // Button 1: hides or shows the list; the viewer takes the room.
    void show_hide_reports();

protected:
    // Enter in the list runs the selected entry: the list tells it as a click.
    bool eventFilter(QObject* watched, QEvent* event) override;

public:

    QTreeWidget* ctTree = nullptr;
    QToolBar* ctToolBar6 = nullptr;
    QGroupBox* SSFrame1_40 = nullptr;
    QGroupBox* SSFrame1_39 = nullptr;
    QLineEdit* ctDEdit1_3 = nullptr;
    QLineEdit* ctDEdit1_4 = nullptr;
    std::array<QLineEdit*, 4> ctNEdit1{};
    ReportViewer* arv = nullptr;
};

}
