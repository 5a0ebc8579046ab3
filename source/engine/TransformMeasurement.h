#pragma once

#include "RealFft.h"
#include "TransformWisdom.h"

namespace quillon
{

/** Gives the graph's FFTs measured plans: on its creation, the first in a process
    loads the wisdom kept from earlier processes; when started, it measures the sizes
    still running estimated plans on a low-priority thread of its own (never the audio
    or the message thread) and keeps what it has found after each size for the next
    process. */
class TransformMeasurement : private juce::Thread
{
public:
    explicit TransformMeasurement (TransformWisdom kept);

    /** Stops a measurement under way within a few milliseconds, leaving the size it was
        measuring estimated: a host waits for this when it closes the plug-in. */
    ~TransformMeasurement() override;

    /** Starts measuring when some transform runs estimated plans; returns at once. */
    void startIfNeeded();

private:
    void run() override;

    static constexpr int pauseAfterInterruptionMilliseconds = 50;

    TransformWisdom wisdom;
    qordsp::TransformMeasurementStop stop;
};

} // namespace quillon
