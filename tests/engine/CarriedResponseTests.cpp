#include "CarriedResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace quillon;

namespace
{
    /** What the loader reads of a 48 kHz file: 1115 samples, a spike and a decay. */
    ExternalResponse response48k()
    {
        ExternalResponse r { std::vector<float> (1115), 48000.0, "My Cab & \"Co\" <1>.wav" };
        for (size_t i = 0; i < r.samples.size(); ++i)
            r.samples[i] = (float) (std::exp (-(double) i / 40.0) * std::cos (0.3 * (double) i));
        r.samples[3] = -0.0f;
        r.samples[4] = std::numeric_limits<float>::denorm_min();
        return r;
    }

    std::unique_ptr<juce::XmlElement> settingsWith (std::initializer_list<std::pair<int, ExternalResponse>> copies)
    {
        auto settings = std::make_unique<juce::XmlElement> ("QUILLONSETTINGS");
        settings->setAttribute ("c1extIRLoaded", "1");
        for (const auto& [channel, response] : copies)
            settings->addChildElement (carriedResponse::toXml (response, channel).release());
        return settings;
    }

    /** The settings read back from their text, as a state or preset would be. */
    std::optional<carriedResponse::PerChannel> throughText (const juce::XmlElement& settings)
    {
        const auto parsed = juce::parseXML (settings.toString());
        return carriedResponse::fromXml (*parsed);
    }
}

TEST (CarriedResponse, CarriesEverySampleBitForBitWithItsRateAndName)
{
    const auto original = response48k();
    const auto other = ExternalResponse { std::vector<float> (carriedResponse::maxSamples, 0.25f), 384000.0, "b.wav" };
    const auto copies = throughText (*settingsWith ({ { 2, original }, { 1, other } }));

    ASSERT_TRUE (copies.has_value());
    ASSERT_TRUE ((*copies)[0].has_value() && (*copies)[1].has_value());
    EXPECT_EQ (*(*copies)[1], original);
    EXPECT_EQ (*(*copies)[0], other);
    EXPECT_TRUE (std::signbit ((*copies)[1]->samples[3]));

    // No copy, or other children, is no copy.
    auto plain = settingsWith ({});
    plain->addChildElement (new juce::XmlElement ("SOMETHINGELSE"));
    const auto none = throughText (*plain);
    ASSERT_TRUE (none.has_value());
    EXPECT_FALSE ((*none)[0].has_value() || (*none)[1].has_value());

    // The attribute text is plain ASCII without line breaks: 1115 samples take 5948 characters.
    const auto element = carriedResponse::toXml (original, 1);
    EXPECT_EQ (element->getStringAttribute ("samples").length(), 5948);
    EXPECT_EQ (element->getStringAttribute ("sampleRate"), "48000");
    EXPECT_EQ (element->getStringAttribute ("checksum").length(), 8);
}

TEST (CarriedResponse, ABrokenCopyRefusesTheWholeDocument)
{
    using Edit = std::function<void (juce::XmlElement&)>;
    const auto set = [] (const char* name, juce::String value) { return Edit ([=] (juce::XmlElement& e) { e.setAttribute (name, value); }); };
    const auto remove = [] (const char* name) { return Edit ([=] (juce::XmlElement& e) { e.removeAttribute (name); }); };
    const auto samplesText = carriedResponse::toXml (response48k(), 1)->getStringAttribute ("samples");
    const auto checksum = carriedResponse::toXml (response48k(), 1)->getStringAttribute ("checksum");
    const auto flipped = juce::String::toHexString ((juce::int64) (checksum.getHexValue64() ^ 1)).paddedLeft ('0', 8);

    auto withSamples = [] (std::vector<float> samples, double rate)
    {
        return ExternalResponse { std::move (samples), rate, "x.wav" };
    };
    auto longest = std::vector<float> ((size_t) std::ceil (1024.0 * 768000.0 / 44100.0), 0.1f); // what would be read at 768 kHz
    auto notANumber = response48k().samples, infinite = notANumber;
    notANumber[100] = std::numeric_limits<float>::quiet_NaN();
    infinite[0] = std::numeric_limits<float>::infinity();

    struct Case { const char* what; ExternalResponse copy; Edit edit; };
    const Case cases[] = {
        { "no samples", response48k(), remove ("samples") },
        { "no rate", response48k(), remove ("sampleRate") },
        { "no checksum", response48k(), remove ("checksum") },
        { "no name", response48k(), remove ("name") },
        { "no channel", response48k(), remove ("channel") },
        { "channel 3", response48k(), set ("channel", "3") },
        { "channel 01", response48k(), set ("channel", "01") },
        { "checksum off by a bit", response48k(), set ("checksum", flipped) },
        { "checksum of nine digits", response48k(), set ("checksum", "0" + checksum) },
        { "a character that is no base64", response48k(), set ("samples", samplesText.replaceSection (10, 1, "*")) },
        { "base64 cut short", response48k(), set ("samples", samplesText.dropLastCharacters (4)) },
        { "base64 without its padding", response48k(), set ("samples", samplesText.trimCharactersAtEnd ("=")) },
        { "base64 with a line break", response48k(), set ("samples", samplesText.replaceSection (76, 0, "\n")) },
        { "bytes that are no whole samples", response48k(), set ("samples", juce::Base64::toBase64 ("abcdef", 6)) },
        { "a rate with more after it", response48k(), set ("sampleRate", "48000Hz") },
        { "a rate of zero", response48k(), set ("sampleRate", "0") },
        { "a negative rate", response48k(), set ("sampleRate", "-48000") },
        { "a rate that is no number", response48k(), set ("sampleRate", "nan") },
        { "more samples than its rate gives", response48k(), set ("sampleRate", "44100") },
        { "fewer samples than its rate gives", response48k(), set ("sampleRate", "96000") },
        { "more than would be read at 384 kHz", withSamples (longest, 768000.0), {} },
        { "no samples at all", withSamples ({}, 48000.0), {} },
        { "a sample that is no number", withSamples (notANumber, 48000.0), {} },
        { "an infinite sample", withSamples (infinite, 48000.0), {} },
        { "only silence", withSamples (std::vector<float> (1115, 0.0f), 48000.0), {} },
    };

    for (const auto& c : cases)
    {
        auto settings = settingsWith ({ { 1, c.copy } });
        if (c.edit)
            c.edit (*settings->getChildElement (0));

        EXPECT_FALSE (throughText (*settings).has_value()) << c.what;
    }

    EXPECT_FALSE (throughText (*settingsWith ({ { 1, response48k() }, { 1, response48k() } })).has_value()) << "two copies for channel 1";
}
