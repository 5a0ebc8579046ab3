#include "Vst3Editor.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <poll.h>
#endif

namespace Steinberg
{
    // The SDK leaves defining the GUI interfaces' ids to whoever uses them.
    DEF_CLASS_IID (IPlugView)
    DEF_CLASS_IID (IPlugFrame)
    DEF_CLASS_IID (IPlugViewContentScaleSupport)
   #ifndef _WIN32
    namespace Linux
    {
        DEF_CLASS_IID (IEventHandler)
        DEF_CLASS_IID (ITimerHandler)
        DEF_CLASS_IID (IRunLoop)
    }
   #endif
}

using namespace Steinberg;

namespace vst3
{

namespace
{
    bool same (const TUID a, const TUID b) { return FUnknownPrivate::iidEqual (a, b); }

   #ifndef _WIN32
    using Clock = std::chrono::steady_clock;

    /** The host's one run loop: every plug-in's file descriptors and timers, serviced
        on the thread that idles. */
    class RunLoop final : public Linux::IRunLoop
    {
    public:
        tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
        {
            if (handler == nullptr || fd < 0)
                return kInvalidArgument;
            watched.push_back ({ handler, fd });
            return kResultTrue;
        }

        tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
        {
            std::erase_if (watched, [&] (const Watch& w) { return w.handler == handler; });
            return kResultTrue;
        }

        tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
        {
            if (handler == nullptr)
                return kInvalidArgument;
            const auto interval = std::chrono::milliseconds (std::max<Linux::TimerInterval> (milliseconds, 1));
            timers.push_back ({ handler, interval, Clock::now() + interval });
            return kResultTrue;
        }

        tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
        {
            std::erase_if (timers, [&] (const Timer& t) { return t.handler == handler; });
            return kResultTrue;
        }

        tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
        {
            *obj = same (wanted, FUnknown::iid) || same (wanted, Linux::IRunLoop::iid) ? this : nullptr;
            return *obj != nullptr ? kResultOk : kNoInterface;
        }

        uint32 PLUGIN_API addRef() override  { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        void serviceFor (int milliseconds)
        {
            const auto end = Clock::now() + std::chrono::milliseconds (milliseconds);

            for (auto now = Clock::now(); now < end; now = Clock::now())
            {
                fireDueTimers (now);

                auto wakeUp = end;
                for (const auto& t : timers)
                    wakeUp = std::min (wakeUp, t.due);

                std::vector<pollfd> polled;
                for (const auto& w : watched)
                    polled.push_back ({ w.fd, POLLIN, 0 });

                const auto wait = std::chrono::ceil<std::chrono::milliseconds> (std::max (wakeUp - Clock::now(), Clock::duration::zero()));
                if (poll (polled.data(), polled.size(), (int) wait.count()) <= 0)
                    continue;

                for (const auto& p : polled)
                    if ((p.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                        for (auto* handler : handlersOf (p.fd))
                            handler->onFDIsSet (p.fd);
            }
        }

    private:
        struct Watch
        {
            Linux::IEventHandler* handler;
            Linux::FileDescriptor fd;
        };

        struct Timer
        {
            Linux::ITimerHandler* handler;
            Clock::duration interval;
            Clock::time_point due;
        };

        // Handlers re-register all their descriptors from inside a callback, so each is
        // looked up again just before it is called.
        std::vector<Linux::IEventHandler*> handlersOf (Linux::FileDescriptor fd) const
        {
            std::vector<Linux::IEventHandler*> result;
            for (const auto& w : watched)
                if (w.fd == fd)
                    result.push_back (w.handler);
            return result;
        }

        void fireDueTimers (Clock::time_point now)
        {
            std::vector<Linux::ITimerHandler*> due;
            for (auto& t : timers)
                if (t.due <= now)
                {
                    due.push_back (t.handler);
                    t.due = now + t.interval;
                }

            for (auto* handler : due)
                if (std::any_of (timers.begin(), timers.end(), [&] (const Timer& t) { return t.handler == handler; }))
                    handler->onTimer();
        }

        std::vector<Watch> watched;
        std::vector<Timer> timers;
    };

    RunLoop& runLoop()
    {
        static RunLoop loop;
        return loop;
    }

    const FIDString platformType = kPlatformTypeX11EmbedWindowID;
   #else
    const FIDString platformType = kPlatformTypeHWND;
   #endif

    std::pair<int, int> sizeOf (const ViewRect& r) { return { r.getWidth(), r.getHeight() }; }
}

/** What the view sees of its host: the window it sits in, and on Linux the run loop. */
class Editor::Frame final : public IPlugFrame
{
public:
    quillon::test::HostWindow* window = nullptr;
    std::vector<std::pair<int, int>> requests;

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;

        requests.push_back (sizeOf (*newSize));

        // As hosts do: the window first, then the view learns the size it now has.
        if (window != nullptr)
            window->resize (newSize->getWidth(), newSize->getHeight());
        view->onSize (newSize);
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
    {
        if (same (wanted, FUnknown::iid) || same (wanted, IPlugFrame::iid))
            *obj = static_cast<IPlugFrame*> (this);
       #ifndef _WIN32
        else if (same (wanted, Linux::IRunLoop::iid))
            *obj = static_cast<Linux::IRunLoop*> (&runLoop());
       #endif
        else
            *obj = nullptr;

        return *obj != nullptr ? kResultOk : kNoInterface;
    }

    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

Editor::Editor (Plugin& plugin)
    : frame (std::make_unique<Frame>())
{
    view = plugin.controller->createView (Vst::ViewType::kEditor);
    if (view == nullptr)
        throw std::runtime_error ("the controller created no editor view");

    view->setFrame (frame.get());
}

Editor::~Editor()
{
    if (attached)
        remove();

    view->setFrame (nullptr);
    view->release();
}

bool Editor::supportsThisPlatform() const
{
    return view->isPlatformTypeSupported (platformType) == kResultTrue;
}

bool Editor::setContentScale (float factor)
{
    void* support = nullptr;
    if (view->queryInterface (IPlugViewContentScaleSupport::iid, &support) != kResultOk || support == nullptr)
        return false;

    auto* scaling = static_cast<IPlugViewContentScaleSupport*> (support);
    const auto accepted = scaling->setContentScaleFactor (factor) == kResultTrue;
    scaling->release();
    return accepted;
}

std::pair<int, int> Editor::size() const
{
    ViewRect r;
    return view->getSize (&r) == kResultTrue ? sizeOf (r) : std::pair (0, 0);
}

bool Editor::attach (quillon::test::HostWindow& window)
{
    // Set first: the view asks for its size from inside attached().
    frame->window = &window;
    attached = view->attached (window.handle(), platformType) == kResultTrue;
    if (! attached)
        frame->window = nullptr;
    return attached;
}

void Editor::remove()
{
    view->removed();
    attached = false;
    frame->window = nullptr;
}

const std::vector<std::pair<int, int>>& Editor::resizeRequests() const
{
    return frame->requests;
}

void idleFor (int milliseconds)
{
   #ifdef _WIN32
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        // The plug-in's timers and window messages arrive through the host thread's queue.
        for (MSG message; PeekMessageA (&message, nullptr, 0, 0, PM_REMOVE);)
        {
            TranslateMessage (&message);
            DispatchMessageA (&message);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
   #else
    runLoop().serviceFor (milliseconds);
   #endif
}

} // namespace vst3
