#include "Plug.h"
#include "Settings.h"

#include <algorithm>

namespace qordsp
{

PlugQorDSPInternal::PlugQorDSPInternal (int32_t channels)
    : ProxyOwnerQorDSPInternal (0, channels - 1),
      settings (qordsp::settings())
{
    // The two lists swap at the end of every fade, so both get the full room.
    sources.reserve (sourceCapacity);
    pending.reserve (sourceCapacity);
}

void PlugQorDSPInternal::holdOnly (QorDSPArray& array, const QorDSP& source)
{
    array.clear();
    array.append (source);
}

bool PlugQorDSPInternal::setSource (const QorDSP& source, bool drop, float fadeSeconds)
{
    fadeTime = fadeSeconds;

    if (drop && fadeSeconds <= 0.0f)
    {
        fadingOut = -1;
        holdOnly (sources, source);
        current = 0;
        return true;
    }

    const auto found = sources.find (source);

    if (current != -1 && fadeSeconds > 0.0f)
    {
        fadeInGain = 0.0f;
        fadingOut = current;
        fadeOutGain = 1.0f;
        fadeStep = (float) settings.sampleDuration() / fadeSeconds;
    }
    else
    {
        fadingOut = -1;
    }

    if (found == -1)
    {
        current = sources.size();
        sources.append (source);
    }
    else
    {
        current = found;
    }

    dropOthers = drop;

    if (drop && fadeSeconds > 0.0f)
        holdOnly (pending, source);

    return true;
}

void PlugQorDSPInternal::addSource (const QorDSP& source)
{
    if (sources.find (source) == -1)
        sources.append (source);

    // A fade that drops the others at its end must not interrupt this one's run.
    if (isFading() && dropOthers && pending.find (source) == -1)
        pending.append (source);
}

void PlugQorDSPInternal::removeSource (const QorDSP& source) noexcept
{
    const auto index = sources.find (source);

    if (index == -1 || index == current || index == fadingOut)
        return;

    sources.removeAt (index);
    current -= current > index ? 1 : 0;
    fadingOut -= fadingOut > index ? 1 : 0;
    pending.removeAt (pending.find (source));
}

void PlugQorDSPInternal::prepareExtra (int32_t n, uint32_t time, int32_t)
{
    for (int32_t s = 0; s < sources.size(); ++s)
        sources[s].prepare (n, time, -1);
}

void PlugQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t)
{
    const auto sourceCount = sources.size();
    const bool wasFading = isFading();

    // A fade that ends inside the loop shrinks the list to the sources it keeps.
    for (int32_t s = 0; s < sourceCount && s < sources.size(); ++s)
    {
        if (s != current)
            sources[s].pull (doneFlag, time, -1); // unheard sources stay in step
        else if (fadingOut == -1)
            copyCurrent (doneFlag, time);
        else
            crossFade (doneFlag, time);
    }

    // Those it kept unheard moved down the list, perhaps past the loop: they too run
    // this block (a source pulled already only hands back its samples).
    if (wasFading && ! isFading())
        for (int32_t s = 0; s < sources.size(); ++s)
            if (s != current)
                sources[s].pull (doneFlag, time, -1);
}

void PlugQorDSPInternal::copyCurrent (uint8_t* flag, uint32_t time)
{
    for (int32_t c = 0; c < numOutputs(); ++c)
    {
        auto* out = outputNode (c);
        std::copy_n (sources[current].pull (flag, time, c), out->outputCount(), out->outputSamples());
    }
}

void PlugQorDSPInternal::crossFade (uint8_t* flag, uint32_t time)
{
    if (dropOthers && fadeOutGain == 1.0f)
        reportFadeStarted (sources[fadingOut].tag, (double) fadeTime);

    float inGain = fadeInGain, outGain = fadeOutGain;

    for (int32_t c = 0; c < numOutputs(); ++c)
    {
        const auto* a = sources[current].pull (flag, time, c);
        const auto* b = sources[fadingOut].pull (flag, time, c);
        auto* out = outputNode (c);
        auto* y = out->outputSamples();
        inGain = fadeInGain;
        outGain = fadeOutGain;

        for (int32_t i = 0; i < out->outputCount(); ++i)
        {
            y[i] = outGain * b[i] + inGain * a[i];
            outGain -= fadeStep;
            inGain += fadeStep;

            if (outGain <= 0.0f)
            {
                inGain = 1.0f;
                outGain = 0.0f;
            }
        }
    }

    if (outGain > 0.0f)
    {
        fadeInGain = inGain;
        fadeOutGain = outGain;
        return;
    }

    finishFade();
}

void PlugQorDSPInternal::finishFade()
{
    if (dropOthers)
    {
        reportSourceDone (sources[fadingOut].tag);

        // Releases the old sources; their nodes go to the current Deleter. The
        // arrays only swap, so nothing is allocated or freed here.
        sources.clear();
        sources.swap (pending);
        current = 0;
    }

    fadingOut = -1;
}

QorDSP Plug (const QorDSP& source)
{
    const auto channels = (int32_t) source.numChannels();
    auto* plug = new PlugQorDSPInternal (channels);
    plug->setSource (source, true, 0.0f);
    auto handle = groupHandle (plug);

    for (int32_t i = 0; i < plug->numOutputs(); ++i)
        plug->outputNode (i)->setCurrentValue (source.currentValue (i));

    return handle;
}

} // namespace qordsp
