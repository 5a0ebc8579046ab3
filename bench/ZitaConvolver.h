#pragma once

#include <zita-convolver.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qordsp::bench
{

/** zita-convolver with one partition level the size of the block, processed in the
    caller's thread: no latency beyond the block, its fastest way of running. */
class Zita
{
public:
    Zita (std::vector<float> h, int32_t block) : taps (std::move (h))
    {
        convolver.set_options (Convproc::OPT_FFTW_MEASURE | Convproc::OPT_VECTOR_MODE);
        configured = convolver.configure (1, 1, (uint32_t) taps.size(), (uint32_t) block, (uint32_t) block, (uint32_t) block, 0.0f) == 0
             && convolver.impdata_create (0, 0, 1, taps.data(), 0, (int32_t) taps.size()) == 0
             && convolver.start_process (0, 0) == 0;
    }

    ~Zita()
    {
        convolver.stop_process();
        convolver.cleanup();
    }

    Zita (const Zita&) = delete;
    Zita& operator= (const Zita&) = delete;

    bool ok() const { return configured; }

    void process (const float* in, float* out, int32_t n)
    {
        std::copy (in, in + n, convolver.inpdata (0));
        convolver.process (true);
        std::copy (convolver.outdata (0), convolver.outdata (0) + n, out);
    }

private:
    std::vector<float> taps;
    Convproc convolver;
    bool configured = false;
};

} // namespace qordsp::bench
