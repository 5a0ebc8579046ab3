#pragma once

#include <cstdint>

namespace qordsp
{

class QorDSPInternal;

/** The values every node reads when it is made (block size) or when it updates its
    coefficients (sample duration), and the context's shared Null node.

    Each plug-in instance keeps its own Settings and makes it current (SettingsScope)
    while it builds or runs its graph, so instances prepared at different rates never
    see each other's values or share a Null node's buffer across audio threads.
    Code that never installs a scope uses the process-wide defaults. */
class Settings
{
public:
    static constexpr int32_t controlPeriod = 32;

    Settings() = default;
    ~Settings();
    Settings (const Settings&) = delete;
    Settings& operator= (const Settings&) = delete;

    double sampleRate() const noexcept     { return rate; }
    double sampleDuration() const noexcept { return duration; }
    int32_t blockSize() const noexcept     { return block; }

    /** Sets the rate and its reciprocal together; ignored unless above zero. */
    void setSampleRate (double newRate) noexcept;

    /** Ignored unless above zero. */
    void setBlockSize (int32_t newSize) noexcept;

    /** The context's Null node with one more reference for the caller. The first
        hand-out sets its count to 100000 instead, so in practice it is never freed
        while the context lives. */
    QorDSPInternal* handOutNull();

    /** The context's constant-zero node (a Scalar made on first use and kept while the
        context lives) with one more reference for the caller. Nodes that need a zero
        input share it, so it runs once per block. */
    QorDSPInternal* handOutZero();

private:
    double rate = 44100.0;
    double duration = 1.0 / 44100.0;
    int32_t block = 512;
    QorDSPInternal* null = nullptr;
    QorDSPInternal* zero = nullptr;
};

/** The calling thread's current settings: those of the innermost SettingsScope, or
    the process-wide defaults. */
Settings& settings() noexcept;

/** Makes a Settings object current on this thread for the scope's lifetime. */
class SettingsScope
{
public:
    explicit SettingsScope (Settings& s) noexcept;
    ~SettingsScope();
    SettingsScope (const SettingsScope&) = delete;
    SettingsScope& operator= (const SettingsScope&) = delete;

private:
    Settings* previous;
};

} // namespace qordsp
