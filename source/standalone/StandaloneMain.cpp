// The Standalone application's main: JUCE's Standalone application, once there is a
// display to show its window on. Without one JUCE's window system would crash.

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>

juce::JUCEApplicationBase* juce_CreateApplication(); // JUCE's Standalone application, from its wrapper

namespace
{
    bool displayIsAvailable()
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        XCloseDisplay (display);
        return true;
    }
}

int main (int argc, char* argv[])
{
    if (! displayIsAvailable())
    {
        std::cerr << "Quillon needs a display to show its window, and none could be opened"
                  << " (DISPLAY is \"" << (std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "") << "\").\n";
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
