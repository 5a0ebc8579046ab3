#pragma once

#include <juce_core/juce_core.h>

namespace quillon
{

/** Replaces file with size bytes of data, whole or not at all: they are written to a
    hidden file beside it, checked, and renamed over it, so a failed write (a full disk)
    leaves the file as it was. The folder must exist. The result names what went wrong. */
juce::Result replaceFileWhole (const juce::File& file, const void* data, size_t size);

} // namespace quillon
