#include "platform/browser/web_engine.h"

#include "platform/loading/shared_library.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <stdexcept>

// Qt's own, exported from Qt GUI without a public header.
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace gavelry::web {

namespace {

// Qt WebEngine shares its OpenGL resources with Qt's through the global share
// context, and looks for it as its library loads (without it, it warns on
// stderr that it was initialized from a plugin). The context is made here,
// once, just before that: made before the application, as for an engine
// linked in, it would load the GL driver at every start (under Xvfb, Mesa's
// software renderer: half a second and 60 MB) for a page most sessions never show.
void share_opengl_contexts()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

}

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
    share_opengl_contexts();
    if (auto* engine = qobject_cast<WebEngine*>(loader.instance()))
        return *engine;
    const QString error = loader.errorString();
    loader.unload();
    throw std::runtime_error(error.toStdString());
}

}
