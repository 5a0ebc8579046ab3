#pragma once

#include "ArtworkCatalogue.h"
#include "ControlTexts.h"
#include "Parameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <span>

/** Where every control of the window sits and how it is set up. The window is
    laid out at 810 x 600 and zoomed as a whole; bounds are x, y, width, height in
    the window at 100 %. */
namespace quillon::layout
{

inline constexpr int windowWidth = 810;
inline constexpr int windowHeight = 600;

struct Bounds
{
    int x, y, width, height;

    juce::Rectangle<int> toRectangle() const noexcept { return { x, y, width, height }; }
};

//==============================================================================
enum class List { cabinet, microphone, position, distance };

/** A section heading of a list, shown before the item at a 0-based position. */
struct Heading
{
    int beforeItem;
    const char* text;
};

/** The words of a list, as the response names spell them; item n has ID 10 * (n + 1). */
const juce::StringArray& itemTexts (List list);
std::span<const Heading> headings (List list);

struct Selector
{
    const char* name;
    Bounds bounds;
    const char* tooltip;
    List list;
    int parameter;
    const char* stepperName;
    Bounds stepperBounds;
};

/** Channel 1's four selectors, then channel 2's, each in the order cabinet, microphone, position, distance. */
inline constexpr std::array<Selector, 8> selectors {{
    { "C1Cabinet",     {  25, 355, 140, 20 }, "Cabinet 1",    List::cabinet,    parameter::c1Cabinet,     "C1CabinetIncDec", { 170, 355, 30, 20 } },
    { "C1Microphone",  { 215, 355, 140, 20 }, "Microphone",   List::microphone, parameter::c1Microphone,  "C1MicIncDec",     { 360, 355, 30, 20 } },
    { "C1MicPos",      {  25, 400, 140, 20 }, "Mic Position", List::position,   parameter::c1MicPos,      "C1MicPosIncDec",  { 170, 400, 30, 20 } },
    { "C1MicDistance", { 215, 400, 140, 20 }, "Mic Distance", List::distance,   parameter::c1MicDistance, "C1MicDistIncDec", { 360, 400, 30, 20 } },
    { "C2Cabinet",     { 427, 355, 140, 20 }, "Cabinet 2",    List::cabinet,    parameter::c2Cabinet,     "C2CabinetIncDec", { 572, 355, 30, 20 } },
    { "C2Microphone",  { 617, 355, 140, 20 }, "Microphone",   List::microphone, parameter::c2Microphone,  "C2MicIncDec",     { 762, 355, 30, 20 } },
    { "C2MicPos",      { 427, 400, 140, 20 }, "Mic Position", List::position,   parameter::c2MicPos,      "C2MicPosIncDec",  { 572, 400, 30, 20 } },
    { "C2MicDistance", { 617, 400, 140, 20 }, "Mic Distance", List::distance,   parameter::c2MicDistance, "C2MicDistIncDec", { 762, 400, 30, 20 } },
}};

inline constexpr int selectorsPerChannel = 4;

//==============================================================================
struct Knob
{
    const char* name;
    UiImage strip;
    int frames;
    Bounds bounds;
    double minimum, maximum, interval;
    juce::Slider::SliderStyle style;
    double doubleClickValue;
    int parameter;
    const char* label;  // the tooltip's text before the value
    texts::Readout readout;
};

enum KnobIndex
{
    c1HighPass, c1LowPass, c1LowMidFrequency, c1HighMidFrequency, c1LowMidLevel, c1HighMidLevel, c1Level,
    c2HighPass, c2LowPass, c2LowMidFrequency, c2HighMidFrequency, c2LowMidLevel, c2HighMidLevel, c2Level,
    masterLevel, dynamics, c1Pan, c2Pan,
    knobCount
};

namespace detail
{
    using enum UiImage;
    using enum texts::Readout;
    constexpr auto rotary = juce::Slider::RotaryVerticalDrag;
    constexpr auto linear = juce::Slider::LinearHorizontal;
}

/** In the order of KnobIndex. */
inline constexpr std::array<Knob, knobCount> knobs = []
{
    using namespace detail;
    return std::array<Knob, knobCount> {{
        { "C1HPF",       highPassStrip,         127, {  19, 442, 80, 72 },   20,   120, 1,    rotary,    20, parameter::c1HPF,       "High Pass Filter",   hertz },
        { "C1LPF",       lowPassStrip,          127, {  19, 514, 80, 75 }, 7000, 14000, 1,    rotary, 14000, parameter::c1LPF,       "Low Pass Filter",    hertz },
        { "C1LMF",       lowMidFrequencyStrip,  127, { 112, 442, 83, 72 },  100,   600, 1,    rotary,   300, parameter::c1LMF,       "Low Mid Frequency",  hertz },
        { "C1HMF",       highMidFrequencyStrip, 127, { 219, 442, 63, 72 },  500, 10000, 1,    rotary,  4000, parameter::c1HMF,       "High Mid Frequency", hertz },
        { "C1LMLevel",   lowMidLevelStrip,      127, { 120, 519, 69, 65 },   -6,     6, 0.5,  rotary,     0, parameter::c1LMLevel,   "Low Mid Level",      decibels },
        { "C1HMLevel",   highMidLevelStrip,     127, { 214, 519, 72, 65 },   -6,     6, 0.5,  rotary,     0, parameter::c1HMLevel,   "High Mid Level",     decibels },
        { "C1Level",     channelLevelStrip,     127, { 305, 505, 78, 84 },    0,     1, 0.01, rotary,   0.5, parameter::c1Level,     "Channel 1 Level",    level },
        { "C2HPF",       highPassStrip,         127, { 419, 442, 80, 72 },   20,   120, 1,    rotary,    20, parameter::c2HPF,       "High Pass Filter",   hertz },
        { "C2LPF",       lowPassStrip,          127, { 419, 514, 80, 75 }, 7000, 14000, 1,    rotary, 14000, parameter::c2LPF,       "Low Pass Filter",    hertz },
        { "C2LMF",       lowMidFrequencyStrip,  127, { 512, 442, 83, 72 },  100,   600, 1,    rotary,   300, parameter::c2LMF,       "Low Mid Frequency",  hertz },
        { "C2HMF",       highMidFrequencyStrip, 127, { 619, 442, 63, 72 },  500, 10000, 1,    rotary,  4000, parameter::c2HMF,       "High Mid Frequency", hertz },
        { "C2LMLevel",   lowMidLevelStrip,      127, { 520, 519, 69, 65 },   -6,     6, 0.5,  rotary,     0, parameter::c2LMLevel,   "Low Mid Level",      decibels },
        { "C2HMLevel",   highMidLevelStrip,     127, { 614, 519, 72, 65 },   -6,     6, 0.5,  rotary,     0, parameter::c2HMLevel,   "High Mid Level",     decibels },
        { "C2Level",     channelLevelStrip,     127, { 705, 505, 78, 84 },    0,     1, 0.01, rotary,   0.5, parameter::c2Level,     "Channel 2 Level",    level },
        { "OutputLevel", smallKnobStrip,        127, { 773,   6, 26, 26 },    0,     1, 0.01, rotary,   0.5, parameter::outputLevel, "Master Level",       level },
        { "Dynamics",    smallKnobStrip,        127, { 684,   6, 26, 26 },    0,     1, 0.01, rotary,   0.5, parameter::dynamics,    "Dynamics",           percent },
        // The pan strip holds 63 frames; declaring 62 leaves its last frame unused.
        { "C1Pan",       panStrip,               62, { 300,  56, 65, 15 },   -1,     1, 0.05, linear,     0, parameter::c1Pan,       "Channel 1 Pan",      pan },
        { "C2Pan",       panStrip,               62, { 700,  56, 65, 15 },   -1,     1, 0.05, linear,     0, parameter::c2Pan,       "Channel 2 Pan",      pan },
    }};
}();

//==============================================================================
struct Mute
{
    const char* name;
    Bounds bounds;
    const char* tooltip;
    int parameter;
};

inline constexpr std::array<Mute, 2> mutes {{
    { "C1Mute", { 370, 56, 24, 15 }, "Channel 1 Mute", parameter::c1Mute },
    { "C2Mute", { 770, 56, 24, 15 }, "Channel 2 Mute", parameter::c2Mute },
}};

struct Bypass
{
    const char* name;
    Bounds bounds;
    const char* stage;  // the tooltip before " Enabled" or " Bypassed"
    int parameter;
};

/** Channel 1's, then channel 2's, each in the order high-pass, low-pass, low-mid, high-mid. */
inline constexpr std::array<Bypass, 8> bypasses {{
    { "C1HPFBypass", {  66, 503, 11, 11 }, "High Pass Filter", parameter::c1HPFBypass },
    { "C1LPFBypass", {  69, 576, 11, 11 }, "Low Pass Filter",  parameter::c1LPFBypass },
    { "C1LMFBypass", { 162, 503, 11, 11 }, "Low Mid EQ",       parameter::c1LMFBypass },
    { "C1HMFBypass", { 262, 503, 11, 11 }, "High Mid EQ",      parameter::c1HMFBypass },
    { "C2HPFBypass", { 466, 503, 11, 11 }, "High Pass Filter", parameter::c2HPFBypass },
    { "C2LPFBypass", { 469, 576, 11, 11 }, "Low Pass Filter",  parameter::c2LPFBypass },
    { "C2LMFBypass", { 562, 503, 11, 11 }, "Low Mid EQ",       parameter::c2LMFBypass },
    { "C2HMFBypass", { 662, 503, 11, 11 }, "High Mid EQ",      parameter::c2HMFBypass },
}};

//==============================================================================
struct PresetButton
{
    const char* name;
    Bounds bounds;
    const char* text;
    const char* tooltip;
    int connectedEdges;
};

inline constexpr PresetButton saveButton { "SaveAsButton", { 406, 8, 64, 22 }, "Save", "Save Preset", juce::Button::ConnectedOnLeft };
inline constexpr PresetButton loadButton { "LoadButton",   { 341, 8, 64, 22 }, "Load", "Load Preset", juce::Button::ConnectedOnRight };

/** Per channel: the import button and the browser that replaces the channel's
    photograph and selectors while it plays an external response. */
struct ExternalResponse
{
    const char* importName;
    Bounds importBounds;
    const char* browserName;
    Bounds browserBounds;
};

/** Each channel's cabinet photograph, with its microphone overlay: where a response file can be dropped. */
inline constexpr std::array<Bounds, 2> photographs {{ { 11, 79, 388, 252 }, { 411, 79, 388, 252 } }};

inline constexpr std::array<ExternalResponse, 2> externalResponses {{
    { "C1ImportIR", {  15, 53, 70, 20 }, "C1FileBrowser", {  11, 79, 388, 348 } },
    { "C2ImportIR", { 415, 53, 70, 20 }, "C2FileBrowser", { 411, 79, 388, 348 } },
}};

} // namespace quillon::layout
