#include "CpuFeatures.h"

namespace qordsp::cpu
{

bool hasAvx2() noexcept
{
#if QORDSP_HAS_AVX2_TWINS
    // Both calls read what the runtime found at start-up; no lock, no system call.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}

} // namespace qordsp::cpu
