// The plug-in's VST2 entry point. JUCE's wrapper does the work; this layer answers
// the few calls that the wrapper, compiled against FST's headers, cannot or answers
// otherwise: FST has no numbers for the bypass and tail-size opcodes, the version is
// ours to report, the wrapper announces one program where we have none (and leaves a
// host's buffer untouched when asked for its name), answers capability queries beyond
// our table, keeps announcing two inputs after a host chose a mono input, and drops
// parameter writes of the value a parameter reads back.

#include "Vst2ParameterWrite.h"

#include <pluginterfaces/fst/aeffect.h>

#include <cstring>

#undef VSTPluginMain // the wrapper's own entry point is renamed for this target

extern "C" AEffect* juceVSTPluginMain (audioMasterCallback host);

namespace
{
    // The opcodes as hosts send them.
    constexpr int getProgramNameOpcode = 5;
    constexpr int getProgramNameIndexedOpcode = 29;
    constexpr int setSpeakerArrangementOpcode = 42;
    constexpr int setBypassOpcode = 44;
    constexpr int getVendorVersionOpcode = 49;
    constexpr int vendorSpecificOpcode = 50;
    constexpr int canDoOpcode = 51;
    constexpr int getTailSizeOpcode = 52;

    constexpr int version = 351; // 3.5.1
    constexpr int noTail = 1;    // 0 would mean "unknown"

    // What the plug-in can do; the answer to anything else is neither yes (1) nor no (-1).
    struct Capability
    {
        const char* name;
        int answer;
    };

    constexpr Capability capabilities[] = {
        { "receiveVstEvents", -1 }, { "receiveVstMidiEvent", -1 }, { "receiveVstMidiEvents", -1 },
        { "sendVstEvents", -1 },    { "sendVstMidiEvent", -1 },    { "sendVstMidiEvents", -1 },
        { "receiveVstTimeInfo", 1 }, { "conformsToWindowRules", 1 }, { "bypass", 1 },
        { "openCloseAnyThread", -1 },
    };

    int answerCapability (const void* query)
    {
        if (query != nullptr)
            for (const auto& c : capabilities)
                if (std::strcmp (static_cast<const char*> (query), c.name) == 0)
                    return c.answer;

        return 0;
    }

    AEffectDispatcherProc wrapperDispatcher = nullptr;
    AEffectSetParameterProc wrapperSetParameter = nullptr;

    /** We have no programs: every program's name is empty. */
    t_fstPtrInt answerProgramName (void* name)
    {
        if (name != nullptr)
            *static_cast<char*> (name) = '\0';

        return 0;
    }

    /** The channel counts an accepted arrangement asks for are the ones we announce. */
    t_fstPtrInt setSpeakerArrangement (AEffect* effect, t_fstPtrInt value, void* ptr, float opt)
    {
        const auto accepted = wrapperDispatcher (effect, setSpeakerArrangementOpcode, 0, value, ptr, opt);

        if (accepted != 0)
        {
            if (const auto* input = reinterpret_cast<const t_fstSpeakerArrangement*> (value))
                effect->numInputs = input->numChannels;

            if (const auto* output = static_cast<const t_fstSpeakerArrangement*> (ptr))
                effect->numOutputs = output->numChannels;
        }

        return accepted;
    }

    t_fstPtrInt dispatch (AEffect* effect, int opcode, int index, t_fstPtrInt value, void* const ptr, float opt)
    {
        switch (opcode)
        {
            case getProgramNameOpcode:
            case getProgramNameIndexedOpcode: return answerProgramName (ptr);
            case setSpeakerArrangementOpcode: return setSpeakerArrangement (effect, value, ptr, opt);
            case getVendorVersionOpcode: return version;
            case getTailSizeOpcode:      return noTail;
            case canDoOpcode:            return answerCapability (ptr);
            case setBypassOpcode:        return wrapperDispatcher (effect, effSetBypass, index, value, ptr, opt);
            default:                     return wrapperDispatcher (effect, opcode, index, value, ptr, opt);
        }
    }

    /** Every write reaches the processor: one the wrapper would drop as unchanged goes round it. */
    void setParameter (AEffect* effect, int index, float value)
    {
        if (effect->getParameter (effect, index) == value)
            wrapperDispatcher (effect, vendorSpecificOpcode, quillon::vst2::writeParameterCode, index, nullptr, value);
        else
            wrapperSetParameter (effect, index, value);
    }
}

#ifdef _WIN32
 #define QUILLON_VST2_EXPORT // exports.def names it
#else
 #define QUILLON_VST2_EXPORT __attribute__ ((visibility ("default")))
#endif

extern "C" QUILLON_VST2_EXPORT AEffect* VSTPluginMain (audioMasterCallback host)
{
    auto* effect = juceVSTPluginMain (host);

    if (effect != nullptr)
    {
        wrapperDispatcher = effect->dispatcher;
        effect->dispatcher = dispatch;
        wrapperSetParameter = effect->setParameter;
        effect->setParameter = setParameter;
        effect->version = version;
        effect->numPrograms = 0;
    }

    return effect;
}
