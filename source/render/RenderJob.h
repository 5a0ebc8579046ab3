#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace quillon
{

/** The whole command: parses the arguments, renders, and reports. Returns the exit
    status: 0 on success, 1 for bad input (with a one-line message on errors), 2
    for a usage error. */
int runRenderCommand (const juce::StringArray& arguments, std::ostream& out, std::ostream& errors);

} // namespace quillon
