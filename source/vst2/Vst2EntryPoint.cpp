// The plug-in's VST2 entry point. JUCE's wrapper does the work; this layer answers
// the few calls that the wrapper, compiled against FST's headers, cannot: FST has no
// numbers for the bypass and tail-size opcodes, the version is ours to report, and
// the wrapper announces one program where we have none.

#include <pluginterfaces/fst/aeffect.h>

#undef VSTPluginMain // the wrapper's own entry point is renamed for this target

extern "C" AEffect* juceVSTPluginMain (audioMasterCallback host);

namespace
{
    // The opcodes as hosts send them.
    constexpr int setBypassOpcode = 44;
    constexpr int getVendorVersionOpcode = 49;
    constexpr int getTailSizeOpcode = 52;

    constexpr int version = 351; // 3.5.1
    constexpr int noTail = 1;    // 0 would mean "unknown"

    AEffectDispatcherProc wrapperDispatcher = nullptr;

    t_fstPtrInt dispatch (AEffect* effect, int opcode, int index, t_fstPtrInt value, void* const ptr, float opt)
    {
        switch (opcode)
        {
            case getVendorVersionOpcode: return version;
            case getTailSizeOpcode:      return noTail;
            case setBypassOpcode:        return wrapperDispatcher (effect, effSetBypass, index, value, ptr, opt);
            default:                     return wrapperDispatcher (effect, opcode, index, value, ptr, opt);
        }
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
        effect->version = version;
        effect->numPrograms = 0;
    }

    return effect;
}
