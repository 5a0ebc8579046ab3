#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quillon
{

/** Something the renderer could not do: one line for the user, and the exit status
    (1 for bad input, 2 for a usage error, which also shows the usage text). */
struct Failure
{
    juce::String message;
    int status = 1;
};

/** The failure of a file argument that is a folder or does not exist, or nothing.
    kind names it in the messages ("preset"), shouldBe says what a folder is not
    ("a preset"). */
inline std::optional<Failure> absentFile (const juce::File& file, const juce::String& kind, const juce::String& shouldBe)
{
    if (file.isDirectory())
        return Failure { file.getFullPathName() + " is a folder, not " + shouldBe };

    if (! file.existsAsFile())
        return Failure { kind + " file not found: " + file.getFullPathName() };

    return std::nullopt;
}

} // namespace quillon
