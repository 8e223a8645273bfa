#pragma once

#include "platform/report/display_list.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "support/scripted_file_chooser.h"

#include <QAction>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace gavelry::test {

// What a user does on the Reports page of the composed window.

// The printed lines of a page, each its items' texts joined with "|".
inline QStringList printed_lines(const report::DisplayPage& page)
{
    QStringList out;
    for (const auto& line : report::DisplayList::lines_of(page)) {
        QStringList texts;
        for (const report::DisplayItem* item : line)
            texts << item->text;
        out << texts.join(u'|');
    }
    return out;
}


// Clicks the entry of the report list; returns the pages shown.
inline std::shared_ptr<const report::PagedReport> click_report_entry(reports::ReportsPage& page, int node)
{
    page.set_selected_node(node);
    QTreeWidgetItem* item = page.ctTree->currentItem();
    page.ctTree->scrollToItem(item);
    QTest::mouseClick(page.ctTree->viewport(), Qt::LeftButton, {}, page.ctTree->visualItemRect(item).center());
    return page.arv->pages();
}

// Save Report, the file dialog answered with `path`; true once the Save has ended.
inline bool save_report(reports::ReportsPage& page, ScriptedFileChooser& files, const QString& path)
{
    files.answers.push_back(path);
    page.ctToolBar6->actions().at(1)->trigger();
    return QTest::qWaitFor([&page] { return page.arv->job() == reports::ViewerWaits::Job::None; }, 60000);
}

}
