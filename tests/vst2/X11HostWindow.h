#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay; // Xlib's Display, kept out of this header

namespace vst2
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

    /** The window as the VST2 interface passes it to an editor. */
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

    /** Sets the window's inside to this size, as a host does when its plug-in asks. */
    void resize (int width, int height);

    int width() const noexcept  { return w; }
    int height() const noexcept { return h; }

private:
    ::_XDisplay* display = nullptr;
    unsigned long window = 0;
    int w, h;
};

} // namespace vst2
