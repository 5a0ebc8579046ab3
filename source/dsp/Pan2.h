#pragma once

#include "Buffer.h"
#include "ProxyNodes.h"

namespace qordsp
{

/** The equal-power pan law: channel 0 holds cos and channel 1 sin of π/2 × j/511 for
    j = 0 to 511. Built on first use and never changed, so any thread may read it. */
const Buffer& panTable();

/** A stereo panner: output 0 is left, output 1 (its Proxy) right. A two-channel input
    is balanced (channel 0 left, channel 1 right) rather than panned. When the position
    changes, it glides linearly to the new one over the next block; a position set
    before its first block (a restored project) holds from the first sample, as there
    was nothing at the old one to glide from. */
class Pan2QorDSPInternal final : public ProxyOwnerQorDSPInternal
{
public:
    /** pos and level must have one channel each. */
    Pan2QorDSPInternal (const QorDSP& in, const QorDSP& pos, const QorDSP& level);

    void prepareExtra (int32_t n, uint32_t time, int32_t channel) override;
    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;

    float position() const noexcept  { return x; }
    float leftGain() const noexcept  { return gainL; }
    float rightGain() const noexcept { return gainR; }

private:
    void moveTo (float target, const float* level, const float* inL, const float* inR, float* outL, float* outR, int32_t n);
    void standAt (float position) noexcept;

    Buffer table;
    float x;
    float gainL;
    float gainR;
    bool heardBlock = false;
};

/** in panned by pos (−1 left to +1 right) and scaled by level, as two channels. */
QorDSP Pan2 (const QorDSP& in, const QorDSP& pos, const QorDSP& level);

} // namespace qordsp
