#pragma once

#include "CommandLine.h"
#include "OutputSafety.h"
#include "SavedState.h"

#include <variant>

namespace quillon
{

/** The settings a run renders with: the plug-in's defaults, then the preset, then
    each --set, then the response files, with a copy of each external response that
    plays (a saved preset carries it). Every file they read is checked here and
    registered as an input, so that no output can land on it; only a response file
    that a preset names may be missing, as it may in the plug-in. */
std::variant<StoredSettings, Failure> gatherRenderSettings (const CommandLine& command, OutputSafety& safety);

} // namespace quillon
