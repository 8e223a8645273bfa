/*
 * Hosts the engine's pane in a widget and turns the engine's events into the view's signals. The
 * engine starts on the first show or navigate. A failure is kept in failure_ and shown as a label,
 * and the engine is not tried again. Each navigation passes judge_navigation, then the
 * before_navigate handlers, and a main-frame one sets whether scripts run. A finished load reads
 * the title before navigate_complete and document_complete are emitted.
 */
#include "platform/browser/browser_view.h"
#include "platform/browser/engine_sandbox.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <stdexcept>
#include <unistd.h>

namespace gavelry::web {

NavigationVerdict judge_navigation(const QUrl& shown, const QUrl& target, NavigationCause cause, bool main_frame)
{
    // Only a main-frame navigation that a link or the page starts, from a local file to a
    // non-local target, is held back. For example, a local results page linking to an https
    // address gives open_outside, while a meta refresh to the same address is refused.
    if (!main_frame || cause == NavigationCause::program || !shown.isLocalFile() || target.isLocalFile())
        return NavigationVerdict::allow;
    return cause == NavigationCause::link ? NavigationVerdict::open_outside : NavigationVerdict::refuse;
}

BrowserView::BrowserView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

BrowserView::~BrowserView()
{
    // The page's widget is a child of this one but belongs to the pane.
    pane_.reset();
}

void BrowserView::showEvent(QShowEvent* event)
{
    start_engine();
    QWidget::showEvent(event);
}

bool BrowserView::start_engine()
{
    if (pane_)
        return true;
    if (!failure_.isEmpty())
        return false;
    try {
        // Checked before the engine is loaded: once started, it would end the program.
        if (!web_engine_may_start(geteuid(), QProcessEnvironment::systemEnvironment()))
            throw std::runtime_error(web_engine_as_root_text().toStdString());
        // load_web_engine throws std::runtime_error when the plugin cannot be loaded; the catch
        // turns that, like the root check, into the message shown.
        pane_ = load_web_engine(loader_).create_pane(*this);
    } catch (const std::exception& e) {
        failure_ = QStringLiteral("The web browser could not be started: %1").arg(QString::fromUtf8(e.what()));
        auto* why = new QLabel(failure_, this);
        why->setObjectName(QStringLiteral("web_view_missing"));
        why->setTextFormat(Qt::PlainText);
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        layout()->addWidget(why);
        return false;
    }
    layout()->addWidget(&pane_->widget());
    return true;
}

void BrowserView::on_load_started()
{
    progress_ = 0;
    emit progress_changed(0);
}

void BrowserView::on_load_progress(int percent)
{
    progress_ = percent;
    emit progress_changed(percent);
}

void BrowserView::on_load_stopped()
{
    emit load_stopped();
}

void BrowserView::on_load_finished(bool ok)
{
    // The page's own title: the engine's title falls back to the address
    // for a page without one, and "127.0.0.1:8080/x" must not read as an
    // item number.
    const QString address = location();
    // The title comes later through a callback: the guard drops it if the view is gone by then,
    // and the address is taken now so that a later navigation cannot change what is reported.
    QPointer<BrowserView> self(this);
    pane_->read_title([self, address, ok](const QString& title) {
        if (!self)
            return;
        self->title_ = title;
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
    // When the engine cannot start, load_stopped still tells waiting handlers that the load ended.
    if (start_engine())
        pane_->load(url_for(address));
    else
        emit load_stopped();
}

// Before the engine starts there is no history and nothing loading.
void BrowserView::back()
{
    if (pane_)
        pane_->back();
}

void BrowserView::forward()
{
    if (pane_)
        pane_->forward();
}

void BrowserView::reload()
{
    if (pane_)
        pane_->reload();
}

void BrowserView::stop()
{
    if (pane_)
        pane_->stop();
}

QString BrowserView::title() const
{
    return title_;
}

QString BrowserView::location() const
{
    return pane_ ? pane_->url().toString(QUrl::FullyEncoded) : QString();
}

bool BrowserView::allow_navigation(const QUrl& url, NavigationCause cause, bool main_frame)
{
    switch (judge_navigation(pane_->url(), url, cause, main_frame)) {
    case NavigationVerdict::allow:
        break;
    case NavigationVerdict::open_outside:
        emit open_outside(url);
        return false;
    case NavigationVerdict::refuse:
        return false;
    }
    NavigationRequest request{url, main_frame, false};
    emit before_navigate(request);
    if (request.cancel)
        return false;
    // This is set before the load goes ahead, so a local file's page starts with scripts already
    // off.
    if (main_frame) {
        // Result pages the program writes show outside text: no scripts there.
        pane_->set_scripts_enabled(!url.isLocalFile());
    }
    return true;
}

}
