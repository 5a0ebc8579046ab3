#include "Vst2Plugin.h"

#include "BlockwiseProcessing.h"
#include "SharedLibrary.h"

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace vst2
{

namespace
{
    struct Arrangement
    {
        int type;
        int numChannels;
        t_fstSpeakerProperties speakers[2];
    };

    Arrangement arrangementFor (int channels)
    {
        Arrangement a {};
        a.type = channels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
        a.numChannels = channels;
        for (int i = 0; i < channels; ++i)
            a.speakers[i].type = channels == 1 ? kSpeakerM : (i == 0 ? kSpeakerL : kSpeakerR);
        return a;
    }
}

Plugin::Plugin (const std::string& libraryPath)
{
    const quillon::test::SharedLibrary library (libraryPath);

    using EntryPoint = AEffect* (*) (audioMasterCallback);
    auto entry = library.find<EntryPoint> ("VSTPluginMain");
    if (entry == nullptr)
        throw std::runtime_error ("no VSTPluginMain");

    instance = entry (reinterpret_cast<audioMasterCallback> (hostCallback));
    if (instance == nullptr)
        throw std::runtime_error ("VSTPluginMain made no plug-in");

    instance->user = this;

    dispatch (effOpen);
}

Plugin::~Plugin()
{
    dispatch (effMainsChanged, 0, 0);
    dispatch (effClose);
}

t_fstPtrInt Plugin::hostCallback (AEffect* effect, int opcode, int index, t_fstPtrInt value, void* ptr, float)
{
    // Calls made while VSTPluginMain runs come before the plug-in knows its host.
    auto* plugin = effect != nullptr ? static_cast<Plugin*> (effect->user) : nullptr;

    switch (opcode)
    {
        case audioMasterVersion:
            return 2400;
        case audioMasterCanDo:
            return ptr != nullptr && std::strcmp (static_cast<const char*> (ptr), "sizeWindow") == 0 ? 1 : 0;
        case audioMasterSizeWindow:
            return plugin != nullptr && plugin->resizeEditorWindow && plugin->resizeEditorWindow (index, (int) value) ? 1 : 0;
        case audioMasterGetCurrentProcessLevel:
            return plugin != nullptr && plugin->processLevelOffline ? kVstProcessLevelOffline : kVstProcessLevelRealtime;
        default:
            return 0;
    }
}

t_fstPtrInt Plugin::dispatch (int opcode, int index, t_fstPtrInt value, void* ptr, float opt)
{
    return instance->dispatcher (instance, opcode, index, value, ptr, opt);
}

std::string Plugin::text (int opcode, int index)
{
    char buffer[256] {};
    dispatch (opcode, index, 0, buffer);
    return buffer;
}

t_fstPtrInt Plugin::canDo (const char* capability)
{
    return dispatch (effCanDo, 0, 0, const_cast<char*> (capability));
}

bool Plugin::setArrangement (int inputs, int outputs)
{
    auto in = arrangementFor (inputs), out = arrangementFor (outputs);
    return dispatch (effSetSpeakerArrangement, 0, (t_fstPtrInt) &in, &out) != 0;
}

void Plugin::start (double sampleRate, int blockSize)
{
    dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    dispatch (effSetBlockSize, 0, blockSize);
    dispatch (effMainsChanged, 0, 1);
}

void Plugin::stop()
{
    dispatch (effMainsChanged, 0, 0);
}

std::vector<char> Plugin::getChunk()
{
    void* data = nullptr;
    const auto size = dispatch (effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const char*> (data);
    return std::vector<char> (bytes, bytes + size);
}

void Plugin::setChunk (const std::vector<char>& chunk)
{
    dispatch (effSetChunk, 0, (t_fstPtrInt) chunk.size(), const_cast<char*> (chunk.data()));
}

std::vector<std::vector<float>> Plugin::process (const std::vector<std::vector<float>>& input, int outputs, int blockSize)
{
    return process (input, outputs, blockSize, [] (int) {});
}

std::vector<std::vector<float>> Plugin::process (const std::vector<std::vector<float>>& input, int outputs, int blockSize,
                                                 const std::function<void (int block)>& beforeBlock)
{
    int block = 0;
    return quillon::test::processInBlocks (input, outputs, blockSize, [&] (float** ins, float** outs, int n)
    {
        beforeBlock (block++);
        instance->processReplacing (instance, ins, outs, n);
    });
}

void Plugin::idleFor (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        dispatch (effEditIdle);
       #ifdef _WIN32
        // The plug-in's timers and window messages arrive through the host thread's queue.
        for (MSG message; PeekMessageA (&message, nullptr, 0, 0, PM_REMOVE);)
        {
            TranslateMessage (&message);
            DispatchMessageA (&message);
        }
       #endif
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

std::pair<int, int> Plugin::editorSize()
{
    ERect* rect = nullptr;
    if (dispatch (effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return { 0, 0 };

    return { rect->right - rect->left, rect->bottom - rect->top };
}

bool Plugin::openEditor (void* parentWindow)
{
    return dispatch (effEditOpen, 0, 0, parentWindow) != 0;
}

void Plugin::closeEditor()
{
    dispatch (effEditClose);
}

void Plugin::setContentScale (float scale)
{
    constexpr auto fourCharacters = [] (const char (&code)[5])
    {
        return (t_fstInt32) ((uint32_t) code[0] << 24 | (uint32_t) code[1] << 16 | (uint32_t) code[2] << 8 | (uint32_t) code[3]);
    };
    dispatch (effVendorSpecific, fourCharacters ("PreS"), fourCharacters ("AeCs"), nullptr, scale);
}

} // namespace vst2
