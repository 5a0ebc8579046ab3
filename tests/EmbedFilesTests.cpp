// The embedding of resource files: a table sorted by name as it is searched, with
// files of several patterns and the bytes of each file as they are on disk.

#include "EmbeddedFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// tests/embed-fixture, embedded for "*.png" and "*.jpg"
const quillon::EmbeddedFileTable& embeddedFixture();

TEST (EmbeddedFiles, NamesAreSortedAsTheyAreSearchedAcrossFormats)
{
    const auto& table = embeddedFixture();

    std::vector<std::string> names;
    for (int i = 0; i < table.count; ++i)
        names.push_back (table.files[i].name);

    // "Top Boost.jpg" sorts before "Top.png" by path, but "Top" before "Top Boost" by name.
    EXPECT_EQ (names, (std::vector<std::string> { "photos/Top", "photos/Top Boost", "ui/knob" }));

    struct Case { const char* name; const char* file; };
    for (const auto c : { Case { "photos/Top", "photos/Top.png" }, Case { "photos/Top Boost", "photos/Top Boost.jpg" },
                          Case { "ui/knob", "ui/knob.png" } })
    {
        SCOPED_TRACE (c.name);
        const auto* found = table.find (c.name);
        ASSERT_NE (found, nullptr);

        std::ifstream in (std::string (QUILLON_EMBED_FIXTURE "/") + c.file, std::ios::binary);
        const std::string onDisk ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        EXPECT_EQ (std::string (reinterpret_cast<const char*> (found->data), (size_t) found->size), onDisk);
    }

    for (const char* missing : { "photos/Top Boost.jpg", "photos/top", "photos/Top ", "ui/notes", "" })
        EXPECT_EQ (table.find (missing), nullptr) << missing;
}
