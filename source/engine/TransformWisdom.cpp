#include "TransformWisdom.h"

#include "RealFft.h"
#include "RegularFileInputStream.h"
#include "WholeFileWrite.h"

namespace quillon
{

namespace
{
    constexpr const char* formatLine = "Quillon FFT wisdom 1";

    juce::String checksumOf (const juce::String& text)
    {
        // FNV-1a over the bytes: catches a cut or altered file, which is all it is for.
        juce::uint64 hash = 14695981039346656037ull;
        for (auto* c = text.toRawUTF8(); *c != 0; ++c)
            hash = (hash ^ (juce::uint8) *c) * 1099511628211ull;
        return juce::String::toHexString ((juce::int64) hash);
    }
}

juce::File TransformWisdom::defaultFile()
{
   #if JUCE_WINDOWS
    const auto cache = juce::File::getSpecialLocation (juce::File::windowsLocalAppData);
   #elif JUCE_MAC
    const auto cache = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Library/Caches");
   #else
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    const auto cache = juce::File::isAbsolutePath (xdg) ? juce::File (xdg)
                                                        : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
   #endif
    return cache.getChildFile ("Quillon").getChildFile ("fft-wisdom.txt");
}

juce::String TransformWisdom::identity()
{
    return juce::String (qordsp::transformLibraryVersion()) + " on " + juce::SystemStats::getCpuVendor() + " "
         + juce::SystemStats::getCpuModel().trim() + (juce::SystemStats::hasAVX2() ? " avx2" : "")
         + (juce::SystemStats::hasAVX512F() ? " avx512f" : "");
}

bool TransformWisdom::load() const
{
    // Only a regular file: a pipe would never answer and a device never end.
    const auto stream = RegularFileInputStream::open (file);
    juce::MemoryBlock bytes;
    if (stream == nullptr || stream->getTotalLength() > largestFileBytes
        || stream->readIntoMemoryBlock (bytes) != (size_t) stream->getTotalLength())
        return false;

    const auto text = bytes.toString();
    const auto headerEnd = text.indexOf ("\n\n");
    if (headerEnd < 0)
        return false;

    const auto header = juce::StringArray::fromLines (text.substring (0, headerEnd));
    const auto wisdom = text.substring (headerEnd + 2);

    if (header.size() != 3 || header[0] != formatLine || header[1] != "for " + identity()
        || header[2] != "checksum " + checksumOf (wisdom))
        return false;

    return qordsp::importTransformWisdom (wisdom.toStdString());
}

bool TransformWisdom::save() const
{
    const juce::String wisdom (qordsp::exportTransformWisdom());
    if (wisdom.isEmpty() || ! file.getParentDirectory().createDirectory())
        return false;

    const auto text = juce::String (formatLine) + "\nfor " + identity() + "\nchecksum " + checksumOf (wisdom) + "\n\n" + wisdom;

    // Whole or not at all, so another process never reads half of it.
    return replaceFileWhole (file, text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk();
}

} // namespace quillon
