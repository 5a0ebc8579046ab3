#pragma once

#include <juce_core/juce_core.h>

namespace quillon::interruptCleanup
{

/** Makes Ctrl-C, a closed terminal, a kill or a file-size limit remove the
    temporary file being written before the renderer ends, so an interrupted run
    leaves nothing behind. The process still ends by the signal, as a shell expects;
    signals the caller ignores stay ignored. */
void install();

/** The temporary file being written now (one at a time), or none. */
void watch (const juce::File& temporaryFile);
void forget();

} // namespace quillon::interruptCleanup
