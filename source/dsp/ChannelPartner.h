#pragma once

#include "QorDSPInternal.h"

namespace qordsp
{

/** What channel 0 of a two-channel node keeps of channel 1, so that it can compute
    channel 1's block along with its own (filters of both channels run side by side).
    Holds a reference to channel 1; channel 1 holds none to channel 0, so each node's
    lifetime stays its own. */
template <typename Node>
class ChannelPartner
{
public:
    void pairWith (Node& rightChannel)
    {
        QorDSPInternal* node = &rightChannel;
        node->retain();
        handle = QorDSP::adopt (&node, 1);
        partner = &rightChannel;
    }

    /** Channel 1 when it may run in the block at time along with channel 0: the block's
        prepare pass reached it for blocks of n, and it has not run yet. Running one the
        pass did not reach would move its state on by a block it never hears. */
    Node* forBlock (uint32_t time, int32_t n) const noexcept
    {
        if (partner == nullptr || ! partner->isPreparedFor (time) || partner->lastTime() == time || partner->outputCount() != n)
            return nullptr;

        return partner;
    }

private:
    QorDSP handle;
    Node* partner = nullptr; // the node handle holds
};

} // namespace qordsp
