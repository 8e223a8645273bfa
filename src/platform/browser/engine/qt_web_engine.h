#pragma once

#include "platform/browser/web_engine.h"

#include <QObject>

namespace gavelry::web {

// The plugin behind load_web_engine: Qt WebEngine's pages and views.
class QtWebEngine final : public QObject, public WebEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID GAVELRY_WEB_ENGINE_IID)
    Q_INTERFACES(gavelry::web::WebEngine)
public:
    std::unique_ptr<WebPane> create_pane(WebPaneEvents& events) override;
};

}
