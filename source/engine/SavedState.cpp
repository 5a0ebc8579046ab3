#include "SavedState.h"
#include "StrictXml.h"

#include <charconv>
#include <cmath>

namespace quillon::savedState
{

using namespace parameter;

namespace
{
    // The attribute order of the element, by parameter index; -1 marks "sampleRate".
    constexpr int numberOrder[] = {
        outputLevel,
        c1Cabinet, c1Microphone, c1MicPos, c1MicDistance, c1HPF, c1LMF, c1LMLevel, c1HMF, c1HMLevel, c1LPF, c1Level,
        c2Cabinet, c2Microphone, c2MicPos, c2MicDistance, c2HPF, c2LMF, c2LMLevel, c2HMF, c2HMLevel, c2LPF, c2Level,
        c1Mute, c2Mute,
        -1,
        c1HPFBypass, c1LMFBypass, c1HMFBypass, c1LPFBypass, c2HPFBypass, c2LMFBypass, c2HMFBypass, c2LPFBypass,
        dynamics,
        c1Pan, c2Pan,
    };

    constexpr const char* fileAttributes[] = { "c1extIR", "c2extIR" };
    constexpr const char* flagAttributes[] = { "c1extIRLoaded", "c2extIRLoaded" };

    /** The number a text spells, white space around it aside, in any locale; NaN for
        a text that is not wholly a finite number ("abc", "0.7x", "inf"), which the
        parameter store then takes as the parameter's default. */
    double readNumber (const juce::String& text)
    {
        const auto trimmed = text.trim().toStdString();
        double value = 0.0;
        const auto* end = trimmed.data() + trimmed.size();
        const auto [last, error] = std::from_chars (trimmed.data(), end, value);
        return error == std::errc() && last == end && std::isfinite (value) ? value : std::nan ("");
    }

    /** A stored path is kept even while its file is missing (an unplugged drive);
        only a folder, such as the initial home folder, means no file. */
    juce::String pathToStore (const juce::File& file)
    {
        return file.isDirectory() ? juce::String() : file.getFullPathName();
    }

}

StoredSettings defaultSettings()
{
    StoredSettings s;

    for (int i = 0; i < parameter::count; ++i)
        s.values[(size_t) i] = table[(size_t) i].defaultValue;

    return s;
}

const juce::String* findAttribute (const juce::XmlElement& e, const char* name)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
        if (e.getAttributeName (i).equalsIgnoreCase (name))
            return &e.getAttributeValue (i);

    return nullptr;
}

bool readsAsTrue (const juce::String& text)
{
    const auto first = text.trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

juce::String formatNumber (double value)
{
    char text[32];
    const auto end = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 9).ptr;
    return juce::String (text, (size_t) (end - text));
}

std::unique_ptr<juce::XmlElement> toXml (const StoredSettings& s, bool withSampleRate)
{
    auto e = std::make_unique<juce::XmlElement> (tag);

    for (auto index : numberOrder)
    {
        if (index >= 0)
            e->setAttribute (table[(size_t) index].name, formatNumber ((double) s.values[(size_t) index]));
        else if (withSampleRate)
            e->setAttribute ("sampleRate", formatNumber (s.sampleRate));
    }

    for (size_t c = 0; c < 2; ++c)
        e->setAttribute (fileAttributes[c], pathToStore (s.externalFiles[c]));

    for (size_t c = 0; c < 2; ++c)
        e->setAttribute (flagAttributes[c], s.externalLoaded[c] ? "1" : "0");

    for (size_t c = 0; c < 2; ++c)
        if (s.carried[c])
            e->addChildElement (carriedResponse::toXml (*s.carried[c], (int) c + 1).release());

    return e;
}

bool fromXml (const juce::XmlElement& e, StoredSettings& s)
{
    if (! e.getTagName().equalsIgnoreCase (tag))
        return false;

    const auto carried = carriedResponse::fromXml (e);

    if (! carried)
        return false;

    s.carried = *carried;

    for (auto index : numberOrder)
    {
        const auto* value = findAttribute (e, index >= 0 ? table[(size_t) index].name : "sampleRate");

        if (index < 0)
            s.sampleRate = value != nullptr && readNumber (*value) > 0.0 ? readNumber (*value) : 44100.0;
        else if (value != nullptr)
            s.values[(size_t) index] = (float) readNumber (*value);
    }

    for (size_t c = 0; c < 2; ++c)
    {
        const auto* path = findAttribute (e, fileAttributes[c]);
        s.externalFiles[c] = path != nullptr && juce::File::isAbsolutePath (*path) ? juce::File (*path) : juce::File();

        const auto* flag = findAttribute (e, flagAttributes[c]);
        s.externalLoaded[c] = flag != nullptr && readsAsTrue (*flag);
    }

    return true;
}

void writeBlock (const juce::XmlElement& element, juce::MemoryBlock& destination)
{
    const auto text = element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto length = text.getNumBytesAsUTF8();

    destination.reset();
    juce::MemoryOutputStream out (destination, false);
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) length);
    out.write (text.toRawUTF8(), length);
    out.writeByte (0);
}

std::unique_ptr<juce::XmlElement> readBlock (const void* data, int size)
{
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length < 1 || length > size - 8)
        return {};

    return parseStrictXml (static_cast<const char*> (data) + 8, (size_t) length);
}

} // namespace quillon::savedState
