#include "EmbeddedFiles.h"

#include <algorithm>

namespace quillon
{

const EmbeddedFile* EmbeddedFileTable::find (std::string_view name) const noexcept
{
    const auto* end = files + count;
    const auto* found = std::lower_bound (files, end, name,
                                          [] (const EmbeddedFile& f, std::string_view n) { return std::string_view (f.name) < n; });

    return found != end && std::string_view (found->name) == name ? found : nullptr;
}

} // namespace quillon
