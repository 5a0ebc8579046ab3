/*
 * Guards output paths. isSameFile compares two paths by device and inode, or by resolved path when
 * either is missing. claim refuses a target in a fixed order: it matches an input, an earlier
 * claim of this run, something other than a file or link, or an existing file without --force.
 * Otherwise it records the target. Inputs must be added before the claims that they should block.
 */
#include "OutputSafety.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace quillon
{

namespace
{
    /** The path with every link in its folders resolved; the last part is kept as
        it is, since the output itself may not exist yet. */
    juce::String resolvedPath (const juce::File& file)
    {
        char buffer[PATH_MAX];
        const auto parent = file.getParentDirectory().getFullPathName();

        // When the parent folder cannot be resolved, the comparison falls back to the path as
        // written.
        if (realpath (parent.toRawUTF8(), buffer) == nullptr)
            return file.getFullPathName();

        return juce::File (juce::String::fromUTF8 (buffer)).getChildFile (file.getFileName()).getFullPathName();
    }
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat sa {}, sb {};

    if (stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && stat (b.getFullPathName().toRawUTF8(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;

    return resolvedPath (a) == resolvedPath (b);
}

void OutputSafety::addInput (const juce::File& file, const juce::String& role)
{
    inputs.push_back ({ file, role });
}

juce::String OutputSafety::claim (const juce::File& target, const juce::String& existsHint)
{
    const auto name = target.getFullPathName();

    for (const auto& input : inputs)
        if (isSameFile (target, input.file))
            return "refusing to overwrite the " + input.role + " " + input.file.getFullPathName()
                 + (target == input.file ? juce::String() : " (" + name + " leads to it)");

    for (const auto& other : claimed)
        if (isSameFile (target, juce::File (other)))
            return name + " is already an output of this run";

    struct stat s {};
    // lstat looks at a link itself rather than what it points to, so an existing link counts as an
    // existing output.
    const auto exists = lstat (name.toRawUTF8(), &s) == 0;

    if (exists && ! S_ISREG (s.st_mode) && ! S_ISLNK (s.st_mode))
        return name + " is not a regular file; refusing to write to it";

    if (exists && ! replaceExisting)
        return name + " already exists; add --force to replace it" + (existsHint.isEmpty() ? juce::String() : " (" + existsHint + ")");

    claimed.add (name);
    return {};
}

} // namespace quillon
