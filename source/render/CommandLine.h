#pragma once

#include "Failure.h"
#include "SettingAssignment.h"

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace quillon
{

/** What the user asked quillon-render to do. */
struct CommandLine
{
    enum class Action { render, list, help, version };
    Action action = Action::render;

    juce::Array<juce::File> inputs;
    juce::File output;       // for one input: "IN OUT"
    juce::File outputFolder; // for any number of inputs: "IN... -o DIR"
    juce::File preset, savedPreset;
    std::array<juce::File, 2> responses;
    std::vector<SettingAssignment> settings;
    std::optional<float> normalizedPeakDb;
    bool floatSamples = false, monoToStereo = false, replaceExisting = false, quiet = false;
    int blockSize = 4096;

    static std::variant<CommandLine, Failure> parse (const juce::StringArray& arguments);

    /** Where the output of an input goes: OUT, or the input's name in DIR. */
    juce::File outputFor (const juce::File& input) const;

    static const char* const usage;
};

} // namespace quillon
