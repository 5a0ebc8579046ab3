/*
 * Implements an array of handles whose counted storage is shared by every copy, so an element
 * changed through one copy shows in all. Assignment and swap change only which storage an array
 * points to and call graphRevision::changed. Storage grows by one slot when full; clear and
 * removeAt release elements but keep the memory.
 */
#include "QorDSPArray.h"
#include "GraphRevision.h"
#include "QorDSPInternal.h"

#include <utility>

namespace qordsp
{

QorDSPArray::Internal::~Internal()
{
    // Deleting the array runs each handle's destructor, releasing every node still held.
    delete[] elements;
}

QorDSPArray::QorDSPArray() : storage (new Internal()) {}

QorDSPArray::QorDSPArray (const QorDSPArray& other) noexcept : storage (other.storage)
{
    storage->retain();
}

QorDSPArray& QorDSPArray::operator= (const QorDSPArray& other) noexcept
{
    graphRevision::changed();
    // Retaining before releasing keeps the storage alive when both sides already share it.
    other.storage->retain();
    storage->release();
    storage = other.storage;
    return *this;
}

QorDSPArray::~QorDSPArray()
{
    storage->release();
}

QorDSP QorDSPArray::get (int32_t index) const
{
    if (index < 0 || index >= storage->count)
        return {};

    return storage->elements[index];
}

void QorDSPArray::reserve (int32_t n)
{
    auto& s = *storage;

    if (n <= s.capacity)
        return;

    // New slots start as default Null handles; each moved-in element releases that Null reference.
    auto* grown = new QorDSP[(std::size_t) n];

    for (int32_t i = 0; i < s.count; ++i)
        grown[i] = std::move (s.elements[i]);

    delete[] s.elements;
    s.elements = grown;
    s.capacity = n;
}

void QorDSPArray::append (const QorDSP& handle)
{
    if (storage->count == storage->capacity)
        reserve (storage->capacity + 1);

    storage->elements[storage->count++] = handle;
}

void QorDSPArray::clear() noexcept
{
    auto& s = *storage;

    // Empty slots hold a handle without channels, which releases nothing.
    for (int32_t i = 0; i < s.count; ++i)
        s.elements[i].resize (0);

    s.count = 0;
}

void QorDSPArray::removeAt (int32_t index) noexcept
{
    auto& s = *storage;

    if (index < 0 || index >= s.count)
        return;

    // Removing index 0 of 3 moves elements 1 and 2 down to 0 and 1, then empties slot 2 and leaves
    // a count of 2.
    for (int32_t i = index; i + 1 < s.count; ++i)
        s.elements[i] = std::move (s.elements[i + 1]);

    s.elements[--s.count].resize (0);
}

int32_t QorDSPArray::find (const QorDSP& handle) const noexcept
{
    for (int32_t i = 0; i < storage->count; ++i)
    {
        const auto& e = storage->elements[i];

        if (e.numChannels() != handle.numChannels())
            continue;

        bool same = true;

        for (uint32_t c = 0; c < e.numChannels() && same; ++c)
            same = e.node (c) == handle.node (c);

        if (same)
            return i;
    }

    return -1;
}

void QorDSPArray::swap (QorDSPArray& other) noexcept
{
    graphRevision::changed();
    std::swap (storage, other.storage);
}

} // namespace qordsp
