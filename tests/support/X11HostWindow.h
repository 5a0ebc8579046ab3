#pragma once

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

struct _XDisplay; // Xlib's Display, kept out of this header

namespace quillon::test
{

/** A top-level X11 window of a host, for a plug-in to open its editor in.
    Needs an X display (DISPLAY), e.g. from xvfb-run. */
class X11HostWindow
{
public:
    X11HostWindow (int width, int height, uint32_t backgroundRgb);
    ~X11HostWindow();
    X11HostWindow (const X11HostWindow&) = delete;
    X11HostWindow& operator= (const X11HostWindow&) = delete;

    /** The window as the plug-in formats pass it to an editor, an X11 Window id. */
    void* handle() const noexcept { return reinterpret_cast<void*> (window); }

    struct Child
    {
        std::uintptr_t id;
        int x, y, width, height;
        bool viewable;
    };

    /** The windows the plug-in has placed inside this one. */
    std::vector<Child> children() const;

    /** What the window shows, 0xRRGGBB per pixel, rows from the top. */
    std::vector<uint32_t> capture() const;

    /** Gives the window a new inside size, as a host does when its editor asks for one. */
    void resize (int width, int height);

    /** The size of the screen the window is on: a window past its edge is not all shown. */
    std::pair<int, int> screenSize() const;

    int width() const noexcept  { return w; }
    int height() const noexcept { return h; }

private:
    ::_XDisplay* display = nullptr;
    unsigned long window = 0;
    int w, h;
};

} // namespace quillon::test
