#pragma once

#include <pluginterfaces/fst/aeffectx.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vst2
{

/** A VST2 plug-in loaded from its shared library and driven as a host drives it. */
class Plugin
{
public:
    explicit Plugin (const std::string& libraryPath);
    ~Plugin();
    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    AEffect& effect() noexcept { return *instance; }

    t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f);

    /** An opcode that writes text into ptr. */
    std::string text (int opcode, int index = 0);
    t_fstPtrInt canDo (const char* capability);

    /** Asks for an arrangement of mono or stereo buses; true if accepted. */
    bool setArrangement (int inputs, int outputs);

    /** Sample rate, block size, then resume. */
    void start (double sampleRate, int blockSize);
    void stop();

    void setParameter (int index, float value) { instance->setParameter (instance, index, value); }
    float getParameter (int index)             { return instance->getParameter (instance, index); }

    std::vector<char> getChunk();
    void setChunk (const std::vector<char>& chunk);

    /** processReplacing over channel vectors, in blocks of blockSize. */
    std::vector<std::vector<float>> process (const std::vector<std::vector<float>>& input, int outputs, int blockSize);

    /** The same, calling beforeBlock (block number) before each block, as a host
        playing automation does. */
    std::vector<std::vector<float>> process (const std::vector<std::vector<float>>& input, int outputs, int blockSize,
                                             const std::function<void (int block)>& beforeBlock);

    /** What the host answers when asked for its process level: offline (a bounce
        faster than real time) or real time. Before start (), as hosts set it. */
    void renderOffline (bool offline) noexcept { processLevelOffline = offline; }

    /** Lets the plug-in run its message loop for a while, as a host's idle calls do. */
    void idleFor (int milliseconds);

    /** The editor's size as effEditGetRect reports it: width, height; 0, 0 without an editor. */
    std::pair<int, int> editorSize();

    /** Opens the editor inside a host window: an X11 Window id on Linux, an HWND on Windows. */
    bool openEditor (void* parentWindow);
    void closeEditor();

    /** What the host does when the editor asks for a new size (audioMasterSizeWindow):
        true if the host window now has that size. Without it the host declines. */
    std::function<bool (int width, int height)> resizeEditorWindow;

    /** Tells the plug-in the scale its window is shown at, as hosts that scale
        plug-in windows do (the 'PreS' 'AeCs' vendor opcode). */
    void setContentScale (float scale);

private:
    AEffect* instance = nullptr;
    bool processLevelOffline = false;

    static t_fstPtrInt hostCallback (AEffect*, int opcode, int index, t_fstPtrInt value, void* ptr, float opt);
};

} // namespace vst2
