#pragma once

#include "platform/db/sql_condition.h"

#include <QString>

namespace gavelry::db {
class Database;
}

namespace gavelry::views {

// Whether the rows of a view the Total adds (those of `where` meeting
// `counted`, every one when it is empty) are in more than one currency, as
// their sites say. Read again only when the book or the rows asked for
// changed since the last answer.
class TotalCurrencies {
public:
    bool several(db::Database& db, const QString& table, const db::SqlCondition& where, const QString& counted);

private:
    QString table_, counted_;
    db::SqlCondition where_;
    qint64 version_ = -1, changes_ = -1;
    bool several_ = false;
};

}
