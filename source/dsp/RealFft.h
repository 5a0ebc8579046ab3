#pragma once

#include "AlignedMemory.h"
#include "VectorOps.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace qordsp
{

struct FftwPlanPair;

/** A real FFT of one even size, done by FFTW in single precision, with spectra in
    the packed split form of vec (size / 2 slots). The plans are shared by every RealFft
    of the same size and made once per process: making them is serialised, and
    executing them from several threads at once is safe. Neither direction scales:
    inverse (forward (x)) is size × x. forward and inverse allocate nothing and take
    no lock. */
class RealFft
{
public:
    explicit RealFft (int32_t size);

    int32_t size() const noexcept { return length; }
    int32_t slots() const noexcept { return length / 2; }

    /** in: size samples, aligned to sampleAlignment. */
    void forward (const float* in, vec::SplitComplex spectrum) noexcept;

    /** out: size samples, aligned to sampleAlignment. */
    void inverse (vec::ConstSplitComplex spectrum, float* out) noexcept;

private:
    int32_t length;
    FftwPlanPair& plans;
    AlignedArray<float> interleaved; // FFTW's layout: slots + 1 bins of 2 floats
};

/** Lets another thread end a measureTransforms call early, in the middle of a size
    too: a host closing a plug-in should not wait up to a second for FFTW. */
class TransformMeasurementStop
{
public:
    /** The call given this stop returns within one of FFTW's candidate timings (a few
        milliseconds); the size it was measuring keeps its estimated plans. */
    void request() noexcept;

    bool requested() const noexcept { return flag.load(); }

private:
    std::atomic<bool> flag { false };
};

/** Replaces the estimated plans of every transform size made so far by measured ones,
    which FFTW finds by timing candidates: for sizes from about 1024 they run a fifth to
    a third faster. Takes up to about a second per size and holds FFTW's planner
    meanwhile (a graph needing a new size waits; one using known sizes does not), so
    call it from a thread of the host's own after building a graph, not from the
    audio or message thread. Transforms in use switch over at their next execution,
    without a lock. Results change only by rounding. After each size it measured it
    calls afterEachSize, if given (without FFTW's planner held), and stops when that
    returns false or when stop, if given, is requested. A thread that needs a transform
    of a new size meanwhile does not wait for the size being measured: it interrupts
    the measurement, which then returns, leaving that size estimated, so that the
    caller may start it again later (allTransformsMeasured tells whether to). */
void measureTransforms (const std::function<bool()>& afterEachSize = {}, TransformMeasurementStop* stop = nullptr);

/** Whether every transform size made so far runs measured plans. */
bool allTransformsMeasured();

/** FFTW's wisdom (what its measurements found) as text, to keep for later processes. */
std::string exportTransformWisdom();

/** Gives FFTW wisdom kept from an earlier process: sizes it covers get measured plans
    at once, without timing anything. False, and nothing learnt, when FFTW cannot read
    the text. Check where the text comes from first: FFTW trusts what it reads. */
bool importTransformWisdom (const std::string& wisdom);

/** The FFT library's name and version ("fftw-3.3.10"): wisdom is only valid for it. */
std::string transformLibraryVersion();

} // namespace qordsp
