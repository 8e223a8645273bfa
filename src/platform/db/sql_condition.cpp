/*
 * Joins two conditions with AND, each side in parentheses so that an OR inside one cannot spread;
 * an empty side returns the other.
 */
#include "platform/db/sql_condition.h"

namespace gavelry::db {

SqlCondition SqlCondition::operator&&(const SqlCondition& other) const
{
    if (empty())
        return other;
    if (other.empty())
        return *this;
    SqlCondition both;
    both.sql = QLatin1Char('(') + sql + QLatin1String(") AND (") + other.sql + QLatin1Char(')');
    both.values = values + other.values;
    return both;
}

}
