#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct HWND__; // the Windows headers' HWND, kept out of this header

namespace quillon::test
{

/** A top-level Win32 window of a host, for a plug-in to open its editor in. Its
    messages are dispatched while the host idles (vst2::Plugin::idleFor, vst3::idleFor). */
class Win32HostWindow
{
public:
    Win32HostWindow (int width, int height, uint32_t backgroundRgb);
    ~Win32HostWindow();
    Win32HostWindow (const Win32HostWindow&) = delete;
    Win32HostWindow& operator= (const Win32HostWindow&) = delete;

    /** The window as the plug-in formats pass it to an editor, an HWND. */
    void* handle() const noexcept { return window; }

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
    HWND__* window = nullptr;
    void* background = nullptr;
    int w, h;
};

} // namespace quillon::test
