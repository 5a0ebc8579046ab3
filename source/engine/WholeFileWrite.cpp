#include "WholeFileWrite.h"

namespace quillon
{

juce::Result replaceFileWhole (const juce::File& file, const void* data, size_t size)
{
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return out.getStatus();

        out.write (data, size);
        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();
    }

    // The stream takes a short write (a full disk, a size limit) for success.
    if (const auto written = temporary.getFile().getSize(); written != (juce::int64) size)
        return juce::Result::fail ("only " + juce::String (written) + " of " + juce::String (size)
                                   + " bytes could be written (is the disk full?)");

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("the file could not be replaced");

    return juce::Result::ok();
}

} // namespace quillon
