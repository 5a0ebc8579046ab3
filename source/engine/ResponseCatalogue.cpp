#include "ResponseCatalogue.h"
#include "EmbeddedFiles.h"

namespace quillon
{

namespace
{
    const EmbeddedFile* findResponse (const juce::String& name) noexcept
    {
        return embeddedResponses().find (name.toRawUTF8());
    }
}

const void* ResponseCatalogue::bytes (const juce::String& name) noexcept
{
    const auto* file = findResponse (name);
    return file != nullptr ? file->data : nullptr;
}

int ResponseCatalogue::size (const juce::String& name) noexcept
{
    const auto* file = findResponse (name);
    return file != nullptr ? file->size : 0;
}

} // namespace quillon
