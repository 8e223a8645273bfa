/*
 * Builds a device's caption from its trimmed vendor, model and type, falling back to the bare
 * name.
 */
#include "lister/pictures/scanner.h"

#include <QStringList>

namespace gavelry::lister {

QString ScanSource::caption() const
{
    QStringList words;
    for (const QString& w : {vendor, model, type})
        if (!w.trimmed().isEmpty())
            words << w.trimmed();
    if (words.isEmpty())
        return name;
    return words.join(QLatin1Char(' ')) + QStringLiteral(" (") + name + QLatin1Char(')');
}

}
