#include "BiquadFilters.h"
#include "ArithmeticNodes.h"
#include "Settings.h"

#include <algorithm>

namespace qordsp
{

BEQBaseQorDSPInternal::BEQBaseQorDSPInternal (BiquadShape shape, const QorDSP& in, const QorDSP& freq, const QorDSP& rq,
                                              const QorDSP& db)
    : QorDSPInternal (4),
      filter (shape, qordsp::settings())
{
    input (0) = in;
    input (1) = freq;
    input (2) = rq;
    input (3) = db;
}

void BEQBaseQorDSPInternal::setCurrentValue (float value)
{
    filter.setState (value);
    QorDSPInternal::setCurrentValue ((float) filter.core().w1);
}

void BEQBaseQorDSPInternal::start (int32_t c)
{
    setCoefficients (input (1).currentValue (c), input (2).currentValue (c), input (3).currentValue (c));
    setCurrentValue (input (0).currentValue (c));
}

BEQBaseQorDSPInternal* BEQBaseQorDSPInternal::pairedForBlock (uint8_t* doneFlag, uint32_t time, int32_t n, const float*& x) const
{
    auto* paired = partner.forBlock (time, n);

    if (paired == nullptr)
        return nullptr;

    constexpr int32_t rightChannel = 1;
    x = paired->input (0).pull (doneFlag, time, rightChannel);
    const auto* freq = paired->input (1).pull (doneFlag, time, rightChannel);
    const auto* rq = paired->input (2).pull (doneFlag, time, rightChannel);
    const auto* db = paired->input (3).pull (doneFlag, time, rightChannel);
    return paired->filter.holds (freq[0], rq[0], db[0]) ? paired : nullptr;
}

QorDSPInternal* BEQBaseQorDSPInternal::bindChannel (int32_t k)
{
    auto* node = makeSibling (input (0)[k], input (1)[k], input (2)[k], input (3)[k]);
    node->start (0);
    return node;
}

void BEQBaseQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    const auto* x = input (0).pull (doneFlag, time, channel);
    const auto* freq = input (1).pull (doneFlag, time, channel);
    const auto* rq = input (2).pull (doneFlag, time, channel);
    const auto* db = input (3).pull (doneFlag, time, channel);
    auto* y = outputSamples();
    const auto n = outputCount();

    if (n <= 0)
        return;

    if (filter.holds (freq[0], rq[0], db[0]))
    {
        const float* xr = nullptr;

        if (auto* right = pairedForBlock (doneFlag, time, n, xr))
        {
            TunedBiquad::processHeldPair (filter, x, y, right->filter, xr, right->outputSamples(), n);
            finishElsewhere (*right, doneFlag, time);
            return;
        }
    }

    filter.process (x, y, freq, rq, db, n);
}

BEQBaseQorDSPInternal* BLowPassQorDSPInternal::makeSibling (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db) const
{
    return new BLowPassQorDSPInternal (in, freq, rq, db);
}

BEQBaseQorDSPInternal* BHiPassQorDSPInternal::makeSibling (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db) const
{
    return new BHiPassQorDSPInternal (in, freq, rq, db);
}

BEQBaseQorDSPInternal* BPeakEQQorDSPInternal::makeSibling (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db) const
{
    return new BPeakEQQorDSPInternal (in, freq, rq, db);
}

//==============================================================================
namespace
{
    template <typename Filter>
    QorDSP filters (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db,
                    const QorDSP& mul, const QorDSP& add)
    {
        const auto n = std::max ({ in.numChannels(), freq.numChannels(), rq.numChannels(), db.numChannels() });
        const auto r = eachChannel (n, [&] (uint32_t i)
        {
            auto* node = new Filter (in, freq, rq, db);
            node->start ((int32_t) i);
            return node;
        });

        if (n == 2)
            static_cast<Filter*> (r.node (0))->pairWith (*static_cast<Filter*> (r.node (1)));

        return withGainAndOffset (r, mul, add);
    }

    /** The low- and high-pass have no gain input: they share their context's zero. */
    QorDSP sharedZero() { return QorDSP (settings().handOutZero(), -1); }
}

QorDSP BLowPass (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& mul, const QorDSP& add)
{
    return filters<BLowPassQorDSPInternal> (in, freq, rq, sharedZero(), mul, add);
}

QorDSP BHiPass (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& mul, const QorDSP& add)
{
    return filters<BHiPassQorDSPInternal> (in, freq, rq, sharedZero(), mul, add);
}

QorDSP BPeakEQ (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db, const QorDSP& mul, const QorDSP& add)
{
    return filters<BPeakEQQorDSPInternal> (in, freq, rq, db, mul, add);
}

} // namespace qordsp
