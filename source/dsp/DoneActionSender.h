#pragma once

#include "ObjectArrayInternal.h"

namespace qordsp
{

/** Told when a source has finished or a fade has begun. */
class DoneActionReceiver
{
public:
    virtual ~DoneActionReceiver() = default;
    virtual void sourceDone (int32_t identifier) = 0;
    virtual void fadeStarted (int32_t identifier, double seconds) = 0;
};

/** Keeps a list of receivers and notifies them. Receivers are called on the thread
    that raises the event (the audio thread for a Plug). */
class DoneActionSender
{
public:
    DoneActionSender();
    virtual ~DoneActionSender();
    DoneActionSender (const DoneActionSender&) = delete;
    DoneActionSender& operator= (const DoneActionSender&) = delete;

    /** Not for the audio thread: adding allocates. The sender does not own receivers. */
    void addReceiver (DoneActionReceiver* receiver);
    void removeReceiver (DoneActionReceiver* receiver) noexcept;

protected:
    void reportSourceDone (int32_t identifier);
    void reportFadeStarted (int32_t identifier, double seconds);

private:
    ObjectArrayInternal<DoneActionReceiver*>* receivers;
};

} // namespace qordsp
