#include "Vst3Plugin.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <tuple>

#include "BlockwiseProcessing.h"
#include "SharedLibrary.h"

using namespace Steinberg;

namespace vst3
{

namespace
{
    bool same (const TUID a, const TUID b) { return FUnknownPrivate::iidEqual (a, b); }

    template <size_t N>
    std::string text (const char8 (&chars)[N])
    {
        return std::string (chars, strnlen (chars, N));
    }

    // Titles come as UTF-16; the tests compare them with UTF-8 literals.
    std::string utf8 (const Vst::TChar* s, size_t capacity)
    {
        std::string out;
        for (size_t i = 0; i < capacity && s[i] != 0; ++i)
        {
            char32_t c = (char16_t) s[i];
            if (c >= 0xd800 && c < 0xdc00 && i + 1 < capacity && (char16_t) s[i + 1] >= 0xdc00 && (char16_t) s[i + 1] < 0xe000)
                c = 0x10000 + ((c - 0xd800) << 10) + ((char16_t) s[++i] - 0xdc00);

            if (c < 0x80)
                out += (char) c;
            else if (c < 0x800)
                out += { (char) (0xc0 | (c >> 6)), (char) (0x80 | (c & 0x3f)) };
            else if (c < 0x10000)
                out += { (char) (0xe0 | (c >> 12)), (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
            else
                out += { (char) (0xf0 | (c >> 18)), (char) (0x80 | ((c >> 12) & 0x3f)), (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
        }
        return out;
    }

    /** One object for the whole process: factories and controllers keep the context they were given,
        so it must outlive every plug-in, and the library is never unloaded anyway. */
    class HostApplication final : public Vst::IHostApplication
    {
    public:
        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            const char* ours = "Quillon test host";
            size_t i = 0;
            for (; ours[i] != 0 && i < 127; ++i)
                name[i] = (Vst::TChar) ours[i];
            name[i] = 0;
            return kResultOk;
        }

        // Messages only matter when a component and its controller live in different modules.
        tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
        {
            *obj = nullptr;
            return kNotImplemented;
        }

        tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
        {
            if (same (wanted, FUnknown::iid) || same (wanted, Vst::IHostApplication::iid))
            {
                *obj = static_cast<Vst::IHostApplication*> (this);
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override  { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    };

    HostApplication& hostApplication()
    {
        static HostApplication host;
        return host;
    }

    /** A stream over a byte vector, living on the caller's stack. JUCE asks for ISizeableStream to read
        the state in one go. */
    class ByteStream final : public IBStream, public ISizeableStream
    {
    public:
        ByteStream() = default;
        explicit ByteStream (std::vector<char> initial) : bytes (std::move (initial)) {}

        std::vector<char> bytes;

        tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
        {
            const auto n = (int32) std::clamp<int64> ((int64) bytes.size() - position, 0, std::max (numBytes, 0));
            if (n > 0)
                std::memcpy (buffer, bytes.data() + position, (size_t) n);
            position += n;
            if (numBytesRead != nullptr)
                *numBytesRead = n;
            return kResultOk;
        }

        tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
        {
            if (numBytes < 0)
                return kInvalidArgument;
            if ((size_t) (position + numBytes) > bytes.size())
                bytes.resize ((size_t) (position + numBytes));
            std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
            position += numBytes;
            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;
            return kResultOk;
        }

        tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
        {
            const auto base = mode == kIBSeekCur ? position : mode == kIBSeekEnd ? (int64) bytes.size() : 0;
            if (base + pos < 0)
                return kResultFalse;
            position = base + pos;
            if (result != nullptr)
                *result = position;
            return kResultOk;
        }

        tresult PLUGIN_API tell (int64* pos) override
        {
            if (pos == nullptr)
                return kInvalidArgument;
            *pos = position;
            return kResultOk;
        }

        tresult PLUGIN_API getStreamSize (int64& size) override
        {
            size = (int64) bytes.size();
            return kResultOk;
        }

        tresult PLUGIN_API setStreamSize (int64 size) override
        {
            if (size < 0)
                return kInvalidArgument;
            bytes.resize ((size_t) size);
            return kResultOk;
        }

        tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
        {
            if (same (wanted, FUnknown::iid) || same (wanted, IBStream::iid))
                *obj = static_cast<IBStream*> (this);
            else if (same (wanted, ISizeableStream::iid))
                *obj = static_cast<ISizeableStream*> (this);
            else
            {
                *obj = nullptr;
                return kNoInterface;
            }
            return kResultOk;
        }

        uint32 PLUGIN_API addRef() override  { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

    private:
        int64 position = 0;
    };

    /** One parameter's change, at the start of a block. */
    class ParameterChange final : public Vst::IParamValueQueue
    {
    public:
        ParameterChange (Vst::ParamID parameter, Vst::ParamValue newValue) : id (parameter), value (newValue) {}

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return 1; }

        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
        {
            if (index != 0)
                return kInvalidArgument;
            sampleOffset = 0;
            pointValue = value;
            return kResultOk;
        }

        tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kNotImplemented; }

        tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
        {
            *obj = same (wanted, FUnknown::iid) || same (wanted, Vst::IParamValueQueue::iid) ? this : nullptr;
            return *obj != nullptr ? kResultOk : kNoInterface;
        }

        uint32 PLUGIN_API addRef() override  { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

    private:
        Vst::ParamID id;
        Vst::ParamValue value;
    };

    /** The changes a host sends with one block. */
    class ParameterChanges final : public Vst::IParameterChanges
    {
    public:
        explicit ParameterChanges (const std::vector<std::pair<std::uint32_t, double>>& pending)
        {
            for (const auto& [id, value] : pending)
                changes.emplace_back (id, value);
        }

        int32 PLUGIN_API getParameterCount() override { return (int32) changes.size(); }

        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            return index >= 0 && index < (int32) changes.size() ? &changes[(size_t) index] : nullptr;
        }

        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

        tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
        {
            *obj = same (wanted, FUnknown::iid) || same (wanted, Vst::IParameterChanges::iid) ? this : nullptr;
            return *obj != nullptr ? kResultOk : kNoInterface;
        }

        uint32 PLUGIN_API addRef() override  { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

    private:
        std::vector<ParameterChange> changes;
    };

    /** What a plug-in reports of one parameter in a block: its values, by sample offset. */
    class ReportedValues final : public Vst::IParamValueQueue
    {
    public:
        explicit ReportedValues (Vst::ParamID parameter) : id (parameter) {}

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
        {
            if (index < 0 || index >= (int32) points.size())
                return kInvalidArgument;
            std::tie (sampleOffset, pointValue) = points[(size_t) index];
            return kResultOk;
        }

        tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue pointValue, int32& index) override
        {
            index = (int32) points.size();
            points.emplace_back (sampleOffset, pointValue);
            return kResultOk;
        }

        tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
        {
            *obj = same (wanted, FUnknown::iid) || same (wanted, Vst::IParamValueQueue::iid) ? this : nullptr;
            return *obj != nullptr ? kResultOk : kNoInterface;
        }

        uint32 PLUGIN_API addRef() override  { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        Vst::ParamID id;
        std::vector<std::pair<int32, Vst::ParamValue>> points;
    };

    /** The parameter changes a plug-in reports with one block, which the host hands on
        to the controller. */
    class ReportedChanges final : public Vst::IParameterChanges
    {
    public:
        int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
        }

        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
        {
            const auto found = std::find_if (queues.begin(), queues.end(), [&] (const ReportedValues& q) { return q.id == id; });
            index = (int32) (found - queues.begin());
            return found != queues.end() ? &*found : &queues.emplace_back (id);
        }

        tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
        {
            *obj = same (wanted, FUnknown::iid) || same (wanted, Vst::IParameterChanges::iid) ? this : nullptr;
            return *obj != nullptr ? kResultOk : kNoInterface;
        }

        uint32 PLUGIN_API addRef() override  { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        std::deque<ReportedValues> queues; // a deque, so the queues handed out stay where they are
    };

    template <typename Interface>
    Interface* query (FUnknown* object)
    {
        void* result = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
            return nullptr;
        return static_cast<Interface*> (result);
    }

    template <typename Interface>
    void release (Interface*& object)
    {
        if (object != nullptr)
            object->release();
        object = nullptr;
    }

    std::string binaryPath (std::string bundle)
    {
        while (bundle.size() > 1 && (bundle.back() == '/' || bundle.back() == '\\'))
            bundle.pop_back();

        auto name = bundle.substr (bundle.find_last_of ("/\\") + 1);
        if (const auto dot = name.rfind ('.'); dot != std::string::npos && dot > 0)
            name.erase (dot);

       #ifdef _WIN32
        return bundle + "/Contents/x86_64-win/" + name + ".vst3";
       #else
        return bundle + "/Contents/x86_64-linux/" + name + ".so";
       #endif
    }

    Vst::SpeakerArrangement arrangementFor (int channels)
    {
        return channels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
    }
}

Plugin::Plugin (const std::string& bundlePath)
{
    const auto path = binaryPath (bundlePath);
    const quillon::test::SharedLibrary library (path);

   #ifdef _WIN32
    if (auto initDll = library.find<bool (*)()> ("InitDll"))
        if (! initDll())
            throw std::runtime_error ("InitDll failed");
   #else
    auto moduleEntry = library.find<bool (*) (void*)> ("ModuleEntry");
    if (moduleEntry == nullptr || ! moduleEntry (library.nativeHandle()))
        throw std::runtime_error ("no working ModuleEntry in " + path);
   #endif

    auto getFactory = library.find<IPluginFactory* (PLUGIN_API*)()> ("GetPluginFactory");
    if (getFactory == nullptr || (factory = getFactory()) == nullptr)
        throw std::runtime_error ("no plug-in factory in " + path);

    factory2 = query<IPluginFactory2> (factory);
    if (auto* factory3 = query<IPluginFactory3> (factory))
    {
        factory3->setHostContext (&hostApplication());
        factory3->release();
    }

    PClassInfo info;
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            if (factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &component) != kResultOk)
                component = nullptr;

    if (component == nullptr || component->initialize (&hostApplication()) != kResultOk)
        throw std::runtime_error ("no audio effect class to instantiate");

    processor = query<Vst::IAudioProcessor> (component);
    if (processor == nullptr)
        throw std::runtime_error ("the component is no IAudioProcessor");

    controller = query<Vst::IEditController> (component);
    if (controller == nullptr)
    {
        TUID controllerId;
        if (component->getControllerClassId (controllerId) != kResultOk
            || factory->createInstance (controllerId, Vst::IEditController::iid, (void**) &controller) != kResultOk
            || controller == nullptr)
            throw std::runtime_error ("no edit controller");

        separateController = true;
        if (controller->initialize (&hostApplication()) != kResultOk)
            throw std::runtime_error ("the edit controller did not initialise");

        auto* componentPoint = query<Vst::IConnectionPoint> (component);
        auto* controllerPoint = query<Vst::IConnectionPoint> (controller);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
            connected = true;
        }
        release (componentPoint);
        release (controllerPoint);
    }

    // As hosts do: the controller starts from the component's state.
    ByteStream state;
    if (component->getState (&state) == kResultOk)
    {
        state.seek (0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState (&state);
    }
}

Plugin::~Plugin()
{
    if (started)
        stop();

    if (separateController)
    {
        if (connected)
        {
            auto* componentPoint = query<Vst::IConnectionPoint> (component);
            auto* controllerPoint = query<Vst::IConnectionPoint> (controller);
            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                componentPoint->disconnect (controllerPoint);
                controllerPoint->disconnect (componentPoint);
            }
            release (componentPoint);
            release (controllerPoint);
        }
        if (controller != nullptr)
            controller->terminate();
    }
    release (controller);
    release (processor);

    if (component != nullptr)
        component->terminate();
    release (component);
    release (factory2);
    release (factory);
}

FactoryInfo Plugin::factoryInfo() const
{
    PFactoryInfo info;
    if (factory->getFactoryInfo (&info) != kResultOk)
        return {};
    return { text (info.vendor), text (info.url), text (info.email) };
}

std::vector<ClassInfo> Plugin::classes() const
{
    std::vector<ClassInfo> result;
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        ClassInfo c;
        PClassInfo info;
        if (factory->getClassInfo (i, &info) == kResultOk)
        {
            c.name = text (info.name);
            c.category = text (info.category);
        }

        PClassInfo2 info2;
        if (factory2 != nullptr && factory2->getClassInfo2 (i, &info2) == kResultOk)
        {
            c.subCategories = text (info2.subCategories);
            c.vendor = text (info2.vendor);
            c.version = text (info2.version);
            c.sdkVersion = text (info2.sdkVersion);
        }
        result.push_back (c);
    }
    return result;
}

int Plugin::parameterCount() const
{
    return controller->getParameterCount();
}

ParameterInfo Plugin::parameter (int index) const
{
    Vst::ParameterInfo info {};
    if (controller->getParameterInfo (index, info) != kResultOk)
        throw std::out_of_range ("no parameter " + std::to_string (index));

    ParameterInfo p;
    p.id = info.id;
    p.title = utf8 (info.title, sizeof (info.title) / sizeof (info.title[0]));
    p.canAutomate = (info.flags & Vst::ParameterInfo::kCanAutomate) != 0;
    p.isBypass = (info.flags & Vst::ParameterInfo::kIsBypass) != 0;
    p.isProgramChange = (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0;
    p.stepCount = info.stepCount;
    return p;
}

std::string Plugin::parameterText (std::uint32_t id, double normalisedValue) const
{
    Vst::String128 text {};
    if (controller->getParamStringByValue (id, normalisedValue, text) != kResultOk)
        return {};

    return utf8 (text, sizeof (text) / sizeof (text[0]));
}

double Plugin::parameterValueForText (std::uint32_t id, const std::string& text) const
{
    std::vector<Vst::TChar> wide (text.begin(), text.end()); // our texts are ASCII
    wide.push_back (0);
    Vst::ParamValue value = -1.0;
    return controller->getParamValueByString (id, wide.data(), value) == kResultOk ? value : -1.0;
}

void Plugin::setParameter (std::uint32_t id, double normalisedValue)
{
    pendingChanges.emplace_back (id, normalisedValue);
}

std::vector<std::string> Plugin::programNames() const
{
    std::vector<std::string> names;
    auto* units = query<Vst::IUnitInfo> (controller);

    if (units == nullptr)
        return names;

    Vst::ProgramListInfo list {};
    if (units->getProgramListCount() > 0 && units->getProgramListInfo (0, list) == kResultOk)
    {
        for (Steinberg::int32 i = 0; i < list.programCount; ++i)
        {
            Vst::String128 name {};
            units->getProgramName (list.id, i, name);
            names.push_back (utf8 (name, sizeof (name) / sizeof (name[0])));
        }
    }

    units->release();
    return names;
}

bool Plugin::selectProgram (int index)
{
    for (int i = 0; i < parameterCount(); ++i)
    {
        const auto p = parameter (i);

        if (p.isProgramChange)
            return controller->setParamNormalized (p.id, p.stepCount > 0 ? (double) index / p.stepCount : 0.0) == kResultOk;
    }

    return false;
}

int Plugin::latencySamples() const
{
    return (int) processor->getLatencySamples();
}

double Plugin::parameterValue (int index) const
{
    return controller->getParamNormalized (parameterId (index));
}

bool Plugin::setArrangement (int inputs, int outputs)
{
    auto in = arrangementFor (inputs), out = arrangementFor (outputs);
    return processor->setBusArrangements (&in, 1, &out, 1) == kResultTrue;
}

void Plugin::start (double sampleRate, int blockSize)
{
    Vst::ProcessSetup setup { processOffline ? Vst::kOffline : Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
    if (processor->setupProcessing (setup) != kResultOk)
        throw std::runtime_error ("setupProcessing refused");

    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    component->setActive (true);
    processor->setProcessing (true);
    started = true;
}

void Plugin::stop()
{
    processor->setProcessing (false);
    component->setActive (false);
    started = false;
}

std::vector<char> Plugin::getState()
{
    ByteStream stream;
    if (component->getState (&stream) != kResultOk)
        throw std::runtime_error ("getState failed");
    return std::move (stream.bytes);
}

void Plugin::setState (const std::vector<char>& state)
{
    ByteStream stream (state);
    if (component->setState (&stream) != kResultOk)
        throw std::runtime_error ("setState refused");

    stream.seek (0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState (&stream);
}

std::vector<std::vector<float>> Plugin::process (const std::vector<std::vector<float>>& input, int outputs, int blockSize)
{
    return process (input, outputs, blockSize, [] (int) {});
}

std::vector<std::vector<float>> Plugin::process (const std::vector<std::vector<float>>& input, int outputs, int blockSize,
                                                 const std::function<void (int block)>& beforeBlock)
{
    const auto inputs = (int32) input.size();
    int block = 0;

    return quillon::test::processInBlocks (input, outputs, blockSize, [&] (float** ins, float** outs, int n)
    {
        beforeBlock (block++);

        Vst::AudioBusBuffers in, out;
        in.numChannels = inputs;
        in.channelBuffers32 = ins;
        out.numChannels = (int32) outputs;
        out.channelBuffers32 = outs;

        // Pending parameter changes go with the first block; no events or transport:
        // JUCE's wrapper accepts null for them.
        ParameterChanges changes (pendingChanges);
        pendingChanges.clear();
        ReportedChanges reported;

        Vst::ProcessData data;
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &reported;
        data.processMode = processOffline ? Vst::kOffline : Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = (int32) n;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;

        if (processor->process (data) != kResultOk)
            throw std::runtime_error ("process failed");

        // As hosts do, the controller learns the values the plug-in changed itself.
        for (auto& queue : reported.queues)
            if (! queue.points.empty())
                controller->setParamNormalized (queue.id, queue.points.back().second);
    });
}

} // namespace vst3
