/*
 * Under X, when built with GAVELRY_XCB and run on an X11 connection, a native event filter watches
 * for the WM_DELETE_WINDOW client message aimed at one window. Only while some other modal widget
 * is active does it call the callback and swallow the message; otherwise Qt handles the close as
 * usual. Both atoms are interned once, in the constructor. The filter installs itself on
 * construction and removes itself on destruction, so the returned pointer's lifetime is the
 * watch's lifetime. On any other platform the function returns null.
 */
#include "platform/ui/close_under_box.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#ifdef GAVELRY_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace gavelry::ui {

#ifdef GAVELRY_XCB
namespace {

// This blocks on the server's reply. A failed request gives XCB_ATOM_NONE, and a NONE for
// WM_PROTOCOLS turns the whole filter off.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

class CloseUnderBox : public QAbstractNativeEventFilter {
public:
    CloseUnderBox(QWidget& window, std::function<void()> closed, xcb_connection_t* connection)
        : window_(&window), closed_(std::move(closed)), protocols_(atom(connection, "WM_PROTOCOLS")),
          delete_window_(atom(connection, "WM_DELETE_WINDOW"))
    {
        qApp->installNativeEventFilter(this);
    }
    ~CloseUnderBox() override
    {
        // The watch may outlive the application object, in which case qApp is already null.
        if (qApp)
            qApp->removeNativeEventFilter(this);
    }
    CloseUnderBox(const CloseUnderBox&) = delete;
    CloseUnderBox& operator=(const CloseUnderBox&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !window_ || protocols_ == XCB_ATOM_NONE)
            return false;
        // The mask clears the high bit that X sets on events sent by another client, which is how
        // the window manager's close arrives.
        if ((static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* asked = static_cast<const xcb_client_message_event_t*>(message);
        // Only a 32-bit WM_PROTOCOLS message whose first word is WM_DELETE_WINDOW and that is
        // aimed at this window is taken; any other protocol message passes on to Qt.
        if (asked->format != 32 || asked->type != protocols_ || asked->data.data32[0] != delete_window_ ||
            asked->window != window_->internalWinId())
            return false;
        // Without a box over it the window takes its close itself.
        const QWidget* box = QApplication::activeModalWidget();
        // The window itself being modal is no box over it.
        if (!box || box == window_)
            return false;
        closed_();
        // Returning true keeps the message from Qt altogether.
        return true;
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> closed_;
    xcb_atom_t protocols_;
    xcb_atom_t delete_window_;
};

}
#endif

std::unique_ptr<QAbstractNativeEventFilter> watch_close_under_box(QWidget& window, std::function<void()> closed)
{
#ifdef GAVELRY_XCB
    // Null on Wayland or any platform without the X11 native interface, and before an application
    // exists.
    if (const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        if (xcb_connection_t* connection = x11->connection())
            return std::make_unique<CloseUnderBox>(window, std::move(closed), connection);
#else
    (void)window;
    (void)closed;
#endif
    return nullptr;
}

}
