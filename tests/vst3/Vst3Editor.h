#pragma once

#include "HostWindow.h"
#include "Vst3Plugin.h"

#include <memory>
#include <utility>
#include <vector>

namespace Steinberg { class IPlugView; }

namespace vst3
{

/** A plug-in's editor view, shown in a host window as a host shows it: the view gets a
    frame whose resize requests resize the window, and on Linux the host's run loop. */
class Editor
{
public:
    /** Asks the controller for its "editor" view; throws if it gives none. */
    explicit Editor (Plugin& plugin);
    /** Takes the view out of its window if it is in one, then lets it go. */
    ~Editor();
    Editor (const Editor&) = delete;
    Editor& operator= (const Editor&) = delete;

    /** Whether the view can be embedded in this platform's kind of window. */
    bool supportsThisPlatform() const;

    /** Sets the host's content scale factor (IPlugViewContentScaleSupport); false when
        the view has no such support or refuses the factor. */
    bool setContentScale (float factor);

    /** The size the view reports: width, height; 0, 0 if it reports none. */
    std::pair<int, int> size() const;

    /** Embeds the view in the window; false if it refuses. From here on the view's
        resize requests resize the window. */
    bool attach (quillon::test::HostWindow& window);
    /** Takes the view out of its window. */
    void remove();

    /** The sizes the view asked its frame for, oldest first. */
    const std::vector<std::pair<int, int>>& resizeRequests() const;

private:
    class Frame;
    std::unique_ptr<Frame> frame;
    Steinberg::IPlugView* view = nullptr;
    bool attached = false;
};

/** Runs the host's event loop for a while: on Linux what plug-ins registered with the run
    loop (their file descriptors and timers), on Windows this thread's window messages. */
void idleFor (int milliseconds);

} // namespace vst3
