// Kept apart: Xlib's macros (None, Bool, Status) clash with Qt's names.
#include <string>

#ifdef GAVELRY_TEST_X11
#include <X11/Xlib.h>
#endif

namespace gavelry::test {

// Lets tests skip when close requests cannot be sent from this build.
bool close_requests_built()
{
#ifdef GAVELRY_TEST_X11
    return true;
#else
    return false;
#endif
}

// Sends the window a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, as a window manager's
// close box does, so the program sees a user's close request. Returns true only when XSendEvent
// accepted the event.
bool send_close_request(const std::string& display, unsigned long window)
{
#ifdef GAVELRY_TEST_X11
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
    XCloseDisplay(x);
    return sent;
#else
    (void)display;
    (void)window;
    return false;
#endif
}

}
