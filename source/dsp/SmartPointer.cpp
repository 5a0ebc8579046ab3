#include "SmartPointer.h"

namespace qordsp
{

namespace
{
    class ImmediateDeleter final : public Deleter
    {
    public:
        constexpr ImmediateDeleter() = default;
        void destroy (SmartPointer* object) override { delete object; }
        void flush() override {}
    };

    // Constant-initialised, so objects released during static initialisation or
    // destruction of other files still find a deleter.
    constinit ImmediateDeleter immediateDeleter;
}

Deleter& defaultDeleter() noexcept { return immediateDeleter; }

constinit std::atomic<Deleter*> currentDeleter { &immediateDeleter };

void SmartPointer::release()
{
    if (dropReference())
        handToDeleter();
}

void SmartPointer::handToDeleter()
{
    counted = false;
    currentDeleter.load (std::memory_order_acquire)->destroy (this);
}

} // namespace qordsp
