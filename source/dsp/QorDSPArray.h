#pragma once

#include "QorDSP.h"
#include "SmartPointer.h"

namespace qordsp
{

/** A growable array of handles whose storage is shared and counted: copies of a
    QorDSPArray see the same elements. */
class QorDSPArray
{
public:
    class Internal : public SmartPointer
    {
    public:
        ~Internal() override;

        int32_t count = 0;
        int32_t capacity = 0;
        QorDSP* elements = nullptr;
    };

    QorDSPArray();
    QorDSPArray (const QorDSPArray& other) noexcept;
    QorDSPArray& operator= (const QorDSPArray& other) noexcept;
    ~QorDSPArray();

    int32_t size() const noexcept { return storage->count; }

    /** Element index, or a Null handle for an index out of range. */
    QorDSP get (int32_t index) const;

    /** The element itself (index must be in range). */
    QorDSP& operator[] (int32_t index) noexcept { return storage->elements[index]; }

    /** Appends, growing the storage only when it is full. */
    void append (const QorDSP& handle);

    /** Makes room for n elements, so that appends up to n allocate nothing. */
    void reserve (int32_t n);
    int32_t capacity() const noexcept { return storage->capacity; }

    /** Releases every element. The storage is kept, so clearing on the audio thread
        frees no memory. */
    void clear() noexcept;

    /** Releases one element and moves the later ones down; an index out of range
        changes nothing. Frees no memory, as clear. */
    void removeAt (int32_t index) noexcept;

    /** Index of the first element with the same channel count and the same node in
        every channel, or -1. */
    int32_t find (const QorDSP& handle) const noexcept;

    bool sharesStorageWith (const QorDSPArray& other) const noexcept { return storage == other.storage; }
    void swap (QorDSPArray& other) noexcept;

private:
    Internal* storage;
};

} // namespace qordsp
