// The module's VST3 entry point.
//
// The framework's VST3 client registers the audio component and the edit controller. Hosts
// also expect the plug-in compatibility class, whose object tells which older plug-ins this one
// replaces. The client's own entry point is compiled under another name (see the build), and the
// factory returned here forwards classes 0 and 1 to it and answers class 2 itself. The audio
// component it makes is put behind a guard that keeps process calls within the prepared size.

#include "engine/vst3/Vst3BlockSplittingComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

// The factory returned here comes with a reference, which FactoryBridge takes over and releases in
// its destructor.
extern "C" Steinberg::IPluginFactory* PLUGIN_API juceGetPluginFactory();
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace tessarine::vst3
{
// Interface of the compatibility class, declared from its published ABI: one method after
// FUnknown's three, interface ID 4AFD4B6A-35D7C240-A5C31414-FB7D15E6.
class IPluginCompatibility : public Steinberg::FUnknown
{
public:
    // Hosts call this by its position in the vtable, so nothing may be declared in front of it.
    virtual Steinberg::tresult PLUGIN_API getCompatibilityJSON (Steinberg::IBStream* stream) = 0;
};
} // namespace tessarine::vst3

namespace
{
using namespace Steinberg;
using tessarine::vst3::IPluginCompatibility;

// INLINE_UID lays the four words out as 16 bytes in the platform's order, which is what makes a
// bytewise comparison with a host's ID valid.
const TUID kPluginCompatibilityIid = INLINE_UID (0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);
// The last two words come from the plug-in's own codes, so changing either code also changes the
// ID under which hosts find this class.
const TUID kCompatibilityClassId = INLINE_UID (0xABCDEF01, 0xC0DEF00D, JucePlugin_ManufacturerCode, JucePlugin_PluginCode);
constexpr const char* kCompatibilityCategory = "Plugin Compatibility Class";

// Takes untyped pointers because hosts pass class IDs as FIDString and interface IDs as TUID. Both
// are 16 raw bytes that may contain zeros, so string comparison would not do. Null matches
// nothing, not even another null.
bool sameId (const void* a, const void* b)
{
    return a != nullptr && b != nullptr && std::memcmp (a, b, sizeof (TUID)) == 0;
}

// FUnknown reference counting shared by the two objects below.
template <typename Interface>
class RefCounted : public Interface
{
public:
    // release deletes through this base type, so the destructor must be virtual for
    // FactoryBridge's own cleanup to run.
    virtual ~RefCounted() = default;

    uint32 PLUGIN_API addRef() override
    {
        return (uint32) ++refCount;
    }

    uint32 PLUGIN_API release() override
    {
        // The result of the decrement is kept rather than reading refCount again: only one thread
        // can see it reach zero, and after the delete the member no longer exists.
        const auto remaining = --refCount;
        if (remaining == 0)
            delete this;
        return (uint32) remaining;
    }

protected:
    // Both users derive from a single chain of interfaces, so one address serves for each ID they
    // accept. The reference added here belongs to whoever receives the pointer.
    tresult answer (void** obj)
    {
        addRef();
        *obj = this;
        return kResultOk;
    }

private:
    std::atomic<int32> refCount { 1 };
};

class PluginCompatibility final : public RefCounted<IPluginCompatibility>
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        if (sameId (iid, kPluginCompatibilityIid) || sameId (iid, FUnknown_iid))
            return answer (obj);
        *obj = nullptr;
        return kNoInterface;
    }

    // This plug-in replaces no earlier classes. A processor is made and destroyed all the same,
    // as hosts expect the query to exercise the plug-in's construction.
    tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) override
    {
        if (stream == nullptr)
            return kInvalidArgument;

        {
            // A host may ask before any plug-in instance has set the library up. Being declared
            // first, this outlives the processor, which is destroyed in reverse order at the end
            // of the block.
            const juce::ScopedJuceInitialiser_GUI libraryInitialiser;
            // The processor's constructor picks this type up, so it must be set before the call
            // below and reset afterwards, or the next processor made would inherit it.
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
            std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        }

        static constexpr char emptyList[] = "[]";
        int32 written = 0;
        // The length of 2 leaves out the terminating zero. The cast is needed because write takes
        // a non-const pointer, although it only reads from it.
        const auto result = stream->write (const_cast<char*> (emptyList), 2, &written);
        // A short write counts as failure: a stream that reports success but took one byte gives
        // kResultFalse.
        return result == kResultOk && written == 2 ? kResultOk : kResultFalse;
    }
};

std::mutex factoryMutex;
class FactoryBridge;
// Holds no reference of its own. The bridge's destructor clears it, so the next GetPluginFactory
// call builds a new bridge.
FactoryBridge* sharedFactory = nullptr;

// Shows the framework's classes with one more appended. Everything it answers from is prepared in
// the constructor and not changed afterwards.
class FactoryBridge final : public RefCounted<IPluginFactory3>
{
public:
    // Takes over the caller's reference. The factory must not be null, as it is used at once.
    explicit FactoryBridge (IPluginFactory* frameworkFactory)
        : inner (frameworkFactory)
    {
        // The result is not needed: inner3 stays null if the framework's factory lacks this
        // interface, and the methods that use it test for that.
        inner->queryInterface (IPluginFactory3_iid, reinterpret_cast<void**> (&inner3));
        innerClassCount = inner->countClasses();
        for (int32 index = 0; index < innerClassCount; ++index)
        {
            // The audio component is recognised by its category, not by its index, so
            // createInstance can later tell which class to put behind the guard.
            PClassInfo info {};
            if (inner->getClassInfo (index, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                std::memcpy (componentClassId, info.cid, sizeof (TUID));
        }

        const PClassInfo2 info (kCompatibilityClassId,
                                PClassInfo::kManyInstances,
                                kCompatibilityCategory,
                                JucePlugin_Name,
                                0,
                                "",
                                JucePlugin_Manufacturer,
                                JucePlugin_VersionString,
                                kVstVersionString);
        compatibilityInfo2 = info;
        // PClassInfo2 begins with the same fields in the same layout as PClassInfo, so its leading
        // bytes form a complete PClassInfo.
        std::memcpy (&compatibilityInfo, &info, sizeof (PClassInfo));
        compatibilityInfoW.fromAscii (info);
    }

    ~FactoryBridge() override
    {
        {
            const std::lock_guard<std::mutex> lock (factoryMutex);
            if (sharedFactory == this)
                sharedFactory = nullptr;
        }
        // queryInterface added this reference on top of the one held through inner, so each needs
        // its own release.
        if (inner3 != nullptr)
            inner3->release();
        inner->release();
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        if (sameId (iid, IPluginFactory3_iid) || sameId (iid, IPluginFactory2_iid)
            || sameId (iid, IPluginFactory_iid) || sameId (iid, FUnknown_iid))
            return answer (obj);
        *obj = nullptr;
        return kNoInterface;
    }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
    {
        return inner->getFactoryInfo (info);
    }

    int32 PLUGIN_API countClasses() override
    {
        // With two framework classes this gives 3, and index 2 is the compatibility class.
        return innerClassCount + 1;
    }

    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        return describeClass (index, info, compatibilityInfo, [&] { return inner->getClassInfo (index, info); });
    }

    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        return describeClass (index, info, compatibilityInfo2, [&] {
            // Without inner3 only the framework's classes go unanswered; the compatibility class
            // is still described from the stored copy.
            return inner3 != nullptr ? inner3->getClassInfo2 (index, info) : kInvalidArgument;
        });
    }

    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        return describeClass (index, info, compatibilityInfoW, [&] {
            return inner3 != nullptr ? inner3->getClassInfoUnicode (index, info) : kInvalidArgument;
        });
    }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        // Only the audio component is wrapped. Other framework classes, such as the edit
        // controller, are passed to the host as the framework made them.
        if (sameId (cid, componentClassId))
            return createGuardedComponent (cid, iid, obj);
        if (! sameId (cid, kCompatibilityClassId))
            return inner->createInstance (cid, iid, obj);

        *obj = nullptr;
        if (iid == nullptr)
            return kInvalidArgument;
        auto* compatibility = new PluginCompatibility();
        const auto result = compatibility->queryInterface (reinterpret_cast<const char*> (iid), obj);
        // Drops the creator's reference. After a successful query the count goes from 2 to 1 and
        // the host owns the object; after a refused one it goes from 1 to 0 and the object is
        // deleted.
        compatibility->release();
        return result;
    }

    tresult PLUGIN_API setHostContext (FUnknown* context) override
    {
        return inner3 != nullptr ? inner3->setHostContext (context) : kNotImplemented;
    }

private:
    // The framework's classes come first; the compatibility class is the last index.
    template <typename Info, typename Forward>
    tresult describeClass (int32 index, Info* info, const Info& compatibilityClass, Forward&& forwardToFramework)
    {
        // An index equal to innerClassCount is valid, hence > and not >=. With two framework
        // classes, 0 and 1 are forwarded, 2 is answered below, and -1 and 3 are refused.
        if (info == nullptr || index < 0 || index > innerClassCount)
            return kInvalidArgument;
        if (index < innerClassCount)
            return forwardToFramework();
        *info = compatibilityClass;
        return kResultOk;
    }

    tresult createGuardedComponent (FIDString cid, FIDString interfaceId, void** obj)
    {
        *obj = nullptr;
        if (interfaceId == nullptr)
            return kInvalidArgument;
        Vst::IComponent* frameworkComponent = nullptr;
        // Asks for IComponent whatever the host wanted, since that is what the guard wraps. The
        // host's interface is queried from the guard afterwards, so the bare component is never
        // handed out.
        const auto created = inner->createInstance (cid, Vst::IComponent_iid, reinterpret_cast<void**> (&frameworkComponent));
        // A reported success without an object is turned into a failure, as the guard needs a
        // component.
        if (created != kResultOk || frameworkComponent == nullptr)
            return created != kResultOk ? created : kResultFalse;
        auto* guarded = new Vst3BlockSplittingComponent (frameworkComponent);
        const auto result = guarded->queryInterface (reinterpret_cast<const char*> (interfaceId), obj);
        guarded->release();
        return result;
    }

    IPluginFactory* inner = nullptr;
    IPluginFactory3* inner3 = nullptr;
    int32 innerClassCount = 0;
    TUID componentClassId {};
    PClassInfo compatibilityInfo;
    PClassInfo2 compatibilityInfo2;
    PClassInfoW compatibilityInfoW;
};

} // namespace

// The returned pointer carries a reference for the caller: the first caller gets the one from
// construction, later callers one added here.
extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // One factory for the module's lifetime while hosts hold it, as the framework's own.
    const std::lock_guard<std::mutex> lock (factoryMutex);
    if (sharedFactory != nullptr)
        sharedFactory->addRef();
    else
        sharedFactory = new FactoryBridge (juceGetPluginFactory());
    return sharedFactory;
}
