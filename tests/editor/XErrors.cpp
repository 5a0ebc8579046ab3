#include "XErrors.h"

#include <X11/Xlib.h>

namespace quillon::test
{

namespace
{
    // A bare X server lacks some atoms the framework's windows set; an application
    // of the framework ignores the errors, and so does a host.
    int ignore (Display*, XErrorEvent*) { return 0; }
}

void ignoreXErrors()
{
    XSetErrorHandler (ignore);
}

} // namespace quillon::test
