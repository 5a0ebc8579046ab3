#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Steinberg
{
    class IPluginFactory;
    class IPluginFactory2;
    namespace Vst
    {
        class IComponent;
        class IAudioProcessor;
        class IEditController;
    }
}

namespace vst3
{

class Editor;

struct FactoryInfo
{
    std::string vendor, url, email;
};

/** What the factory says about one class; the last four only where IPluginFactory2 answers. */
struct ClassInfo
{
    std::string name, category, subCategories, vendor, version, sdkVersion;
};

struct ParameterInfo
{
    std::uint32_t id = 0;
    std::string title;
    int stepCount = 0;
    bool canAutomate = false, isBypass = false, isProgramChange = false;
};

/** A VST3 plug-in loaded from its bundle and driven as a host drives it. */
class Plugin
{
public:
    /** The .vst3 bundle folder; the binary for this platform is found inside it. */
    explicit Plugin (const std::string& bundlePath);
    ~Plugin();
    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    FactoryInfo factoryInfo() const;
    std::vector<ClassInfo> classes() const;

    int parameterCount() const;
    ParameterInfo parameter (int index) const;
    std::string parameterTitle (int index) const   { return parameter (index).title; }
    std::uint32_t parameterId (int index) const    { return parameter (index).id; }
    /** The normalised value the controller holds. */
    double parameterValue (int index) const;

    /** The controller's text for a normalised value, and the value it reads from a text (-1 if none). */
    std::string parameterText (std::uint32_t id, double normalisedValue) const;
    double parameterValueForText (std::uint32_t id, const std::string& text) const;

    /** A change the host sends with the next processed block. */
    void setParameter (std::uint32_t id, double normalisedValue);

    /** The names in the controller's program list (IUnitInfo); none without one. */
    std::vector<std::string> programNames() const;

    /** Selects a program as a host's preset menu does: through the program-change
        parameter of the controller. False when there is none. */
    bool selectProgram (int index);

    int latencySamples() const;

    /** Asks for one main input and one main output bus, mono or stereo; true if accepted. */
    bool setArrangement (int inputs, int outputs);

    /** Processing setup, main buses on, then active and processing. */
    void start (double sampleRate, int blockSize);
    void stop();

    std::vector<char> getState();
    /** Restores the component, then tells the controller the same bytes. */
    void setState (const std::vector<char>& state);

    /** process() over channel vectors, in blocks of blockSize; the parameter values the
        plug-in reports in a block are handed to the controller, as hosts do. */
    std::vector<std::vector<float>> process (const std::vector<std::vector<float>>& input, int outputs, int blockSize);

    /** The same, calling beforeBlock (block number) before each block, as a host
        playing automation does. */
    std::vector<std::vector<float>> process (const std::vector<std::vector<float>>& input, int outputs, int blockSize,
                                             const std::function<void (int block)>& beforeBlock);

    /** The process mode the host sets up and processes in: offline (a bounce) or real
        time. Before start (), as hosts set it. */
    void renderOffline (bool offline) noexcept { processOffline = offline; }

private:
    friend class Editor; // it asks the controller for its view

    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::IPluginFactory2* factory2 = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    bool separateController = false, connected = false, started = false, processOffline = false;
    std::vector<std::pair<std::uint32_t, double>> pendingChanges;
};

} // namespace vst3
