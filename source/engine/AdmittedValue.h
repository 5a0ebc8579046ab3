#pragma once

namespace quillon
{

/** The value the parameter store keeps for one that arrives from outside (a host, a
    saved state, a preset): held inside 0..1, the parameter's default for anything that
    is not a finite number, the nearest item for a selection and 0 or 1 for a flag.
    So what is stored is what the host reads back, what is saved and what plays.
    Not for "sampleRate", which has no stored value. */
float admittedValue (int index, float value) noexcept;

} // namespace quillon
