// What the built module does on the processing thread inside the host's process call, counted
// the way tests/engine/realtime counts processBlock: the heap allocations, frees and mutex locks
// made on that thread (tests/support/RealtimeCallCounter). The module is opened by hand and
// driven through the plain VST3 interfaces, as a host does.
//
// The plug-in's own code makes none of these calls (tests/engine/realtime holds processBlock to
// that). The framework's VST3 wrapper (JUCE 7.0.5) makes some on every call of its process: it
// copies the input bus's channel mapping, a std::vector of channel indices, into a local while
// it maps the host's buffers (ClientBufferMapperData::setUpInputChannels), which is one heap
// block allocated and freed; and it holds the processor's callback lock around processBlock
// (JuceVST3Component::processAudio). A parameter that the host's changes move is set with
// setValueNotifyingHost, which holds the parameter's listener lock while it notifies, and its
// listener there, the framework's AudioProcessorValueTreeState, holds the lock of its own
// listener list for that parameter. The README states these figures; this test fails when they
// change, so that it stays true.
#include "tests/host/RawModule.h"
#include "tests/host/probe/QueryInterface.h"
#include "tests/support/RealtimeCallCounter.h"
#include "tests/support/TemporaryHome.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Steinberg;
using tessarine::host::RawModule;
using tessarine::host::queryFrom;
using tessarine::test::RealtimeCallCounter;
using tessarine::test::RealtimeCalls;

// The framework's calls per call of its process, as counted here.
constexpr long kFrameworkAllocationsPerBlock = 1;
constexpr long kFrameworkFreesPerBlock = 1;
constexpr long kFrameworkLocksPerBlock = 1;
// And for each parameter whose value a block's changes move: its listener lock and the value
// tree state's lock for it.
constexpr long kFrameworkLocksPerChangedParameter = 2;

constexpr int32 kPreparedBlock = 512;
constexpr int kWarmUpBlocks = 8;
constexpr int kCountedBlocks = 32;

// The host's side of a parameter change: one queue per parameter with room for a few points,
// in fixed storage, so that the host itself neither allocates nor locks while the block runs.
class ParameterQueue final : public Vst::IParamValueQueue
{
public:
    Vst::ParamID id = 0;
    int32 count = 0;
    std::array<std::pair<int32, Vst::ParamValue>, 4> points {};

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return count; }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= count)
            return kResultFalse;
        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }
};

class ParameterChanges final : public Vst::IParameterChanges
{
public:
    std::array<ParameterQueue, 16> queues {};
    int32 count = 0;

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return count; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < count ? &queues[(size_t) index] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }
};

struct Case
{
    const char* name;
    int inputs;
    int outputs;
    int32 blockSize;
    // How many of the ten controls each block's changes move (two points each, the last of
    // which counts).
    int changedParameters;
    // How many framework process calls one block makes: a block longer than the prepared size
    // is cut into pieces before it reaches the framework.
    int frameworkCallsPerBlock;
};

std::ostream& operator<< (std::ostream& stream, const Case& c)
{
    return stream << c.name;
}

Vst::SpeakerArrangement arrangement (int channels)
{
    return channels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
}

// One instance as a host holds it: component and controller connected, buses arranged and
// active, processing on.
class ModuleInstance
{
public:
    ModuleInstance (IPluginFactory& factory, int inputs, int outputs)
    {
        PClassInfo componentClass {}, controllerClass {};
        factory.getClassInfo (0, &componentClass);
        factory.getClassInfo (1, &controllerClass);
        factory.createInstance (componentClass.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));
        factory.createInstance (controllerClass.cid, Vst::IEditController_iid, reinterpret_cast<void**> (&controller));
        if (component == nullptr || controller == nullptr || component->initialize (nullptr) != kResultOk
            || controller->initialize (nullptr) != kResultOk)
            return;

        componentPoint = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
        controllerPoint = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }

        for (int32 index = 0; index < controller->getParameterCount(); ++index)
        {
            Vst::ParameterInfo info {};
            controller->getParameterInfo (index, info);
            if ((info.flags & Vst::ParameterInfo::kIsBypass) == 0)
                parameterIds.push_back (info.id);
        }

        processor = queryFrom<Vst::IAudioProcessor> (component, Vst::IAudioProcessor_iid);
        if (processor == nullptr)
            return;
        auto in = arrangement (inputs);
        auto out = arrangement (outputs);
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, kPreparedBlock, 48000.0 };
        ready = processor->setBusArrangements (&in, 1, &out, 1) == kResultTrue
             && processor->setupProcessing (setup) == kResultOk
             && component->activateBus (Vst::kAudio, Vst::kInput, 0, true) == kResultOk
             && component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) == kResultOk
             && component->setActive (true) == kResultOk;
        if (ready)
            processor->setProcessing (true);
    }

    ~ModuleInstance()
    {
        if (ready)
        {
            processor->setProcessing (false);
            component->setActive (false);
        }
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (FUnknown* object : { static_cast<FUnknown*> (processor), static_cast<FUnknown*> (componentPoint),
                                  static_cast<FUnknown*> (controllerPoint) })
            if (object != nullptr)
                object->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    ModuleInstance (const ModuleInstance&) = delete;
    ModuleInstance& operator= (const ModuleInstance&) = delete;

    bool ready = false;
    Vst::IAudioProcessor* processor = nullptr;
    // The controls' IDs in host order, without the framework's bypass switch.
    std::vector<Vst::ParamID> parameterIds;

private:
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};

struct Counts : RealtimeCalls
{
    bool everyBlockProcessed = true;
};

class ModuleProcessCalls : public ::testing::TestWithParam<Case>
{
protected:
    static void SetUpTestSuite() { module = std::make_unique<RawModule> (juce::File (TESSARINE_MODULE_FILE)); }
    static void TearDownTestSuite() { module.reset(); }

    static std::unique_ptr<RawModule> module;
};

std::unique_ptr<RawModule> ModuleProcessCalls::module;

TEST_P (ModuleProcessCalls, AllocateFreeAndLockOnlyAsTheFrameworkDoesPerBlock)
{
    const auto& c = GetParam();
    ASSERT_TRUE (module->isOpen());
    auto* factory = module->getFactory();
    ASSERT_NE (factory, nullptr);
    {
        ModuleInstance instance (*factory, c.inputs, c.outputs);
        ASSERT_TRUE (instance.ready);
        ASSERT_GE (instance.parameterIds.size(), (size_t) c.changedParameters);

        std::vector<std::vector<float>> inputs ((size_t) c.inputs, std::vector<float> ((size_t) c.blockSize));
        std::vector<std::vector<float>> outputs ((size_t) c.outputs, std::vector<float> ((size_t) c.blockSize));
        std::vector<float*> inputChannels, outputChannels;
        for (auto& channel : inputs)
            inputChannels.push_back (channel.data());
        for (auto& channel : outputs)
            outputChannels.push_back (channel.data());
        Vst::AudioBusBuffers inputBus, outputBus;
        inputBus.numChannels = c.inputs;
        inputBus.channelBuffers32 = inputChannels.data();
        outputBus.numChannels = c.outputs;
        outputBus.channelBuffers32 = outputChannels.data();

        ParameterChanges changes;
        ParameterChanges reportedChanges;
        Vst::ProcessContext context {};
        context.sampleRate = 48000.0;
        context.tempo = 120.0;
        context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = c.blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &reportedChanges;
        data.processContext = &context;

        // Each block moves the chosen controls to new values (so that the framework passes
        // every one of them on) and feeds a new stretch of a sine.
        auto prepareBlock = [&] (int blockIndex) {
            changes.count = c.changedParameters;
            for (int p = 0; p < c.changedParameters; ++p)
            {
                auto& queue = changes.queues[(size_t) p];
                queue.id = instance.parameterIds[(size_t) p];
                queue.count = 2;
                const auto value = 0.25 + 0.5 * ((blockIndex + p) % 7) / 6.0;
                queue.points[0] = { 0, 1.0 - value };
                queue.points[1] = { c.blockSize / 2, value };
            }
            for (auto& channel : inputs)
                for (size_t i = 0; i < channel.size(); ++i)
                    channel[i] = 0.5f * (float) std::sin (0.05 * (double) (blockIndex * c.blockSize + (int32) i));
            context.projectTimeSamples = (int64) blockIndex * c.blockSize;
        };

        // The host's processing thread: a few blocks to reach the steady state, then the
        // counted ones, each counted on its own so that no preparation of the host's is in it.
        Counts counts;
        std::thread processingThread ([&] {
            for (int blockIndex = 0; blockIndex < kWarmUpBlocks + kCountedBlocks; ++blockIndex)
            {
                prepareBlock (blockIndex);
                RealtimeCallCounter counter;
                const auto result = instance.processor->process (data);
                if (blockIndex < kWarmUpBlocks)
                    continue;
                counts += counter.calls();
                counts.everyBlockProcessed = counts.everyBlockProcessed && result == kResultTrue;
            }
        });
        processingThread.join();

        EXPECT_TRUE (counts.everyBlockProcessed);
        const long calls = (long) kCountedBlocks * c.frameworkCallsPerBlock;
        EXPECT_EQ (counts.allocations, calls * kFrameworkAllocationsPerBlock)
            << "heap allocations in " << kCountedBlocks << " blocks";
        EXPECT_EQ (counts.frees, calls * kFrameworkFreesPerBlock) << "frees in " << kCountedBlocks << " blocks";
        EXPECT_EQ (counts.mutexLocks, calls * kFrameworkLocksPerBlock
                                          + (long) kCountedBlocks * c.changedParameters * kFrameworkLocksPerChangedParameter)
            << "mutex locks in " << kCountedBlocks << " blocks";

        float peak = 0.0f;
        for (auto& channel : outputs)
            for (auto sample : channel)
                peak = std::max (peak, std::abs (sample));
        EXPECT_GT (peak, 0.0f) << "the blocks reached the plug-in";
    }
    factory->release();
}

INSTANTIATE_TEST_SUITE_P (
    Realtime,
    ModuleProcessCalls,
    ::testing::Values (Case { "StereoBlock512", 2, 2, kPreparedBlock, 0, 1 },
                       Case { "StereoBlock1", 2, 2, 1, 0, 1 },
                       Case { "StereoBlock64ThreeControlsMoving", 2, 2, 64, 3, 1 },
                       Case { "StereoBlock333EveryControlMoving", 2, 2, 333, 10, 1 },
                       Case { "StereoBlock512OneControlMoving", 2, 2, kPreparedBlock, 1, 1 },
                       Case { "MonoToStereoBlock64TwoControlsMoving", 1, 2, 64, 2, 1 },
                       Case { "MonoBlock512", 1, 1, kPreparedBlock, 0, 1 },
                       Case { "StereoBlockOfTwicePreparedCutInTwo", 2, 2, 2 * kPreparedBlock, 2, 2 }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace

int main (int argc, char** argv)
{
    tessarine::test::useTemporaryHome();
    ::testing::InitGoogleTest (&argc, argv);
    return tessarine::test::keepTemporaryHomeIfFailed (RUN_ALL_TESTS());
}
