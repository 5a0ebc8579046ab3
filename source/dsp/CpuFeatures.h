#pragma once

namespace qordsp::cpu
{

/** Whether the processor runs AVX2 instructions (asked once). The library is built for
    the baseline x86-64 processor; its hottest loops have a twin compiled for AVX2 that
    does the same operations in the same order on twice the lanes, so both give the
    same bits. */
bool hasAvx2() noexcept;

} // namespace qordsp::cpu

#if defined(__x86_64__) || defined(__i386__)
 /** Marks the AVX2 twin of a kernel; the kernel's body is inlined into it and
     vectorised for that instruction set. */
 #define QORDSP_AVX2_TWIN [[gnu::target ("avx2")]]
 #define QORDSP_HAS_AVX2_TWINS 1
#else
 #define QORDSP_HAS_AVX2_TWINS 0
#endif
