#include "platform/browser/web_engine.h"

#include "platform/loading/shared_library.h"

#include <QPluginLoader>
#include <stdexcept>

namespace gavelry::web {

WebEngine& load_web_engine(QPluginLoader& loader)
{
    if (loader.isLoaded())
        if (auto* engine = qobject_cast<WebEngine*>(loader.instance()))
            return *engine;
    QString file;
    try {
        file = loading::plugin_file(QStringLiteral("gavelry_web_engine.so"), QStringLiteral("The web engine"));
    } catch (const loading::LibraryMissing& missing) {
        throw std::runtime_error(missing.what());
    }
    loader.setFileName(file);
    if (auto* engine = qobject_cast<WebEngine*>(loader.instance()))
        return *engine;
    const QString error = loader.errorString();
    loader.unload();
    throw std::runtime_error(error.toStdString());
}

}
