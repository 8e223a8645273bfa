#pragma once

#include <QString>
#include <QUuid>
#include <functional>

namespace gavelry::submit {

using UuidSource = std::function<QUuid()>;

// The listing identifier of a bulk listing request: 32 upper-case hex
// digits, Data1 as 8, Data2 and Data3 as 4 each, then the 8 bytes of Data4,
// all zero-padded. A null GUID (the generator failed) gives empty text.
QString listing_uuid_text(const QUuid& guid);

// A fresh identifier from the generator.
QString new_listing_uuid(const UuidSource& make = &QUuid::createUuid);

}
