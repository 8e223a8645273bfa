#pragma once

#include <QString>
#include <QStringView>

namespace gavelry::ebayapi {

// Every value that goes into a request is escaped: & < > " '.
QString xml_escape(QStringView value);
// "<name>" + escaped value + "</name>"
QString xml_element(QStringView name, QStringView value);
// A CDATA section holding the value as it is: a "]]>" inside is split across
// two sections, so the value cannot end it early.
QString cdata_section(QStringView value);

}
