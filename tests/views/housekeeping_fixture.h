#pragma once

#include "views/housekeeping_menus.h"
#include "views_fixture.h"

#include <set>

namespace gavelry::test {

// The views' fixture book with the housekeeping commands wired as the main
// window wires them: page changes go to the recording window.
class HousekeepingTest : public ViewsTest {
protected:
    HousekeepingTest() : housekeeping(book.context())
    {
        housekeeping.hooks.select_page = [this](int page) { window.set_current_page(page); };
    }

    using Rows = std::set<QString>;

    // "table:item" of every row of the book.
    Rows all_rows()
    {
        Rows rows;
        for (const char* table : {"seller", "Bidder"})
            for (const db::Record& r : book.db().rows(QStringLiteral("SELECT item FROM %1").arg(QLatin1String(table))))
                rows.insert(QLatin1String(table) + QLatin1Char(':') + r.value_at(0).toString());
        return rows;
    }

    // Makes the shown row with this item current; false when it is not shown.
    bool select_item(const QString& item)
    {
        db::DataControl& dc = views->current_data_control();
        for (qint64 i = 0; i < dc.record_count(); ++i)
            if (dc.row(i).value(QStringLiteral("item")).toString() == item) {
                views->move_to_row(book.context().selection.layout(), i);
                return true;
            }
        return false;
    }

    QVariant field(const QString& table, const QString& item, const QString& name)
    {
        return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM %2 WHERE item = ?").arg(name, table), {item});
    }

    const std::vector<ScriptedPrompter::Shown>& shown() { return book.prompter.shown; }
    QString status() { return book.status_bar.status(); }

    views::Housekeeping housekeeping;
};

}
