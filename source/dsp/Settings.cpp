#include "Settings.h"
#include "ScalarNodes.h"

namespace qordsp
{

namespace
{
    Settings& processDefaults() noexcept
    {
        static Settings defaults;
        return defaults;
    }

    thread_local Settings* current = nullptr;
}

Settings& settings() noexcept
{
    return current != nullptr ? *current : processDefaults();
}

SettingsScope::SettingsScope (Settings& s) noexcept : previous (current) { current = &s; }
SettingsScope::~SettingsScope() { current = previous; }

void Settings::setSampleRate (double newRate) noexcept
{
    if (newRate > 0.0)
    {
        rate = newRate;
        duration = 1.0 / newRate;
    }
}

void Settings::setBlockSize (int32_t newSize) noexcept
{
    if (newSize > 0)
        block = newSize;
}

QorDSPInternal* Settings::handOutNull()
{
    if (null == nullptr)
    {
        null = new NullQorDSPInternal();
        null->setReferenceCount (100000);
    }
    else
    {
        null->retain();
    }

    return null;
}

QorDSPInternal* Settings::handOutZero()
{
    if (zero == nullptr)
        zero = new ScalarQorDSPInternal (0.0f);

    zero->retain();
    return zero;
}

Settings::~Settings()
{
    if (zero != nullptr)
        zero->release();

    // The first hand-out gave its holder one reference and this context the other
    // 99999; dropping them lets the node go with its last holder.
    if (null != nullptr)
    {
        null->adjustReferenceCount (-99998);
        null->release();
    }
}

} // namespace qordsp
