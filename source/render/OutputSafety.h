#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quillon
{

/** Decides which files a run may write. An output may never be one of the run's
    inputs, whatever path or link leads to it, nor anything but a regular file; it
    replaces an existing file only when the user asked for that; and no two outputs
    of one run may be the same file. */
class OutputSafety
{
public:
    explicit OutputSafety (bool replaceExistingFiles) : replaceExisting (replaceExistingFiles) {}

    /** Marks a file as read by this run; role names it in messages ("input file", "preset"). */
    void addInput (const juce::File& file, const juce::String& role);

    /** Why target may not be written, or empty; when empty, target is now taken.
        existsHint, when given, follows the refusal of an existing file: what the user
        may have meant instead. */
    juce::String claim (const juce::File& target, const juce::String& existsHint = {});

private:
    struct Input
    {
        juce::File file;
        juce::String role;
    };

    bool replaceExisting;
    std::vector<Input> inputs;
    juce::StringArray claimed;
};

/** Whether two paths lead to the same file: by device and inode when both exist
    (which sees through symbolic and hard links), otherwise by their resolved paths. */
bool isSameFile (const juce::File& a, const juce::File& b);

} // namespace quillon
