#pragma once

#include <cstdint>
#include <vector>

struct HWND__; // the Windows headers' HWND, kept out of this header

namespace vst2
{

/** A top-level Win32 window of a host, for a plug-in to open its editor in. Its
    messages are dispatched while the plug-in idles (Plugin::idleFor). */
class Win32HostWindow
{
public:
    Win32HostWindow (int width, int height, uint32_t backgroundRgb);
    ~Win32HostWindow();
    Win32HostWindow (const Win32HostWindow&) = delete;
    Win32HostWindow& operator= (const Win32HostWindow&) = delete;

    /** The window as the VST2 interface passes it to an editor. */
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

    /** Sets the window's inside to this size, as a host does when its plug-in asks. */
    void resize (int width, int height);

    int width() const noexcept  { return w; }
    int height() const noexcept { return h; }

private:
    HWND__* window = nullptr;
    void* background = nullptr;
    int w, h;
};

} // namespace vst2
