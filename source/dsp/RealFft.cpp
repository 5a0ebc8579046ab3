#include "RealFft.h"

#include <fftw3.h>

#include <map>
#include <memory>
#include <mutex>

namespace qordsp
{

struct FftwPlanPair
{
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;

    ~FftwPlanPair()
    {
        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (inverse);
    }
};

namespace
{
    /** One pair of plans per size for the whole process. FFTW's planner is not
        thread-safe, so every plan is made (and, at exit, destroyed) under one lock.
        Plans are never destroyed earlier, so a node released on the audio thread
        never touches the planner.

        FFTW's estimates pick slow plans for the smallest sizes, which the shortest
        blocks run most often; those are measured instead, once per process (some tens
        of milliseconds). Larger sizes are estimated: their plans come out as fast. */
    class PlanCache
    {
    public:
        const FftwPlanPair& plansFor (int32_t size)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            auto& entry = plans[size];

            if (entry == nullptr)
            {
                const auto flags = size <= largestMeasuredSize ? FFTW_MEASURE : FFTW_ESTIMATE;

                // Planned on arrays with our alignment, so any array we allocate
                // qualifies for the plans' vector code.
                AlignedArray<float> real ((std::size_t) size);
                AlignedArray<float> complex ((std::size_t) (size / 2 + 1) * 2); // measuring overwrites both
                auto* spectrum = reinterpret_cast<fftwf_complex*> (complex.data());

                entry = std::make_unique<FftwPlanPair>();
                entry->forward = fftwf_plan_dft_r2c_1d (size, real.data(), spectrum, flags);
                entry->inverse = fftwf_plan_dft_c2r_1d (size, spectrum, real.data(), flags);
            }

            return *entry;
        }

        ~PlanCache()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            plans.clear();
        }

    private:
        static constexpr int32_t largestMeasuredSize = 64;

        std::mutex mutex;
        std::map<int32_t, std::unique_ptr<FftwPlanPair>> plans;
    };

    PlanCache& planCache()
    {
        static PlanCache cache;
        return cache;
    }
}

RealFft::RealFft (int32_t size)
    : length (size),
      plans (planCache().plansFor (size)),
      interleaved ((std::size_t) (slots() + 1) * 2)
{
}

void RealFft::forward (const float* in, vec::SplitComplex spectrum) noexcept
{
    auto* complex = reinterpret_cast<fftwf_complex*> (interleaved.data());
    fftwf_execute_dft_r2c (plans.forward, const_cast<float*> (in), complex);
    vec::packSpectrum (interleaved.data(), spectrum, slots());
}

void RealFft::inverse (vec::ConstSplitComplex spectrum, float* out) noexcept
{
    // The c2r transform overwrites its input; the interleaved copy is ours to lose.
    vec::unpackSpectrum (spectrum, interleaved.data(), slots());
    fftwf_execute_dft_c2r (plans.inverse, reinterpret_cast<fftwf_complex*> (interleaved.data()), out);
}

} // namespace qordsp
