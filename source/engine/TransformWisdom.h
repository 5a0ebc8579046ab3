#pragma once

#include <juce_core/juce_core.h>

namespace quillon
{

/** What FFTW measured on this machine, kept in a file of the user's cache folder so
    that later processes start with measured plans at no cost.

    The file holds the wisdom text behind a header naming the FFT library's version,
    the processor and a checksum of the text. A file that is damaged, cut, too large,
    or written by another FFTW or on another processor is ignored (FFTW would trust
    whatever it reads), and replaced at the next save. */
class TransformWisdom
{
public:
    /** The file in the user's cache folder: $XDG_CACHE_HOME or ~/.cache on Linux,
        the local application data folder on Windows, ~/Library/Caches on macOS. */
    static juce::File defaultFile();

    explicit TransformWisdom (juce::File location) : file (std::move (location)) {}

    /** Gives FFTW the wisdom of the file when it is sound; false otherwise (nothing read). */
    bool load() const;

    /** Writes FFTW's present wisdom, replacing the file whole or not at all. */
    bool save() const;

    const juce::File& location() const noexcept { return file; }

    /** The header line that must match for a file to be read. */
    static juce::String identity();

    static constexpr juce::int64 largestFileBytes = 1 << 20;

private:
    juce::File file;
};

} // namespace quillon
