#pragma once

#include <string_view>

namespace quillon
{

/** A file compiled into the plug-in as read-only data. */
struct EmbeddedFile
{
    const char* name;
    const unsigned char* data;
    int size;
};

/** Embedded files sorted by name. */
struct EmbeddedFileTable
{
    const EmbeddedFile* files;
    int count;

    /** The file with exactly this name (case and spaces count), or nullptr. */
    const EmbeddedFile* find (std::string_view name) const noexcept;
};

/** The built-in impulse responses, by response name ("Top Boost U87 Off Axis Far"). */
const EmbeddedFileTable& embeddedResponses();

/** The editor's images, by path under the image folder without ".png" ("ui/background"). */
const EmbeddedFileTable& embeddedImages();

/** Their twins at twice the size, by the same names; empty in a build without them. */
const EmbeddedFileTable& embeddedImages2x();

/** The factory preset bank, "factory-presets". */
const EmbeddedFileTable& embeddedPresets();

} // namespace quillon
