/*
 * Turns a GUID into the bulk listing identifier, with each field as zero-padded upper-case hex and
 * no dashes; new_listing_uuid formats whatever the given generator makes.
 */
#include "submit/listing_uuid.h"

namespace gavelry::submit {

QString listing_uuid_text(const QUuid& guid)
{
    if (guid.isNull())
        return {};
    auto hex = [](quint64 value, int digits) {
        // The width pads with zeros, so a data2 of 0x1A becomes "001A".
        return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
    };
    QString text = hex(guid.data1, 8) + hex(guid.data2, 4) + hex(guid.data3, 4);
    for (const uchar byte : guid.data4)
        text += hex(byte, 2);
    return text;
}

QString new_listing_uuid(const UuidSource& make)
{
    return listing_uuid_text(make());
}

}
