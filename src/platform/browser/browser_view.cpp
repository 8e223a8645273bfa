#include "platform/browser/browser_view.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace gavelry::web {

class GuardedPage final : public QWebEnginePage {
public:
    GuardedPage(QWebEngineProfile* profile, BrowserView& owner) : QWebEnginePage(profile), owner_(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) override
    {
        return owner_.allow_navigation(url, is_main_frame);
    }

    // Pages that open a window (eBay's sign-in does) stay in this one.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }

private:
    BrowserView& owner_;
};

BrowserView::BrowserView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void BrowserView::showEvent(QShowEvent* event)
{
    start_engine();
    QWidget::showEvent(event);
}

void BrowserView::start_engine()
{
    if (view_)
        return;
    // A profile of its own without a storage name keeps nothing on disk:
    // the accept page's address carries the user's token.
    profile_ = std::make_unique<QWebEngineProfile>();
    page_ = std::make_unique<GuardedPage>(profile_.get(), *this);
    view_ = std::make_unique<QWebEngineView>();
    view_->setObjectName(QStringLiteral("web_view"));
    view_->setPage(page_.get());
    // A page the program wrote shows the seller's pictures from the web, but
    // reads no other local file (its scripts are off, see allow_navigation).
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page_->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    layout()->addWidget(view_.get());

    connect(page_.get(), &QWebEnginePage::loadStarted, this, [this] {
        progress_ = 0;
        emit progress_changed(0);
    });
    connect(page_.get(), &QWebEnginePage::loadProgress, this, [this](int percent) {
        progress_ = percent;
        emit progress_changed(percent);
    });
    connect(page_.get(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            finish_load(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            emit load_stopped();
            break;
        case QWebEngineLoadingInfo::LoadStartedStatus:
            break;
        }
    });
}

BrowserView::~BrowserView()
{
    view_.reset();
    page_.reset();
}

void BrowserView::finish_load(bool ok)
{
    // The page's own title: the engine's title() falls back to the address
    // for a page without one, and "127.0.0.1:8080/x" must not read as an
    // item number. The application's script world runs even where the page's
    // scripts are off.
    const QString address = location();
    QPointer<BrowserView> self(this);
    page_->runJavaScript(QStringLiteral("document.title"), QWebEngineScript::ApplicationWorld,
                         [self, address, ok](const QVariant& value) {
                             if (!self)
                                 return;
                             self->title_ = value.toString();
                             emit self->navigate_complete(address, ok);
                             emit self->document_complete(address, self->title_);
                         });
}

QUrl BrowserView::url_for(const QString& address)
{
    if (address.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(address);
    return QUrl::fromUserInput(address);
}

void BrowserView::navigate(const QString& address)
{
    start_engine();
    page_->setUrl(url_for(address));
}

// Before the engine starts there is no history and nothing loading.
void BrowserView::back()
{
    if (page_)
        page_->triggerAction(QWebEnginePage::Back);
}

void BrowserView::forward()
{
    if (page_)
        page_->triggerAction(QWebEnginePage::Forward);
}

void BrowserView::reload()
{
    if (page_)
        page_->triggerAction(QWebEnginePage::Reload);
}

void BrowserView::stop()
{
    if (page_)
        page_->triggerAction(QWebEnginePage::Stop);
}

QString BrowserView::title() const
{
    return title_;
}

QString BrowserView::location() const
{
    return page_ ? page_->url().toString(QUrl::FullyEncoded) : QString();
}

bool BrowserView::allow_navigation(const QUrl& url, bool main_frame)
{
    NavigationRequest request{url, main_frame, false};
    emit before_navigate(request);
    if (request.cancel)
        return false;
    if (main_frame) {
        // Result pages the program writes show outside text: no scripts there.
        page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, !url.isLocalFile());
    }
    return true;
}

}
