#pragma once

#include <atomic>

namespace qordsp
{

/** A setting in the caller's memory that another thread may write at any time (as an
    atomic): read with a relaxed atomic load, once per block where it is used. */
inline float readLive (const float* source) noexcept
{
    return std::atomic_ref<float> (*const_cast<float*> (source)).load (std::memory_order_relaxed);
}

} // namespace qordsp
