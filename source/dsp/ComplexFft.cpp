#include "ComplexFft.h"
#include "TransformPlans.h"

namespace qordsp
{

ComplexFft::ComplexFft (int32_t size)
    : length (size),
      plans (transformPlans (size, TransformKind::complexSplit))
{
}

void ComplexFft::forward (const float* re, const float* im, vec::SplitComplex spectrum) noexcept
{
    fftwf_execute_split_dft (plans.forward.load (std::memory_order_acquire), const_cast<float*> (re), const_cast<float*> (im),
                             spectrum.re, spectrum.im);
}

void ComplexFft::inverse (vec::ConstSplitComplex spectrum, float* re, float* im) noexcept
{
    // The inverse plan is the forward one with the parts swapped (see transformPlans);
    // an out-of-place complex transform leaves its input alone.
    fftwf_execute_split_dft (plans.inverse.load (std::memory_order_acquire), const_cast<float*> (spectrum.im),
                             const_cast<float*> (spectrum.re), im, re);
}

} // namespace qordsp
