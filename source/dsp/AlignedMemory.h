#pragma once

#include <cstddef>
#include <new>

namespace qordsp
{

/** Sample memory aligned for the widest vector loads the library uses. */
constexpr std::size_t sampleAlignment = 64;

inline float* allocateSamples (std::size_t count)
{
    return static_cast<float*> (::operator new[] (count * sizeof (float), std::align_val_t (sampleAlignment)));
}

inline void freeSamples (float* samples) noexcept
{
    ::operator delete[] (samples, std::align_val_t (sampleAlignment));
}

} // namespace qordsp
