#pragma once

#include <fftw3.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace qordsp
{

/** The two kinds of transform the convolutions run: a real signal to its packed half
    spectrum, and a complex signal (two real ones side by side) to its whole spectrum,
    both in split form. */
enum class TransformKind
{
    real,
    complexSplit
};

/** The plans of one kind and size. The ones in use may be replaced by measured ones
    while transforms run on other threads; replaced plans stay alive until exit, so an
    execution that already loaded one finishes with it. */
struct FftwPlanPair
{
    std::atomic<fftwf_plan> forward { nullptr };
    std::atomic<fftwf_plan> inverse { nullptr };
    std::atomic<bool> measured { false }; // written with the planner held
    std::vector<fftwf_plan> replaced;  // likewise

    ~FftwPlanPair()
    {
        for (auto* plan : replaced)
            fftwf_destroy_plan (plan);

        fftwf_destroy_plan (forward.load());
        fftwf_destroy_plan (inverse.load());
    }
};

/** The process's plans for a kind and size, made on first request (see RealFft). The
    arrays they are executed on must be aligned to sampleAlignment. */
FftwPlanPair& transformPlans (int32_t size, TransformKind kind);

} // namespace qordsp
