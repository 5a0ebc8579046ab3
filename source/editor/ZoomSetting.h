#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The user's zoom of the window, kept in a settings file of the user's beside the
    preset folder: it is the user's screen's business, never a project's or a preset's,
    so the host state and preset files know nothing of it. */
namespace quillon::zoom
{

/** What the window's menu offers, in per cent. */
inline constexpr std::array<int, 5> choices { 75, 100, 125, 150, 200 };

inline constexpr int standard = 100;

/** The settings file ("Quillon3.settings" in the user's application-data folder). */
juce::File settingsFile();

/** The remembered zoom; 100 when none is, or the file holds anything but a choice. */
int remembered();

/** Remembers a zoom for every window opened from now on, keeping whatever else the file
    holds. False if it could not be written (the window still zooms). */
bool remember (int percent);

bool isChoice (int percent) noexcept;

} // namespace quillon::zoom
