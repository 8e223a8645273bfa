#pragma once

// The seam between the browser view and the web engine, which lives in a
// plugin of its own: linking the engine into the program costs a cold start
// about 80 ms and 85 MB before any page is shown.
#include <QUrl>
#include <QtPlugin>
#include <functional>
#include <memory>

class QPluginLoader;
class QWidget;

namespace gavelry::web {

// Why the engine is about to leave the page it shows.
enum class NavigationCause {
    program, // an address the program or the user gave (also reload, back, forward)
    link,    // the user clicked a link in the page
    page,    // the page itself: a script, a form, a meta refresh, a redirect
};

// What the engine reports about the page it shows.
class WebPaneEvents {
public:
    // Whether the navigation may go ahead.
    virtual bool allow_navigation(const QUrl& url, NavigationCause cause, bool main_frame) = 0;
    virtual void on_load_started() = 0;
    virtual void on_load_progress(int percent) = 0;
    // ok is false when the engine shows its own error page.
    virtual void on_load_finished(bool ok) = 0;
    // A load that ended without a document: cancelled or replaced by another.
    virtual void on_load_stopped() = 0;

protected:
    ~WebPaneEvents() = default;
};

// One page of the engine with the widget that shows it.
class WebPane {
public:
    virtual ~WebPane() = default;
    virtual QWidget& widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual QUrl url() const = 0;
    virtual void set_scripts_enabled(bool enabled) = 0;
    // The document's own title, read by a script of the engine's own that
    // runs even where the page's scripts are off.
    virtual void read_title(std::function<void(const QString&)> done) = 0;
};

class WebEngine {
public:
    virtual ~WebEngine() = default;
    // A page without a storage name: it keeps nothing on disk, since the
    // sign-in accept page's address carries the user's token.
    virtual std::unique_ptr<WebPane> create_pane(WebPaneEvents& events) = 0;
};

// Loads the engine's plugin through loader, from beside the program as
// installed or from the build tree; throws std::runtime_error when it cannot
// be loaded. The loader keeps the plugin loaded.
WebEngine& load_web_engine(QPluginLoader& loader);

}

#define GAVELRY_WEB_ENGINE_IID "org.gavelry.WebEngine/1"
Q_DECLARE_INTERFACE(gavelry::web::WebEngine, GAVELRY_WEB_ENGINE_IID)
