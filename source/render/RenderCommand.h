#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace quillon
{

/** The whole command: parses the arguments, renders each input, and reports. Returns
    the exit status: 0 when everything was rendered, 1 when anything failed (each
    failure with a one-line message), 2 for a usage error. */
int runRenderCommand (const juce::StringArray& arguments, std::ostream& out, std::ostream& errors);

} // namespace quillon
