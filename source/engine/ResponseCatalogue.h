#pragma once

#include <juce_core/juce_core.h>

namespace quillon
{

/** The built-in impulse responses, compiled into the plug-in and found by their
    exact response name. A name not in the catalogue has no bytes and a size of 0. */
struct ResponseCatalogue
{
    static const void* bytes (const juce::String& name) noexcept;
    static int size (const juce::String& name) noexcept;
};

} // namespace quillon
