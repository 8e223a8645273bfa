#pragma once

#include <QUrl>
#include <QWidget>
#include <memory>

class QWebEngineProfile;
class QWebEngineView;

namespace gavelry::web {

// One navigation the page is about to start; a handler of before_navigate
// may set cancel to stop it.
struct NavigationRequest {
    QUrl url;
    bool main_frame = true;
    bool cancel = false;
};

class GuardedPage;

// The embedded web browser. It raises the events the program's handlers use:
// before-navigate (with cancel), navigate-complete with the address reached,
// document-complete with the title, and the load progress in percent.
// Pages from local files run without JavaScript and read no other local
// file, since they show text that came from outside; their remote pictures
// still load.
// The web engine is started the first time the view is shown or asked to
// navigate, not with the window: starting it is most of a cold start.
class BrowserView : public QWidget {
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
    bool engine_started() const { return view_ != nullptr; }

signals:
    void before_navigate(gavelry::web::NavigationRequest& request);
    // ok is false when the browser shows its own error page for the address.
    void navigate_complete(const QString& address, bool ok);
    void document_complete(const QString& address, const QString& title);
    // A load that ended without a document: cancelled or replaced by another.
    void load_stopped();
    void progress_changed(int percent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class GuardedPage;
    // Builds the profile, the page and the view once.
    void start_engine();
    bool allow_navigation(const QUrl& url, bool main_frame);
    void finish_load(bool ok);

    // Destroyed in reverse order: the view before its page, the page before
    // its profile.
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<GuardedPage> page_;
    std::unique_ptr<QWebEngineView> view_;
    int progress_ = 0;
    QString title_;
};

}
