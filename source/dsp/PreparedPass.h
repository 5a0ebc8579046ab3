#pragma once

#include "QorDSP.h"

#include <array>
#include <cstdint>

namespace qordsp
{

class QorDSPInternal;

/** Evaluates a graph block by block as QorDSP::processBlock does, without walking it
    for the prepare pass while nothing in it changes.

    The prepare pass sizes the output buffers, cuts finished nodes out and marks the
    nodes it reaches. At the block size of the last pass, with no handle changed and no
    node finished since (graphRevision), the sizes stand and nothing is to be cut, so
    the pass is replayed from the marks it left: one store per node reached, instead
    of a walk along every edge, which at short blocks cost as much as a filter. */
class PreparedPass
{
public:
    PreparedPass() = default;
    PreparedPass (const PreparedPass&) = delete;
    PreparedPass& operator= (const PreparedPass&) = delete;

    /** One block of graph: the prepare pass (walked or replayed), then the pull pass. */
    void processBlock (QorDSP& graph, int32_t n, uint32_t time);

    /** Whether the last block replayed its prepare pass rather than walking it. */
    bool lastBlockReplayed() const noexcept { return replayed; }

    /** Called by each node the pass reaches, with the channel it was prepared for. */
    static void noteReached (QorDSPInternal& node, int32_t channel) noexcept;

private:
    bool canReplay (const QorDSP& graph, int32_t n) const noexcept;
    void walk (QorDSP& graph, int32_t n, uint32_t time);
    void replay (uint32_t time) const noexcept;
    void note (QorDSPInternal& node, int32_t channel) noexcept;

    struct Mark
    {
        QorDSPInternal* node;
        int32_t channel;
    };

    // Room for the marks of a graph several times the plug-in's; a larger one is walked.
    static constexpr int32_t markCapacity = 1024;

    std::array<Mark, markCapacity> marks {};
    int32_t markCount = 0;
    bool recordComplete = false;
    bool replayed = false;
    const QorDSP* recordedGraph = nullptr;
    int32_t recordedSize = 0;
    uint64_t recordedRevision = 0;
};

} // namespace qordsp
