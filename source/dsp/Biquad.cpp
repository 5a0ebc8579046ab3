#include "Biquad.h"

namespace qordsp
{

namespace
{
    /** Two steps of the recursion from the same past: for one filter (Value = double) or
        two side by side (a pair of doubles, one filter per lane, each lane computed as
        the single filter is). */
    template <typename Value>
    struct TwoSteps
    {
        TwoSteps (Value a0In, Value a1In, Value a2In, Value b1In, Value b2In) noexcept
            : a0 (a0In), a1 (a1In), a2 (a2In), b1 (b1In), b2 (b2In), c1 (b1In * b1In + b2In), c2 (b1In * b2In)
        {
        }

        /** Advances the state (s1, s2) over inputs x0 and x1, giving their outputs. */
        void operator() (Value x0, Value x1, Value& s1, Value& s2, Value& y0, Value& y1) const noexcept
        {
            const auto first = (x0 + s2 * b2) + s1 * b1;
            const auto second = ((x1 + x0 * b1) + s2 * c2) + s1 * c1;
            y0 = (first * a0 + s1 * a1) + s2 * a2;
            y1 = (second * a0 + first * a1) + s1 * a2;
            s2 = first;
            s1 = second;
        }

        Value a0, a1, a2, b1, b2, c1, c2;
    };
}

void Biquad::run (const float* x, float* y, int32_t n) noexcept
{
    const TwoSteps<double> step (a0, a1, a2, b1, b2);
    double s1 = w1, s2 = w2, y0, y1;
    int32_t i = 0;

    for (; i + 2 <= n; i += 2)
    {
        step (x[i], x[i + 1], s1, s2, y0, y1);
        y[i] = (float) y0;
        y[i + 1] = (float) y1;
    }

    w1 = s1;
    w2 = s2;

    if (i < n)
        y[i] = tick (x[i]);
}

void Biquad::runPair (Biquad& left, const float* xl, float* yl, Biquad& right, const float* xr, float* yr, int32_t n) noexcept
{
    typedef double Pair __attribute__ ((vector_size (2 * sizeof (double))));
    const TwoSteps<Pair> step (Pair { left.a0, right.a0 }, Pair { left.a1, right.a1 }, Pair { left.a2, right.a2 },
                               Pair { left.b1, right.b1 }, Pair { left.b2, right.b2 });
    Pair s1 { left.w1, right.w1 }, s2 { left.w2, right.w2 }, y0, y1;
    int32_t i = 0;

    for (; i + 2 <= n; i += 2)
    {
        step (Pair { xl[i], xr[i] }, Pair { xl[i + 1], xr[i + 1] }, s1, s2, y0, y1);
        yl[i] = (float) y0[0];
        yr[i] = (float) y0[1];
        yl[i + 1] = (float) y1[0];
        yr[i + 1] = (float) y1[1];
    }

    left.w1 = s1[0];
    left.w2 = s2[0];
    right.w1 = s1[1];
    right.w2 = s2[1];

    if (i < n)
    {
        yl[i] = left.tick (xl[i]);
        yr[i] = right.tick (xr[i]);
    }
}

} // namespace qordsp
