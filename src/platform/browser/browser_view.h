#pragma once

#include "platform/browser/web_engine.h"

#include <QPluginLoader>
#include <QUrl>
#include <QWidget>
#include <memory>

namespace gavelry::web {

// One navigation the page is about to start; a handler of before_navigate
// may set cancel to stop it.
struct NavigationRequest {
    QUrl url;
    bool main_frame = true;
    bool cancel = false;
};

// What becomes of a navigation that a page the program wrote starts by
// itself. Such a page shows outside text, so it may not take the view, and
// the signed-in session in it, elsewhere: a link the user clicks opens in the
// desktop's browser, anything else (a meta refresh, a form) is refused.
enum class NavigationVerdict { allow, refuse, open_outside };
NavigationVerdict judge_navigation(const QUrl& shown, const QUrl& target, NavigationCause cause, bool main_frame);

// The embedded web browser. It raises the events the program's handlers use:
// before-navigate (with cancel), navigate-complete with the address reached,
// document-complete with the title, and the load progress in percent.
// Pages from local files run without JavaScript and read no other local
// file, since they show text that came from outside; their remote pictures
// still load.
// The web engine is loaded and started the first time the view is shown or
// asked to navigate, not with the window: it is most of a cold start.
class BrowserView : public QWidget, private WebPaneEvents {
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    // A path ("/folder/file.htm") opens that local file; anything else is
    // taken as a web address as typed.
    void navigate(const QString& address);
    void back();
    void forward();
    void reload();
    void stop();

    // The title of the document last completed ("" when it has none).
    QString title() const;
    // The current address, fully percent-encoded, so escapes in a query
    // (a token's "%2B") reach the handlers as they were sent.
    QString location() const;
    int progress() const { return progress_; }

    static QUrl url_for(const QString& address);
    // Whether the web engine behind the view has been started.
    bool engine_started() const { return pane_ != nullptr; }
    // Why the engine could not be started, once that was tried; else empty.
    QString failure() const { return failure_; }

signals:
    void before_navigate(gavelry::web::NavigationRequest& request);
    // ok is false when the browser shows its own error page for the address.
    void navigate_complete(const QString& address, bool ok);
    void document_complete(const QString& address, const QString& title);
    // A load that ended without a document: cancelled or replaced by another.
    void load_stopped();
    void progress_changed(int percent);
    // A link the user clicked in a page the program wrote, for the desktop's browser.
    void open_outside(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Loads the engine and builds its page once; false when it cannot be
    // loaded (the view then says why in place of the page).
    bool start_engine();
    bool allow_navigation(const QUrl& url, NavigationCause cause, bool main_frame) override;
    void on_load_started() override;
    void on_load_progress(int percent) override;
    void on_load_finished(bool ok) override;
    void on_load_stopped() override;

    QPluginLoader loader_;
    std::unique_ptr<WebPane> pane_;
    QString failure_;
    int progress_ = 0;
    QString title_;
};

}
