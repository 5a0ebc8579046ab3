#pragma once

namespace quillon::signalGuard
{

/** The largest magnitude the graph is fed: +60 dBFS, far above any real signal but
    low enough that nothing inside the graph overflows. */
constexpr float inputLimit = 1000.0f;

/** Samples that are not finite numbers become silence and larger magnitudes the limit,
    so a broken host input cannot leave filter or convolution state broken. */
void limitInput (float* samples, int count) noexcept;

/** Whatever the settings, nothing non-finite reaches the host: such samples become 0. */
void silenceNonFinite (float* samples, int count) noexcept;

} // namespace quillon::signalGuard
