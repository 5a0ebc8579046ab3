#include "TransformMeasurement.h"

#include <mutex>

namespace quillon
{

TransformMeasurement::TransformMeasurement (TransformWisdom kept)
    : juce::Thread ("Quillon FFT measurement"),
      wisdom (std::move (kept))
{
    static std::once_flag loaded;
    std::call_once (loaded, [this] { wisdom.load(); });
}

TransformMeasurement::~TransformMeasurement()
{
    // Never kill the thread inside FFTW: stopped, it returns at its next timing.
    signalThreadShouldExit();
    stop.request();
    stopThread (-1);
}

void TransformMeasurement::startIfNeeded()
{
    if (! isThreadRunning() && ! qordsp::allTransformsMeasured())
        startThread (juce::Thread::Priority::low);
}

void TransformMeasurement::run()
{
    // Kept after every size, so a plug-in that plays only briefly still leaves what it found.
    const auto keepAndGoOn = [this]
    {
        wisdom.save();
        return ! threadShouldExit();
    };

    // A graph that needed a new size interrupts the measurement; it goes on once that
    // graph has had the planner.
    while (! threadShouldExit() && ! qordsp::allTransformsMeasured())
    {
        qordsp::measureTransforms (keepAndGoOn, &stop);
        wait (pauseAfterInterruptionMilliseconds);
    }
}

} // namespace quillon
