#include "CpuFeatures.h"

namespace qordsp::cpu
{

namespace
{
    bool detectAvx2() noexcept
    {
#if QORDSP_HAS_AVX2_TWINS
        __builtin_cpu_init(); // our initialisers may run before the runtime's own
        return __builtin_cpu_supports ("avx2") != 0;
#else
        return false;
#endif
    }

    // Asked when the library loads, so that the kernels' every call costs one load.
    const bool avx2 = detectAvx2();
}

bool hasAvx2() noexcept
{
    return avx2;
}

} // namespace qordsp::cpu
