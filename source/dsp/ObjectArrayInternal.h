#pragma once

#include "SmartPointer.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace qordsp
{

/** A counted, owned array of values. */
template <typename Element>
class ObjectArrayInternal : public SmartPointer
{
public:
    int32_t count() const noexcept           { return size; }
    Element& operator[] (int32_t i) noexcept { return elements[(std::size_t) i]; }
    Element* begin() noexcept                { return elements.get(); }
    Element* end() noexcept                  { return elements.get() + size; }

    void append (const Element& e)
    {
        auto grown = std::make_unique<Element[]> ((std::size_t) size + 1);
        std::copy (begin(), end(), grown.get());
        grown[(std::size_t) size] = e;
        elements = std::move (grown);
        ++size;
    }

    void remove (const Element& e) noexcept
    {
        size = (int32_t) (std::remove (begin(), end(), e) - begin());
    }

private:
    int32_t size = 0;
    std::unique_ptr<Element[]> elements;
};

} // namespace qordsp
