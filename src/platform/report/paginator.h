#pragma once

#include "platform/db/record.h"
#include "platform/report/display_list.h"
#include "platform/report/report_layout.h"

#include <vector>

namespace gavelry::db {
class Database;
}

namespace gavelry::report {

// Runs a report over its rows and lays the printed sections out on pages.
// Needs a QGuiApplication (text is measured with the fonts it will be drawn in).
class Paginator {
public:
    // Reads the rows of report.query_sql from the database.
    static DisplayList run(Report& report, db::Database& db);
    static DisplayList run(Report& report, const std::vector<db::Record>& rows);
};

}
