#include "platform/browser/web_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <stdexcept>

namespace gavelry::web {

WebEngine& load_web_engine(QPluginLoader& loader)
{
    if (loader.isLoaded())
        if (auto* engine = qobject_cast<WebEngine*>(loader.instance()))
            return *engine;
    // Beside the program as installed (and as built: bin/ and lib/ sit side
    // by side there too), then the build tree for the test programs.
    const QString folders[] = {
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(GAVELRY_PLUGIN_FROM_BIN)),
        QStringLiteral(GAVELRY_BUILD_PLUGIN_DIR),
    };
    QString error;
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(QStringLiteral("gavelry_web_engine.so"));
        if (!QFile::exists(file))
            continue;
        loader.setFileName(file);
        if (auto* engine = qobject_cast<WebEngine*>(loader.instance()))
            return *engine;
        error = loader.errorString();
        loader.unload();
    }
    if (error.isEmpty())
        error = QStringLiteral("gavelry_web_engine.so is missing from %1").arg(folders[0]);
    throw std::runtime_error(error.toStdString());
}

}
