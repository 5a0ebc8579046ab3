/*
 * Forwards source-done and fade-started events to every registered receiver in list order; the
 * list is allocated by the constructor and released by the destructor, while the receivers
 * themselves are never deleted here.
 */
#include "DoneActionSender.h"

namespace qordsp
{

DoneActionSender::DoneActionSender() : receivers (new ObjectArrayInternal<DoneActionReceiver*>()) {}
DoneActionSender::~DoneActionSender() { receivers->release(); }

void DoneActionSender::addReceiver (DoneActionReceiver* receiver)             { receivers->append (receiver); }
void DoneActionSender::removeReceiver (DoneActionReceiver* receiver) noexcept { receivers->remove (receiver); }

void DoneActionSender::reportSourceDone (int32_t identifier)
{
    for (auto* r : *receivers)
        r->sourceDone (identifier);
}

void DoneActionSender::reportFadeStarted (int32_t identifier, double seconds)
{
    for (auto* r : *receivers)
        r->fadeStarted (identifier, seconds);
}

} // namespace qordsp
