#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace quillon
{

/** Reads a regular file and nothing else. Paths that users, presets and host projects
    name may be pipes, devices or sockets, where opening or reading can wait forever;
    those are refused without waiting, and count as missing files. */
class RegularFileInputStream final : public juce::InputStream
{
public:
    /** True when the path names a regular file (after symbolic links). Never opens it. */
    static bool isRegularFile (const juce::File& file);

    /** The file opened for reading, or nullptr when it is not a regular file or cannot be opened. */
    static std::unique_ptr<RegularFileInputStream> open (const juce::File& file);

    ~RegularFileInputStream() override;

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    RegularFileInputStream (juce::pointer_sized_int handle, juce::int64 length);

    const juce::pointer_sized_int handle; // a file descriptor, or a Windows HANDLE
    const juce::int64 length;  // taken when opened: a file growing meanwhile is read as it was
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (RegularFileInputStream)
};

} // namespace quillon
