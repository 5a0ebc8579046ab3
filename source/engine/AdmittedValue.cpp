#include "AdmittedValue.h"

#include "Parameters.h"
#include "ResponseNames.h"

#include <algorithm>
#include <cmath>

namespace quillon
{

float admittedValue (int index, float value) noexcept
{
    if (! std::isfinite (value))
        value = parameter::table[(size_t) index].defaultValue;

    value = std::clamp (value, 0.0f, 1.0f);

    if (const auto* items = selectionItems (index))
    {
        // Item k (0-based) is carried as (k + 1) / 100.
        const auto nearest = std::clamp ((int) std::lround (value * 100.0f) - 1, 0, items->size() - 1);
        return selectionValue (nearest);
    }

    if (index == parameter::c1extIRLoaded || index == parameter::c2extIRLoaded)
        return value != 0.0f ? 1.0f : 0.0f;

    return value;
}

} // namespace quillon
