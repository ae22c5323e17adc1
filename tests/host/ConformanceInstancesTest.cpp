// Many instances and repeated module scans, as hosts do when they open a large project or
// rescan their plug-in folders.
#include "tests/host/RawModule.h"
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <vector>

namespace
{
using namespace tessarine::host;
using namespace Steinberg;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// Prepares, processes a few blocks and checks that the instance answers with finite audio.
void expectWorks (juce::AudioPluginInstance& instance)
{
    auto buffer = makeSignal (2, kBlock * 4, kRate);
    processInBlocks (instance, buffer, [] (int) { return kBlock; });
    EXPECT_TRUE (isFinite (buffer));
    EXPECT_GT (peak (buffer, 0, kBlock * 2), 0.01f);
}

TEST (ConformanceInstances, HundredCreatedAndDestroyedInARow)
{
    for (int i = 0; i < 100; ++i)
    {
        SCOPED_TRACE ("instance " + std::to_string (i));
        auto instance = loadPlugin (kRate, kBlock);
        ASSERT_NE (instance, nullptr);
        expectWorks (*instance);
    }
}

// Dozens alive at once, each with its own state, released in an order other than creation.
TEST (ConformanceInstances, DozensAliveAtOnce)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < 40; ++i)
    {
        instances.push_back (loadPlugin (kRate, kBlock));
        ASSERT_NE (instances.back(), nullptr);
        findParameter (*instances.back(), "Size")->setValue ((float) i / 40.0f);
    }
    for (size_t i = 0; i < instances.size(); ++i)
    {
        expectWorks (*instances[i]);
        EXPECT_FLOAT_EQ (findParameter (*instances[i], "Size")->getValue(), (float) i / 40.0f);
    }
    for (size_t i = 1; i < instances.size(); i += 2)
        instances[i].reset();
    for (size_t i = 0; i < instances.size(); i += 2)
        expectWorks (*instances[i]);
}

TEST (ConformanceInstances, ScannedRepeatedlyThroughTheHostFormat)
{
    for (int scan = 0; scan < 20; ++scan)
    {
        const auto description = describePlugin();
        EXPECT_EQ (description.name, "Tessarine v2") << "scan " << scan;
        EXPECT_EQ (description.numInputChannels, 2);
    }
}

// One scan as the simplest scanners do it: open the module, read the factory, make each class's
// object, ask it the basic questions, release everything and close the module again.
void scanOnce (const juce::File& file)
{
    RawModule module (file);
    ASSERT_TRUE (module.isOpen());
    auto* factory = module.getFactory();
    ASSERT_NE (factory, nullptr);

    PFactoryInfo info {};
    EXPECT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Morwendal");
    ASSERT_EQ (factory->countClasses(), 3);

    PClassInfo componentClass {}, controllerClass {};
    ASSERT_EQ (factory->getClassInfo (0, &componentClass), kResultOk);
    ASSERT_EQ (factory->getClassInfo (1, &controllerClass), kResultOk);

    Vst::IComponent* component = nullptr;
    ASSERT_EQ (factory->createInstance (componentClass.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component)), kResultOk);
    ASSERT_NE (component, nullptr);
    EXPECT_EQ (component->initialize (nullptr), kResultOk);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    Vst::IAudioProcessor* processor = nullptr;
    EXPECT_EQ (component->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor)), kResultOk);
    if (processor != nullptr)
    {
        EXPECT_EQ (processor->canProcessSampleSize (Vst::kSample32), kResultTrue);
        processor->release();
    }

    Vst::IEditController* controller = nullptr;
    ASSERT_EQ (factory->createInstance (controllerClass.cid, Vst::IEditController_iid, reinterpret_cast<void**> (&controller)), kResultOk);
    ASSERT_NE (controller, nullptr);
    EXPECT_EQ (controller->initialize (nullptr), kResultOk);

    // Hosts connect the two halves, after which the controller knows the parameters.
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    component->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&componentPoint));
    controller->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&controllerPoint));
    ASSERT_NE (componentPoint, nullptr);
    ASSERT_NE (controllerPoint, nullptr);
    EXPECT_EQ (componentPoint->connect (controllerPoint), kResultOk);
    EXPECT_EQ (controllerPoint->connect (componentPoint), kResultOk);
    EXPECT_EQ (controller->getParameterCount(), 11);
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    componentPoint->release();
    controllerPoint->release();

    EXPECT_EQ (controller->terminate(), kResultOk);
    controller->release();
    EXPECT_EQ (component->terminate(), kResultOk);
    component->release();

    factory->release();
}

TEST (ConformanceInstances, ModuleLoadedQueriedAndUnloadedRepeatedly)
{
    const auto file = moduleFile();
    // When this process already holds the module (all tests in one run), closing it here cannot
    // unload it; the scans must still succeed.
    const bool heldElsewhere = RawModule::isLoaded (file);

    for (int scan = 0; scan < 25; ++scan)
    {
        SCOPED_TRACE ("scan " + std::to_string (scan));
        scanOnce (file);
        if (! heldElsewhere)
            EXPECT_FALSE (RawModule::isLoaded (file)) << "the module stays loaded after it was closed";
    }
}
} // namespace
