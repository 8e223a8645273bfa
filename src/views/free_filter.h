#pragma once

#include "core/view_services.h"
#include "platform/db/sql_condition.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <span>

namespace gavelry::views {

enum class FilterKind { text, yes_no, money };

struct FilterField {
    const char* display_name; // the entry of field_lst
    const char* field;
    FilterKind kind;
    // The one table that has the field; both have it when unset.
    std::optional<core::ViewTable> only_in = std::nullopt;
};

// The fields the free filter offers, in list order.
std::span<const FilterField> filter_fields();

// The field, comparison and value of the free filter, turned into a condition
// with the value bound and typed by its field.
class FreeFilter {
public:
    FreeFilter();

    // A text that names no field keeps the field last recognised.
    void field_lst_select(const QString& display_name);
    const FilterField& filter_field() const { return *field_; }

    // nullopt when the comparison is not one of the list's, the value does not
    // fit the field, or "like" is asked of a yes/no or money field.
    std::optional<db::SqlCondition> condition(const QString& compare, const QString& value, const QLocale& locale) const;

    // A field the view's table lacks matches no row.
    bool field_in(core::ViewTable table) const { return !field_->only_in || *field_->only_in == table; }

private:
    const FilterField* field_;
};

}
