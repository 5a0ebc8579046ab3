#pragma once

#include "DoneActionSender.h"
#include "ProxyNodes.h"
#include "QorDSPArray.h"

namespace qordsp
{

class Settings;

/** A switchable source. setSource with a fade time cross-fades linearly from the
    current source to the new one; with drop others the old sources are released at
    the end of the fade, so the list holds one source whenever no fade runs.

    setSource must be serialised with the Plug's processing by the caller. While
    the source list is below sourceCapacity, setSource with drop others allocates
    nothing, so a real-time thread may call it (see hasRoomForSource). */
class PlugQorDSPInternal final : public ProxyOwnerQorDSPInternal, public DoneActionSender
{
public:
    explicit PlugQorDSPInternal (int32_t channels);

    bool setSource (const QorDSP& source, bool dropOthers, float fadeSeconds) override;

    /** Adds a source that runs unheard, in step with the others, until setSource
        selects it; a new source can so build up its history before it is faded in.
        The end of a running fade keeps it. A source already in the list is left as it is. */
    void addSource (const QorDSP& source);

    /** Drops a source that runs unheard (one that addSource added and that is no
        longer wanted). The source heard and the one fading out stay. */
    void removeSource (const QorDSP& source) noexcept;
    void prepareExtra (int32_t n, uint32_t time, int32_t channel) override;
    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;

    /** Sources held at once without allocating: a fade restarted by each new
        source keeps the older ones until it ends. */
    static constexpr int32_t sourceCapacity = 16;

    int32_t numSources() const noexcept { return sources.size(); }
    bool hasRoomForSource() const noexcept { return sources.size() < sourceCapacity; }
    bool isFading() const noexcept      { return fadingOut >= 0; }

private:
    void copyCurrent (uint8_t* flag, uint32_t time);
    void crossFade (uint8_t* flag, uint32_t time);
    void finishFade();
    static void holdOnly (QorDSPArray& array, const QorDSP& source);

    const Settings& settings;
    QorDSPArray sources;
    int32_t current = -1;
    int32_t fadingOut = -1;
    float fadeInGain = 0.0f;
    float fadeOutGain = 0.0f;
    float fadeTime = 0.0f;
    float fadeStep = 0.0f;
    bool dropOthers = false;
    QorDSPArray pending;
};

/** A Plug with as many channels as source, playing source. */
QorDSP Plug (const QorDSP& source);

} // namespace qordsp
