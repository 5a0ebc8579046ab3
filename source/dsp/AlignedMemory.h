#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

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

/** An owned, zero-filled, aligned array of trivially copyable values (samples, taps,
    spectra). Sized once; moving it hands the memory over. */
template <typename T>
class AlignedArray
{
public:
    AlignedArray() = default;

    explicit AlignedArray (std::size_t count)
        : values (count > 0 ? static_cast<T*> (::operator new[] (count * sizeof (T), std::align_val_t (sampleAlignment)))
                            : nullptr),
          length (count)
    {
        std::fill_n (values, length, T {});
    }

    AlignedArray (AlignedArray&& other) noexcept
        : values (std::exchange (other.values, nullptr)), length (std::exchange (other.length, 0))
    {
    }

    AlignedArray& operator= (AlignedArray&& other) noexcept
    {
        std::swap (values, other.values);
        std::swap (length, other.length);
        return *this;
    }

    AlignedArray (const AlignedArray&) = delete;
    AlignedArray& operator= (const AlignedArray&) = delete;

    ~AlignedArray()
    {
        if (values != nullptr)
            ::operator delete[] (values, std::align_val_t (sampleAlignment));
    }

    T* data() noexcept                             { return values; }
    const T* data() const noexcept                 { return values; }
    std::size_t size() const noexcept              { return length; }
    T& operator[] (std::size_t i) noexcept         { return values[i]; }
    const T& operator[] (std::size_t i) const noexcept { return values[i]; }

private:
    T* values = nullptr;
    std::size_t length = 0;
};

} // namespace qordsp
