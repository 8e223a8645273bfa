#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

QString xml_escape(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

QString xml_element(QStringView name, QStringView value)
{
    QString out;
    out.reserve(name.size() * 2 + value.size() + 5);
    out += QLatin1Char('<');
    out += name;
    out += QLatin1Char('>');
    out += xml_escape(value);
    out += QLatin1String("</");
    out += name;
    out += QLatin1Char('>');
    return out;
}

QString cdata_section(QStringView value)
{
    QString text = value.toString();
    text.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + text + QStringLiteral("]]>");
}

}
