// Kept apart: Xlib's macros (None, Bool, Status) clash with Qt's names.
#include <chrono>
#include <string>
#include <thread>

#ifdef GAVELRY_TEST_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace gavelry::test {

// Asks the CLIPBOARD owner on that X display for its text as UTF8_STRING and waits up to ten
// seconds. The result is empty when the display will not open, no owner answers in time, the owner
// refuses, or the X11 code is not built.
std::string clipboard_text(const std::string& display)
{
    std::string text;
#ifdef GAVELRY_TEST_X11
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return text;
    // The owner writes the text into a property of a window of ours.
    const Window ours = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    // A private atom names the property, so the answer does not mix with other properties on the
    // window.
    const Atom into = XInternAtom(x, "GAVELRY_CLIPBOARD", False);
    XConvertSelection(x, XInternAtom(x, "CLIPBOARD", False), XInternAtom(x, "UTF8_STRING", False), into, ours, CurrentTime);
    XFlush(x);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool answered = false;
    // Polls with a short sleep rather than blocking in XNextEvent, so the deadline holds even when
    // no owner ever answers. Events other than our SelectionNotify are dropped.
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        if (!XPending(x)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        XEvent event;
        XNextEvent(x, &event);
        if (event.type != SelectionNotify || event.xselection.requestor != ours)
            continue;
        answered = true;
        // A property of None means the owner could not give the clipboard as UTF-8 text.
        if (event.xselection.property == None)
            break;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, up to four MiB. The True deletes the property
        // after reading. For 8-bit data, items counts bytes.
        if (XGetWindowProperty(x, ours, into, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items, &left, &data) == Success && data) {
            text.assign(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
    }
    XDestroyWindow(x, ours);
    XCloseDisplay(x);
#else
    (void)display;
#endif
    return text;
}

}
