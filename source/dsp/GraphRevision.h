#pragma once

#include <atomic>
#include <cstdint>

namespace qordsp::graphRevision
{

/** Counts the changes that can alter what a block's prepare pass does: a handle or a
    handle array changed, a node reporting completion. A caller that saw the same count
    at its last prepare pass may trust that pass still holds (PreparedPass).

    Changes to a graph under evaluation are serialised with its evaluation by the
    caller, so the evaluating thread sees each of them here; changes to other graphs
    only cost it one full pass. */
inline std::atomic<uint64_t> counter { 0 };

inline void changed() noexcept          { counter.fetch_add (1, std::memory_order_relaxed); }
inline uint64_t current() noexcept      { return counter.load (std::memory_order_relaxed); }

} // namespace qordsp::graphRevision
