#include "PreparedPass.h"
#include "GraphRevision.h"
#include "QorDSPInternal.h"

namespace qordsp
{

namespace
{
    // The pass being recorded on this thread, if any.
    thread_local PreparedPass* recording = nullptr;
}

void PreparedPass::processBlock (QorDSP& graph, int32_t n, uint32_t time)
{
    replayed = canReplay (graph, n);

    if (replayed)
        replay (time);
    else
        walk (graph, n, time);

    uint8_t doneFlag = 0;
    graph.pull (&doneFlag, time, -1);
}

bool PreparedPass::canReplay (const QorDSP& graph, int32_t n) const noexcept
{
    return recordComplete && &graph == recordedGraph && n == recordedSize && graphRevision::current() == recordedRevision;
}

void PreparedPass::walk (QorDSP& graph, int32_t n, uint32_t time)
{
    // Read first: a change the pass itself makes (cutting a finished node out) counts.
    recordedRevision = graphRevision::current();
    recordedGraph = &graph;
    recordedSize = n;
    markCount = 0;
    recordComplete = true;

    recording = this;
    graph.prepare (n, time, -1);
    recording = nullptr;
}

void PreparedPass::replay (uint32_t time) const noexcept
{
    for (int32_t i = 0; i < markCount; ++i)
        marks[(std::size_t) i].node->markPrepared (time, marks[(std::size_t) i].channel);
}

void PreparedPass::noteReached (QorDSPInternal& node, int32_t channel) noexcept
{
    if (auto* pass = recording)
        pass->note (node, channel);
}

void PreparedPass::note (QorDSPInternal& node, int32_t channel) noexcept
{
    // The Null node is shared by every graph built under the same settings, whose
    // passes size it for their own blocks: a graph that reaches it is walked every time.
    if (markCount == markCapacity || node.isNull())
    {
        recordComplete = false;
        return;
    }

    marks[(std::size_t) markCount++] = { &node, channel };
}

} // namespace qordsp
