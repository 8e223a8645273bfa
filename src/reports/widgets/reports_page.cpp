/*
 * Builds the Reports page: a three-button toolbar and the period and margin boxes across the top,
 * the report tree on the left, and the viewer taking the rest. The tree is filled from
 * report_tree_entries, and each item keeps its position in that list as its node, which is how the
 * selection is read and set. input() gathers the node, the box texts and the report the viewer
 * holds for a run. apply() hands the run's result back to the date frame and the viewer.
 */
#include "reports/widgets/reports_page.h"

#include "core/short_dates.h"
#include "reports/report_catalogue.h"
#include "reports/widgets/report_viewer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace gavelry::reports {

namespace {
// Data role holding each item's position in report_tree_entries order; selected_node and
// set_selected_node read it.
constexpr int node_role = Qt::UserRole + 1;
}

ReportsPage::ReportsPage(const QLocale& locale, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reports_page"));
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    ctToolBar6 = new QToolBar(this);
    ctToolBar6->setObjectName(QStringLiteral("ctToolBar6"));
    ctToolBar6->setToolButtonStyle(Qt::ToolButtonTextOnly);
    struct Button {
        const char* caption;
        const char* tip;
    };
    const Button buttons[] = {{"Show/Hide Reports", "See a list of current reports"},
                              {"Save Report", "Saves a report in a specified format"},
                              {"Make Filter", ""}};
    // The order of the actions is their number: the lambda below switches off the second, Save
    // Report, by index, so reordering the buttons changes which one goes off during a job. Make
    // Filter gets an empty tooltip.
    for (int i = 0; i < 3; ++i) {
        QAction* a = ctToolBar6->addAction(QString::fromLatin1(buttons[i].caption));
        a->setObjectName(QStringLiteral("ctToolBar6_%1").arg(i + 1));
        a->setToolTip(QString::fromLatin1(buttons[i].tip));
    }
    top->addWidget(ctToolBar6);

    SSFrame1_40 = new QGroupBox(QStringLiteral("Auction Ending Dates"), this);
    SSFrame1_40->setObjectName(QStringLiteral("SSFrame1_40"));
    auto* dates = new QHBoxLayout(SSFrame1_40);
    const QString date_hint = core::short_date_hint(locale);
    ctDEdit1_3 = new QLineEdit(SSFrame1_40);
    ctDEdit1_3->setObjectName(QStringLiteral("ctDEdit1_3"));
    ctDEdit1_4 = new QLineEdit(SSFrame1_40);
    ctDEdit1_4->setObjectName(QStringLiteral("ctDEdit1_4"));
    for (QLineEdit* e : {ctDEdit1_3, ctDEdit1_4}) {
        e->setPlaceholderText(date_hint);
        e->setMaximumWidth(110);
    }
    dates->addWidget(ctDEdit1_3);
    dates->addWidget(new QLabel(QStringLiteral("to"), SSFrame1_40));
    dates->addWidget(ctDEdit1_4);
    top->addWidget(SSFrame1_40);

    SSFrame1_39 = new QGroupBox(QStringLiteral("Page Margins (Inches)"), this);
    SSFrame1_39->setObjectName(QStringLiteral("SSFrame1_39"));
    auto* margins = new QHBoxLayout(SSFrame1_39);
    const char* captions[] = {"Left", "Right", "Top", "Bottom"};
    // Inches, shown in the locale's number form: 0.25 becomes 0.25, or 0,25 where the comma is the
    // decimal mark. input() passes the text on unparsed.
    const double preset[] = {0.25, 0.25, 0.50, 0.50};
    for (int i = 0; i < 4; ++i) {
        margins->addWidget(new QLabel(QString::fromLatin1(captions[i]), SSFrame1_39));
        ctNEdit1[size_t(i)] = new QLineEdit(locale.toString(preset[i], 'f', 2), SSFrame1_39);
        ctNEdit1[size_t(i)]->setObjectName(QStringLiteral("ctNEdit1_%1").arg(i));
        ctNEdit1[size_t(i)]->setMaximumWidth(60);
        margins->addWidget(ctNEdit1[size_t(i)]);
    }
    top->addWidget(SSFrame1_39);
    top->addStretch(1);
    outer->addLayout(top);

    auto* body = new QHBoxLayout;
    ctTree = new QTreeWidget(this);
    ctTree->setObjectName(QStringLiteral("ctTree"));
    ctTree->setHeaderHidden(true);
    // This is a floor: load_report_list may widen the tree to fit its captions but never makes it
    // narrower than 360.
    ctTree->setFixedWidth(360);
    // Lets eventFilter see the tree's key presses before the tree does.
    ctTree->installEventFilter(this);
    body->addWidget(ctTree);
    arv = new ReportViewer(this);
    // Save is not offered while a Save or Print runs.
    connect(arv, &ReportViewer::job_running, this, [this](bool running) { ctToolBar6->actions().at(1)->setEnabled(!running); });
    body->addWidget(arv, 1);
    outer->addLayout(body, 1);
}

void ReportsPage::load_report_list()
{
    std::vector<QTreeWidgetItem*> open;  // the last entry of each level
    int node = 0;
    // open is a stack of the latest item at each depth, with levels counted from 1. Levels 1, 2,
    // 2, 1 give a top item A, then B under A, then C under A (the second 2 pops B), then a new top
    // item (both are popped).
    for (const ReportTreeEntry& e : report_tree_entries()) {
        while (int(open.size()) >= e.level)
            open.pop_back();
        auto* item = open.empty() ? new QTreeWidgetItem(ctTree) : new QTreeWidgetItem(open.back());
        item->setText(0, e.caption);
        item->setToolTip(0, e.caption);
        // Numbered in list order whatever the depth, so the first entry is 0 and the last is one
        // less than the entry count.
        item->setData(0, node_role, node++);
        open.push_back(item);
    }
    // Expanded first, so nested rows count when the column is sized to its contents.
    ctTree->expandAll();
    // Wide enough for the longest caption at its depth, so none is cut.
    ctTree->resizeColumnToContents(0);
    // The column width plus both frame edges plus the scrollbar's width. For example, 300 + 2×1 +
    // 16 = 318, which is under 360, so the width stays 360.
    const int needed = ctTree->columnWidth(0) + 2 * ctTree->frameWidth() + ctTree->verticalScrollBar()->sizeHint().width();
    ctTree->setFixedWidth(std::max(ctTree->width(), needed));
}

int ReportsPage::selected_node() const
{
    const QTreeWidgetItem* item = ctTree->currentItem();
    return item ? item->data(0, node_role).toInt() : -1;
}

void ReportsPage::set_selected_node(int node)
{
    // Walks every item, collapsed ones too, and selects the first with that node. A node that no
    // item has leaves the selection as it was.
    for (QTreeWidgetItemIterator it(ctTree); *it; ++it)
        if ((*it)->data(0, node_role).toInt() == node) {
            ctTree->setCurrentItem(*it);
            return;
        }
}

ReportPageInput ReportsPage::input() const
{
    ReportPageInput in;
    in.node = selected_node();
    in.period_start = ctDEdit1_3->text();
    in.period_end = ctDEdit1_4->text();
    for (size_t i = 0; i < 4; ++i)
        in.margins[i] = ctNEdit1[i]->text();
    // Lets the runner see the report the viewer already holds; null before the first report.
    in.shown = arv->pages();
    return in;
}

void ReportsPage::apply(const ReportRunResult& result)
{
    // Each part is optional: an unset date_frame leaves the frame as it is, and null pages keep
    // the report shown.
    if (result.date_frame)
        SSFrame1_40->setVisible(*result.date_frame);
    if (result.pages)
        arv->show_pages(result.pages);
}

void ReportsPage::show_hide_reports()
{
    ctTree->setHidden(!ctTree->isHidden());
}

bool ReportsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ctTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Acts only when there is a current item; otherwise the key goes on to the tree. Returning
        // true keeps the tree from also handling the key.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ctTree->currentItem()) {
            emit ctTree->itemClicked(ctTree->currentItem(), 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}
