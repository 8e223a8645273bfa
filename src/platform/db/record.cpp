/*
 * Looks up a row's values by field name without regard to case. FieldList keeps each name beside
 * its lower-cased copy, and Record turns a name into an index through that list before it reads or
 * writes its value vector. Records of one result can share one FieldList through the shared
 * pointer.
 */
#include "platform/db/record.h"

#include "platform/db/db_error.h"

namespace gavelry::db {

FieldList::FieldList(QStringList names) : names_(std::move(names))
{
    // lower_ stays parallel to names_, so an index found in lower_ is also the index of the name
    // as written.
    for (const QString& n : names_)
        lower_.append(n.toLower());
}

int FieldList::index_of(const QString& name) const
{
    // Both sides are lower-cased, so "Price" and "PRICE" find the same field. With duplicate names
    // the first one wins, and an absent name gives -1.
    const QString wanted = name.toLower();
    return int(lower_.indexOf(wanted));
}

Record::Record(std::shared_ptr<const FieldList> fields, std::vector<QVariant> values)
    : fields_(std::move(fields)), values_(std::move(values))
{
}

bool Record::has_field(const QString& name) const
{
    return fields_ && fields_->index_of(name) >= 0;
}

int Record::checked_index(const QString& name) const
{
    // A default Record has no FieldList, so every name is unknown and throws.
    const int i = fields_ ? fields_->index_of(name) : -1;
    if (i < 0)
        throw DbError(DbErrorCode::NoSuchColumn, QStringLiteral("Item not found in this collection: ") + name);
    return i;
}

const QVariant& Record::value(const QString& name) const
{
    return values_[checked_index(name)];
}

void Record::set_value(const QString& name, const QVariant& value)
{
    values_[checked_index(name)] = value;
}

bool Record::is_null(const QString& name) const
{
    return value(name).isNull();
}

}
