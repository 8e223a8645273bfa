// Kept apart: Xlib's macros (None, Bool, Status) clash with Qt's names.
#include <string>
#include <vector>

#ifdef GAVELRY_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace gavelry::test {

// Reads the rectangle at x, y, of width by height, from the window on the X server. Returns the
// raw pixel values row by row, top-left first. The result is empty if the display will not open,
// XGetImage fails, or X11 is not built.
std::vector<unsigned long> window_pixels(const std::string& display, unsigned long window, int x, int y, int width, int height)
{
    std::vector<unsigned long> pixels;
#ifdef GAVELRY_TEST_X11
    Display* x_display = XOpenDisplay(display.c_str());
    if (!x_display)
        return pixels;
    if (XImage* image = XGetImage(x_display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap)) {
        // A 3 by 2 rectangle yields six values: row 0's three, then row 1's.
        pixels.reserve(std::size_t(width) * std::size_t(height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back(XGetPixel(image, column, row));
        XDestroyImage(image);
    }
    XCloseDisplay(x_display);
#else
    (void)display;
    (void)window;
    (void)x;
    (void)y;
    (void)width;
    (void)height;
#endif
    return pixels;
}

}
