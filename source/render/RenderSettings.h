#pragma once

#include "CommandLine.h"
#include "OutputSafety.h"
#include "SavedState.h"

#include <variant>

namespace quillon
{

/** The settings a run renders with: the plug-in's defaults, then the preset, then
    each --set, then the response files. Every file they read is checked here and
    registered as an input, so that no output can land on it. */
std::variant<StoredSettings, Failure> gatherRenderSettings (const CommandLine& command, OutputSafety& safety);

} // namespace quillon
