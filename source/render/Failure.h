#pragma once

#include <juce_core/juce_core.h>

namespace quillon
{

/** Something the renderer could not do: one line for the user, and the exit status
    (1 for bad input, 2 for a usage error, which also shows the usage text). */
struct Failure
{
    juce::String message;
    int status = 1;
};

} // namespace quillon
