#include "Win32HostWindow.h"

#include <windows.h>

#include <stdexcept>

namespace quillon::test
{

namespace
{
    constexpr const char* className = "QuillonTestHost";

    void registerClassOnce()
    {
        static const bool registered = []
        {
            WNDCLASSA c {};
            c.lpfnWndProc = DefWindowProcA;
            c.hInstance = GetModuleHandleA (nullptr);
            c.lpszClassName = className;
            return RegisterClassA (&c) != 0;
        }();

        if (! registered)
            throw std::runtime_error ("cannot register the host window class");
    }

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;

    /** The outer size of a window of ours whose inside is width x height. */
    SIZE outerSize (int width, int height)
    {
        RECT frame { 0, 0, width, height };
        AdjustWindowRect (&frame, style, FALSE);
        return { frame.right - frame.left, frame.bottom - frame.top };
    }

    COLORREF colourRef (uint32_t rgb) { return RGB ((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }
}

Win32HostWindow::Win32HostWindow (int width, int height, uint32_t backgroundRgb)
    : w (width), h (height)
{
    registerClassOnce();

    const auto outer = outerSize (width, height);
    window = CreateWindowA (className, "Quillon test host", style, 0, 0, outer.cx, outer.cy,
                            nullptr, nullptr, GetModuleHandleA (nullptr), nullptr);
    if (window == nullptr)
        throw std::runtime_error ("cannot create the host window");

    background = CreateSolidBrush (colourRef (backgroundRgb));
    SetClassLongPtrA (window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR> (background));
    ShowWindow (window, SW_SHOWNORMAL);
    UpdateWindow (window);
}

Win32HostWindow::~Win32HostWindow()
{
    DestroyWindow (window);
    DeleteObject (static_cast<HBRUSH> (background));
}

void Win32HostWindow::resize (int width, int height)
{
    const auto outer = outerSize (width, height);
    SetWindowPos (window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    w = width;
    h = height;
}

std::pair<int, int> Win32HostWindow::screenSize() const
{
    return { GetSystemMetrics (SM_CXSCREEN), GetSystemMetrics (SM_CYSCREEN) };
}

std::vector<Win32HostWindow::Child> Win32HostWindow::children() const
{
    std::vector<Child> result;

    for (auto child = GetWindow (window, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
    {
        RECT r {};
        GetWindowRect (child, &r);
        MapWindowPoints (HWND_DESKTOP, window, reinterpret_cast<POINT*> (&r), 2);
        result.push_back ({ reinterpret_cast<std::uintptr_t> (child), (int) r.left, (int) r.top,
                            (int) (r.right - r.left), (int) (r.bottom - r.top), IsWindowVisible (child) != 0 });
    }

    return result;
}

std::vector<uint32_t> Win32HostWindow::capture() const
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    // Paint everything now, as when a covered window comes back: JUCE's own repaints wait
    // for a display's vertical blank, which wine 8 never reports.
    RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    auto* screen = GetDC (window);
    auto* memory = CreateCompatibleDC (screen);
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* previous = SelectObject (memory, bitmap);

    const bool copied = BitBlt (memory, 0, 0, w, h, screen, 0, 0, SRCCOPY) != 0;
    GdiFlush();

    std::vector<uint32_t> pixels ((size_t) (w * h));
    const auto* source = static_cast<const uint32_t*> (bits);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = source[i] & 0xffffff; // BGRA bytes read as 0xAARRGGBB

    SelectObject (memory, previous);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (window, screen);

    if (! copied)
        throw std::runtime_error ("cannot copy the host window");

    return pixels;
}

} // namespace quillon::test
