#pragma once

#include "platform/db/record.h"
#include "platform/report/display_list.h"
#include "platform/report/report_layout.h"

#include <functional>
#include <optional>
#include <vector>

namespace gavelry::db {
class Database;
}

namespace gavelry::report {

// Runs a report over its rows and lays the printed sections out on pages.
// Needs a QGuiApplication (text is measured with the fonts it will be drawn in).
using RowSource = std::function<std::optional<db::Record>()>;
// Takes each page as soon as it is laid out (with its footer).
using PageSink = std::function<void(DisplayPage&&)>;

class Paginator {
public:
    // Reads the rows of report.query_sql from the database.
    static DisplayList run(Report& report, db::Database& db);
    static DisplayList run(Report& report, const std::vector<db::Record>& rows);
    // Steps through the rows of report.query_sql and hands each page to the
    // sink as it is laid out, keeping neither rows nor pages.
    static void run(Report& report, db::Database& db, const PageSink& sink);
};

}
