/*
 * Implements the web engine plugin on Qt WebEngine. create_pane builds a QtWebPane, which owns a
 * profile, a GuardedPage and a view. The page hands each navigation request to the WebPaneEvents
 * object for a verdict and keeps new windows in itself. The constructor wires the page's load
 * signals to the events, mapping loadingChanged's final status to finished or stopped. read_title
 * gets the document title by running a script in the application world.
 */
#include "platform/browser/engine/qt_web_engine.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace gavelry::web {

namespace {

// Typed addresses, back and forward, and reload come from the program or its buttons, so the view
// never holds them back. Every other type, such as forms, redirects and "other", counts as the
// page's own.
NavigationCause cause_of(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeTyped:
    case QWebEnginePage::NavigationTypeBackForward:
    case QWebEnginePage::NavigationTypeReload:
        return NavigationCause::program;
    case QWebEnginePage::NavigationTypeLinkClicked:
        return NavigationCause::link;
    default:
        return NavigationCause::page;
    }
}

class GuardedPage final : public QWebEnginePage {
public:
    GuardedPage(QWebEngineProfile* profile, WebPaneEvents& events) : QWebEnginePage(profile), events_(events) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override
    {
        return events_.allow_navigation(url, cause_of(type), is_main_frame);
    }

    // Pages that open a window (eBay's sign-in does) stay in this one.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }

private:
    WebPaneEvents& events_;
};

class QtWebPane final : public WebPane {
public:
    // profile_ is default-constructed with no storage name, which Qt WebEngine makes
    // off-the-record: cookies and cache stay in memory.
    explicit QtWebPane(WebPaneEvents& events) : page_(&profile_, events)
    {
        view_.setObjectName(QStringLiteral("web_view"));
        view_.setPage(&page_);
        // A page the program wrote shows the seller's pictures from the web,
        // but reads no other local file (its scripts are off as well).
        QWebEngineSettings* settings = page_.settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);

        // The connections take view_ as their context, so they end with the view, which is
        // destroyed before page_ and profile_.
        QObject::connect(&page_, &QWebEnginePage::loadStarted, &view_, [&events] { events.on_load_started(); });
        QObject::connect(&page_, &QWebEnginePage::loadProgress, &view_, [&events](int percent) { events.on_load_progress(percent); });
        // LoadStartedStatus is passed over because loadStarted above already reports the start, so
        // each load reports it only once.
        QObject::connect(&page_, &QWebEnginePage::loadingChanged, &view_, [&events](const QWebEngineLoadingInfo& info) {
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                events.on_load_finished(true);
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                events.on_load_finished(false);
                break;
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                events.on_load_stopped();
                break;
            case QWebEngineLoadingInfo::LoadStartedStatus:
                break;
            }
        });
    }

    ~QtWebPane() override
    {
        // The view lets go of its page before the page goes.
        view_.setPage(nullptr);
    }

    QWidget& widget() override { return view_; }
    void load(const QUrl& url) override { page_.setUrl(url); }
    void back() override { page_.triggerAction(QWebEnginePage::Back); }
    void forward() override { page_.triggerAction(QWebEnginePage::Forward); }
    void reload() override { page_.triggerAction(QWebEnginePage::Reload); }
    void stop() override { page_.triggerAction(QWebEnginePage::Stop); }
    QUrl url() const override { return page_.url(); }

    void set_scripts_enabled(bool enabled) override
    {
        page_.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
    }

    void read_title(std::function<void(const QString&)> done) override
    {
        // The script's answer may come after the pane is gone; the QPointer on the view then skips
        // done, so nothing is called on a destroyed owner.
        QPointer<QWebEngineView> alive(&view_);
        // ApplicationWorld keeps this script apart from the page's own scripts and their
        // variables.
        page_.runJavaScript(QStringLiteral("document.title"), QWebEngineScript::ApplicationWorld,
                            [alive, done = std::move(done)](const QVariant& value) {
                                if (alive)
                                    done(value.toString());
                            });
    }

private:
    // Declared in the order they need each other; destroyed in reverse.
    QWebEngineProfile profile_;
    GuardedPage page_;
    QWebEngineView view_;
};

}

// The caller owns the pane, and events must outlive it, since the page and its connections keep a
// reference to it.
std::unique_ptr<WebPane> QtWebEngine::create_pane(WebPaneEvents& events)
{
    return std::make_unique<QtWebPane>(events);
}

}
