#include "X11HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <set>
#include <stdexcept>

namespace quillon::test
{

namespace
{
    // Like a DAW, the host reports X errors and goes on. Xlib's default handler
    // would end the process, and JUCE installs its own only in applications:
    // its plug-in windows set properties whose atoms a bare X server lacks.
    int reportXError (Display* display, XErrorEvent* event)
    {
        static std::set<std::pair<int, int>> reported; // each kind once: some repeat on every idle

        if (reported.insert ({ event->error_code, event->request_code }).second)
        {
            char text[128] {};
            XGetErrorText (display, event->error_code, text, sizeof (text));
            std::fprintf (stderr, "X error (ignored): %s, request %d\n", text, event->request_code);
        }

        return 0;
    }
}

X11HostWindow::X11HostWindow (int width, int height, uint32_t backgroundRgb)
    : w (width), h (height)
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        throw std::runtime_error ("no X display: run under xvfb-run");

    XSetErrorHandler (reportXError);

    const auto screen = DefaultScreen (display);
    window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, (unsigned) width, (unsigned) height, 0,
                                  BlackPixel (display, screen), backgroundRgb);
    XStoreName (display, window, "Quillon test host");
    XMapWindow (display, window);
    XSync (display, False);
}

X11HostWindow::~X11HostWindow()
{
    XDestroyWindow (display, window);
    XCloseDisplay (display);
}

void X11HostWindow::resize (int width, int height)
{
    XResizeWindow (display, window, (unsigned) width, (unsigned) height);
    XSync (display, False);
    w = width;
    h = height;
}

std::pair<int, int> X11HostWindow::screenSize() const
{
    const auto screen = DefaultScreen (display);
    return { DisplayWidth (display, screen), DisplayHeight (display, screen) };
}

std::vector<X11HostWindow::Child> X11HostWindow::children() const
{
    XSync (display, False);

    Window root = 0, parent = 0, *list = nullptr;
    unsigned count = 0;
    std::vector<Child> result;

    if (XQueryTree (display, window, &root, &parent, &list, &count) == 0)
        return result;

    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes a {};
        if (XGetWindowAttributes (display, list[i], &a) != 0)
            result.push_back ({ list[i], a.x, a.y, a.width, a.height, a.map_state == IsViewable });
    }

    if (list != nullptr)
        XFree (list);

    return result;
}

std::vector<uint32_t> X11HostWindow::capture() const
{
    XSync (display, False);

    // Children's contents are included: under Xvfb nothing is composited off-screen.
    auto* image = XGetImage (display, window, 0, 0, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error ("XGetImage failed");

    std::vector<uint32_t> pixels ((size_t) (w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[(size_t) (y * w + x)] = (uint32_t) (XGetPixel (image, x, y) & 0xffffff);

    XDestroyImage (image);
    return pixels;
}

} // namespace quillon::test
