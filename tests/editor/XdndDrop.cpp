// Drags files onto an X window and drops them there, as a file manager does
// through the XDND protocol (version 3), so that a window's real drag-and-drop
// handling can be tested on a virtual display; xdotool moves the pointer but
// cannot be the source of a drag.
//
//   xdnd-drop [--probe PX PY] WINDOW X Y FILE...
//
// WINDOW is the XDND-aware top-level window, X Y the drop point in root
// coordinates. --probe prints the colour of the root pixel PX PY as "probe
// rrggbb" while the files hover over X Y, before the drop (the drop highlight).
// Exits 0 once the target reports the drop finished, 1 if it does not within
// ten seconds. With XDND_DEBUG set, every event it receives goes to stderr.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
    Display* display = nullptr;
    Window source = 0, target = 0;
    Atom xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndDrop, xdndFinished, xdndSelection, xdndActionCopy, uriList;

    void send (Atom type, long l1, long l2, long l3, long l4)
    {
        XEvent e {};
        e.xclient.type = ClientMessage;
        e.xclient.display = display;
        e.xclient.window = target;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long) source;
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent (display, target, False, NoEventMask, &e);
        XFlush (display);
    }

    std::string fileUri (const char* path)
    {
        static const char* hex = "0123456789ABCDEF";
        std::string uri = "file://";
        for (const unsigned char c : std::string (path))
        {
            if (std::isalnum (c) || std::strchr ("/-_.~", c) != nullptr)
                uri += (char) c;
            else
                uri += { '%', hex[c >> 4], hex[c & 15] };
        }
        return uri;
    }

    /** Hands the file list to whoever asks for the drag's selection. */
    void answer (const XSelectionRequestEvent& request, const std::string& uris)
    {
        XEvent reply {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;

        if (request.target == uriList && request.property != None)
        {
            XChangeProperty (display, request.requestor, request.property, uriList, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (uris.data()), (int) uris.size());
            reply.xselection.property = request.property;
        }

        XSendEvent (display, request.requestor, False, NoEventMask, &reply);
        XFlush (display);
    }

    unsigned long pixelAt (int x, int y)
    {
        XImage* image = XGetImage (display, DefaultRootWindow (display), x, y, 1, 1, AllPlanes, ZPixmap);
        const auto pixel = image != nullptr ? XGetPixel (image, 0, 0) & 0xffffff : 0;
        if (image != nullptr)
            XDestroyImage (image);
        return pixel;
    }
}

int main (int argc, char** argv)
{
    int arg = 1;
    bool probe = false;
    int probeX = 0, probeY = 0;

    if (argc > 3 && std::strcmp (argv[1], "--probe") == 0)
    {
        probe = true;
        probeX = std::atoi (argv[2]);
        probeY = std::atoi (argv[3]);
        arg = 4;
    }

    if (argc - arg < 4)
    {
        std::fprintf (stderr, "usage: %s [--probe PX PY] WINDOW X Y FILE...\n", argv[0]);
        return 2;
    }

    target = (Window) std::strtoul (argv[arg], nullptr, 0);
    const long x = std::atol (argv[arg + 1]), y = std::atol (argv[arg + 2]);

    std::string uris;
    for (int i = arg + 3; i < argc; ++i)
        uris += fileUri (argv[i]) + "\r\n";

    display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display\n");
        return 1;
    }

    xdndAware = XInternAtom (display, "XdndAware", False);
    xdndEnter = XInternAtom (display, "XdndEnter", False);
    xdndPosition = XInternAtom (display, "XdndPosition", False);
    xdndStatus = XInternAtom (display, "XdndStatus", False);
    xdndDrop = XInternAtom (display, "XdndDrop", False);
    xdndFinished = XInternAtom (display, "XdndFinished", False);
    xdndSelection = XInternAtom (display, "XdndSelection", False);
    xdndActionCopy = XInternAtom (display, "XdndActionCopy", False);
    uriList = XInternAtom (display, "text/uri-list", False);

    // The source's own window: it owns the drag's selection and receives the target's answers.
    source = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner (display, xdndSelection, source, CurrentTime);

    const long version = 3; // what the framework speaks; it ignores a drag of a later version
    const long position = (x << 16) | (y & 0xffff);
    send (xdndEnter, version << 24, (long) uriList, None, None);
    send (xdndPosition, 0, position, CurrentTime, (long) xdndActionCopy);

    // Enter and hover; once the target has the file list, hover again so it follows the
    // drag with the files known, then drop.
    enum class Stage { hovering, hoveringWithData, dropped } stage = Stage::hovering;
    bool listSent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (XPending (display) == 0)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
            continue;
        }

        XEvent e;
        XNextEvent (display, &e);
        if (std::getenv ("XDND_DEBUG") != nullptr)
            std::fprintf (stderr, "event %d %s\n", e.type, e.type == ClientMessage ? XGetAtomName (display, e.xclient.message_type) : "");

        if (e.type == SelectionRequest)
        {
            answer (e.xselectionrequest, uris);
            listSent = true;
        }
        else if (e.type == ClientMessage && e.xclient.message_type == xdndStatus)
        {
            if (stage == Stage::hovering && listSent)
            {
                stage = Stage::hoveringWithData;
                std::this_thread::sleep_for (std::chrono::milliseconds (100)); // the target reads the list
                send (xdndPosition, 0, position + 1, CurrentTime, (long) xdndActionCopy); // one pixel on: a move
            }
            else if (stage == Stage::hoveringWithData)
            {
                if (probe)
                {
                    std::this_thread::sleep_for (std::chrono::milliseconds (500)); // the highlight is painted
                    std::printf ("probe %06lx\n", pixelAt (probeX, probeY));
                    std::fflush (stdout);
                }

                stage = Stage::dropped;
                send (xdndDrop, 0, CurrentTime, None, None);
            }
            else if (stage == Stage::hovering)
            {
                // The target asked for the list while answering; ask for another status once it has it.
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
                send (xdndPosition, 0, position, CurrentTime, (long) xdndActionCopy);
            }
        }
        else if (e.type == ClientMessage && e.xclient.message_type == xdndFinished && stage == Stage::dropped)
        {
            XDestroyWindow (display, source);
            XCloseDisplay (display);
            return 0;
        }
    }

    std::fprintf (stderr, "xdnd-drop: the target did not finish the drop\n");
    return 1;
}
