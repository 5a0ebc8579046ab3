#pragma once

// The host's top-level window for a plug-in editor, on the platform being built for.
#ifdef _WIN32
 #include "Win32HostWindow.h"
namespace quillon::test { using HostWindow = Win32HostWindow; }
#else
 #include "X11HostWindow.h"
namespace quillon::test { using HostWindow = X11HostWindow; }
#endif
