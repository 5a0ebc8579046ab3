// Tooltip texts of the window's controls.
#include "ControlTexts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

using namespace quillon::texts;

namespace
{
    // One knob tooltip expectation: the label, the readout kind that formats the value, the raw
    // value, and the exact text knobTooltip must return.
    struct Case { const char* label; Readout readout; double value; const char* expected; };

    // The plain test and the comma-locale test both use this table, so they check identical
    // strings. The level rows pin the gain-to-decibel mapping: gain 0.5 gives 20·log10(0.5) ≈
    // -6.02, shown as "-6.0 dB", while 0.00001 (-100 dB) already reads "-INF dB".
    const Case knobCases[] {
        { "High Pass Filter",   Readout::hertz,     20,     "High Pass Filter: 20 Hz" },
        { "Low Pass Filter",    Readout::hertz,     14000,  "Low Pass Filter: 14000 Hz" },
        { "High Mid Frequency", Readout::hertz,     4321,   "High Mid Frequency: 4321 Hz" },
        { "High Mid Level",     Readout::decibels,  -3.5,   "High Mid Level: -3.5 dB" },
        { "Low Mid Level",      Readout::decibels,  6,      "Low Mid Level: 6 dB" },
        { "Channel 1 Level",    Readout::level,     0,      "Channel 1 Level: -INF dB" },
        { "Channel 1 Level",    Readout::level,     1,      "Channel 1 Level: +0.0 dB" },
        { "Channel 1 Level",    Readout::level,     0.5,    "Channel 1 Level: -6.0 dB" },
        { "Master Level",       Readout::level,     0.01,   "Master Level: -40.0 dB" },
        { "Master Level",       Readout::level,     0.00001,"Master Level: -INF dB" },
        { "Dynamics",           Readout::percent,   0.37,   "Dynamics: 37 %" },
        { "Dynamics",           Readout::percent,   0,      "Dynamics: 0 %" },
        { "Channel 2 Pan",      Readout::pan,       0,      "Channel 2 Pan: Center" },
        { "Channel 2 Pan",      Readout::pan,       -0.35,  "Channel 2 Pan: Left 35 %" },
        { "Channel 2 Pan",      Readout::pan,       1,      "Channel 2 Pan: Right 100 %" },
        { "Channel 1 Pan",      Readout::pan,       -1,     "Channel 1 Pan: Left 100 %" },
    };

    /** The C library's numeric locale set to one that writes a decimal comma, for a scope.
        ctest provides de_DE.UTF-8 through LOCPATH (see tests/CMakeLists.txt). */
    class CommaDecimalLocale
    {
    public:
        // Querying with nullptr returns the current numeric locale's name without changing it. The
        // name is kept so the destructor can restore it.
        CommaDecimalLocale() : previous (std::setlocale (LC_NUMERIC, nullptr))
        {
            // setlocale returns null when the locale is not installed. The object then stays
            // inactive instead of failing here.
            active = std::setlocale (LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        }

        // Restores the saved locale even when the switch failed, so later tests in the same
        // process see their original decimal point.
        ~CommaDecimalLocale() { std::setlocale (LC_NUMERIC, previous.c_str()); }

        // Checks the effect as well as the call, because only a locale whose decimal point really
        // is a comma makes the locale test meaningful.
        bool isActive() const { return active && *std::localeconv()->decimal_point == ','; }

    private:
        std::string previous;
        bool active = false;
    };
}

TEST (ControlTexts, KnobTooltipsWriteTheirValues)
{
    for (const auto& c : knobCases)
        EXPECT_EQ (knobTooltip (c.label, c.readout, c.value), c.expected) << c.label << " " << c.value;
}

// Under a comma locale, C-library formatting would write "-3,5". Every expected string here still
// uses a point.
TEST (ControlTexts, NumbersIgnoreTheHostsLocale)
{
    const CommaDecimalLocale locale;
    // ASSERT ends the test when no comma locale exists, instead of letting it pass trivially under
    // the host's own locale.
    ASSERT_TRUE (locale.isActive()) << "no comma-decimal locale: run through ctest, which makes one";

    for (const auto& c : knobCases)
        EXPECT_EQ (knobTooltip (c.label, c.readout, c.value), c.expected) << c.label << " " << c.value;

    EXPECT_EQ (number (-3.5), "-3.5");
    // 20·log10(0.75) ≈ -2.499, which one decimal place turns into "-2.5 dB".
    EXPECT_EQ (level (0.75), "-2.5 dB");
}

TEST (ControlTexts, NumbersHaveNineSignificantDigitsAndNoTrailingZeros)
{
    struct Case { double x; const char* expected; };
    // 0.1 + 0.2 is 0.30000000000000004. Nine significant digits give 0.300000000, and dropping the
    // trailing zeros leaves "0.3". 123456789012 has twelve digits, so it switches to exponent
    // form.
    for (const auto& c : { Case { 20, "20" }, Case { -3.5, "-3.5" }, Case { 0.1 + 0.2, "0.3" },
                           Case { 1.0 / 3.0, "0.333333333" }, Case { 123456789012.0, "1.23456789e+11" } })
        EXPECT_EQ (number (c.x), c.expected) << c.x;
}

TEST (ControlTexts, LevelsHaveOneDecimalAndASignAndStopAtMinus100)
{
    struct Case { double gain; const char* expected; };
    // Each value traces as 20·log10(gain). 2.0 gives +6.02, written with a plus sign. 0.71 gives
    // -2.97, which rounds to "-3.0". -99.9 dB is the lowest finite reading; 1e-5 (-100 dB) and a
    // negative gain both read "-INF dB".
    for (const auto& c : { Case { 2.0, "+6.0 dB" }, Case { 0.1, "-20.0 dB" }, Case { 0.71, "-3.0 dB" },
                           Case { 0.75, "-2.5 dB" }, Case { std::pow (10.0, -99.9 / 20.0), "-99.9 dB" },
                           Case { 1e-5, "-INF dB" }, Case { -1.0, "-INF dB" } })
        EXPECT_EQ (level (c.gain), c.expected) << c.gain;
}

TEST (ControlTexts, ButtonTooltipsNameTheirStageOrChannel)
{
    // The flag is the bypassed state: false words the stage as Enabled, true as Bypassed.
    EXPECT_EQ (bypassTooltip ("High Pass Filter", false), "High Pass Filter Enabled");
    EXPECT_EQ (bypassTooltip ("Low Mid EQ", true), "Low Mid EQ Bypassed");
    EXPECT_EQ (importTooltip (2), "Import external Impulse Response to Channel 2 (*.wav)");
    EXPECT_EQ (unloadTooltip (1), "Unload the external IR from Channel 1");
}
