// Opens the module by hand, as the most basic VST3 host does, and checks what its factory
// reports: factory information, the three classes with their IDs, and the compatibility data.
// No JUCE: only the VST3 interface headers, so the same source also builds for Windows.
//
// usage: tessarine_raw_factory_probe <module file>

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

using namespace Steinberg;

// The compatibility interface, as the module implements it. Declared outside the anonymous
// namespace: with no implementation in this program, the compiler would otherwise treat calls
// through it as unreachable.
namespace tessarine::probe
{
class IPluginCompatibility : public FUnknown
{
public:
    virtual tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) = 0;
};
} // namespace tessarine::probe

namespace
{
using tessarine::probe::IPluginCompatibility;
const TUID kPluginCompatibilityIid = INLINE_UID (0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

int passed = 0;
int failed = 0;

void check (bool condition, const std::string& what)
{
    if (condition)
        ++passed;
    else
        ++failed;
    std::printf ("%s: %s\n", condition ? "ok" : "FAILED", what.c_str());
}

void checkText (const char* actual, const char* expected, const std::string& what)
{
    check (std::strcmp (actual, expected) == 0, what + " is \"" + expected + "\" (got \"" + actual + "\")");
}

std::string hex (const TUID id)
{
    std::string text;
    char byte[4];
    for (int i = 0; i < 16; ++i)
    {
        std::snprintf (byte, sizeof (byte), "%02X", (unsigned) (unsigned char) id[i]);
        text += byte;
    }
    return text;
}

std::string narrow (const Vst::TChar* text)
{
    std::string result;
    for (; *text != 0; ++text)
        result += *text < 128 ? (char) *text : '?';
    return result;
}

template <typename Interface>
Interface* queryFrom (FUnknown* object, const TUID iid)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

// The 16 bytes of a class ID as this platform's SDK lays them out.
std::string expectedId (uint32 word1, uint32 word2)
{
    const uint32 words[4] = { word1, word2, 0x4D727764, 0x74737232 };
    std::vector<uint8> bytes;
    auto bigEndian = [&bytes] (uint32 w, int count) {
        for (int shift = (count - 1) * 8; shift >= 0; shift -= 8)
            bytes.push_back ((uint8) (w >> shift));
    };
#if defined(_WIN32)
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back ((uint8) (words[0] >> shift));
    bytes.push_back ((uint8) (words[1] >> 16));
    bytes.push_back ((uint8) (words[1] >> 24));
    bytes.push_back ((uint8) words[1]);
    bytes.push_back ((uint8) (words[1] >> 8));
#else
    bigEndian (words[0], 4);
    bigEndian (words[1], 4);
#endif
    bigEndian (words[2], 4);
    bigEndian (words[3], 4);
    TUID id;
    std::memcpy (id, bytes.data(), 16);
    return hex (id);
}

// A growing in-memory stream that the compatibility object writes into.
class MemoryStream final : public IBStream
{
public:
    std::string data;

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, IBStream_iid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid))
        {
            addRef();
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++refs; }
    uint32 PLUGIN_API release() override { return --refs; }

    tresult PLUGIN_API read (void*, int32, int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = 0;
        return kResultFalse;
    }
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        data.append (static_cast<const char*> (buffer), (size_t) numBytes);
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64, int32, int64*) override { return kNotImplemented; }
    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = (int64) data.size();
        return kResultOk;
    }

private:
    std::atomic<uint32> refs { 1 };
};


struct ExpectedClass
{
    const char* category;
    const char* subCategories;
    uint32 word1;
    uint32 word2;
};

const ExpectedClass expectedClasses[] = {
    { "Audio Module Class", "Fx|Reverb", 0xABCDEF01, 0x9182FAEB },
    { "Component Controller Class", "Fx|Reverb", 0xABCDEF01, 0x1234ABCD },
    { "Plugin Compatibility Class", "", 0xABCDEF01, 0xC0DEF00D },
};

void checkFactory (IPluginFactory& factory)
{
    PFactoryInfo info {};
    check (factory.getFactoryInfo (&info) == kResultOk, "getFactoryInfo succeeds");
    checkText (info.vendor, "Morwendal", "factory vendor");
    checkText (info.url, TESSARINE_EXPECTED_URL, "factory URL");
    checkText (info.email, "", "factory e-mail");
    check (info.flags == 16, "factory flags are 16 (Unicode), got " + std::to_string (info.flags));

    IPluginFactory2* factory2 = nullptr;
    check (factory.queryInterface (IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)) == kResultOk
               && factory2 != nullptr,
           "factory offers IPluginFactory2");
    if (factory2 == nullptr)
        return;

    const int32 count = factory.countClasses();
    check (count == 3, "three classes, got " + std::to_string (count));

    for (int32 index = 0; index < count && index < 3; ++index)
    {
        const auto& expected = expectedClasses[index];
        const std::string prefix = "class " + std::to_string (index) + " ";
        PClassInfo2 classInfo {};
        check (factory2->getClassInfo2 (index, &classInfo) == kResultOk, prefix + "getClassInfo2 succeeds");
        checkText (classInfo.category, expected.category, prefix + "category");
        checkText (classInfo.name, "Tessarine v2", prefix + "name");
        checkText (classInfo.vendor, "Morwendal", prefix + "vendor");
        checkText (classInfo.version, "2.1.1", prefix + "version");
        checkText (classInfo.sdkVersion, "VST 3.7.8", prefix + "SDK version");
        checkText (classInfo.subCategories, expected.subCategories, prefix + "sub-categories");
        check (classInfo.cardinality == PClassInfo::kManyInstances, prefix + "cardinality");
        check (classInfo.classFlags == 0, prefix + "class flags 0");
        const auto expectedBytes = expectedId (expected.word1, expected.word2);
        check (hex (classInfo.cid) == expectedBytes, prefix + "ID bytes " + expectedBytes + " (got " + hex (classInfo.cid) + ")");
    }

    PClassInfo2 beyond {};
    check (factory2->getClassInfo2 (3, &beyond) != kResultOk, "no class 3");

    PClassInfo2 compatibilityClass {};
    factory2->getClassInfo2 (2, &compatibilityClass);
    IPluginCompatibility* compatibility = nullptr;
    const auto created = factory.createInstance (compatibilityClass.cid, kPluginCompatibilityIid,
                                                 reinterpret_cast<void**> (&compatibility));
    check (created == kResultOk && compatibility != nullptr, "compatibility object is created");
    if (compatibility != nullptr)
    {
        MemoryStream stream;
        check (compatibility->getCompatibilityJSON (&stream) == kResultOk, "getCompatibilityJSON succeeds");
        check (stream.data == "[]", "compatibility JSON is [] (got " + stream.data + ")");
        compatibility->release();
    }
    factory2->release();
}

// The component and the controller, connected as a host connects them: programs, units and
// the timing the component asks for.
void checkInstance (IPluginFactory& factory)
{
    PClassInfo componentClass {}, controllerClass {};
    factory.getClassInfo (0, &componentClass);
    factory.getClassInfo (1, &controllerClass);

    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    factory.createInstance (componentClass.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));
    factory.createInstance (controllerClass.cid, Vst::IEditController_iid, reinterpret_cast<void**> (&controller));
    check (component != nullptr && controller != nullptr, "component and controller are created");
    if (component == nullptr || controller == nullptr)
        return;

    check (component->initialize (nullptr) == kResultOk, "component initialises");
    check (controller->initialize (nullptr) == kResultOk, "controller initialises");
    TUID controllerId {};
    component->getControllerClassId (controllerId);
    check (hex (controllerId) == hex (controllerClass.cid), "component names class 1 as its controller");
    check (component->getBusCount (Vst::kEvent, Vst::kInput) == 0 && component->getBusCount (Vst::kEvent, Vst::kOutput) == 0,
           "no event buses");

    auto* componentConnection = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    auto* controllerConnection = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
    }

    if (auto* requirements = queryFrom<Vst::IProcessContextRequirements> (component, Vst::IProcessContextRequirements_iid))
    {
        const auto flags = requirements->getProcessContextRequirements();
        check (flags == 0x7FF, "process context requirements 0x7FF, got " + std::to_string (flags));
        requirements->release();
    }
    else
    {
        check (false, "component offers IProcessContextRequirements");
    }

    check (controller->getParameterCount() == 11, "eleven parameters");

    auto* units = queryFrom<Vst::IUnitInfo> (controller, Vst::IUnitInfo_iid);
    check (units != nullptr, "controller offers IUnitInfo");
    if (units != nullptr)
    {
        check (units->getProgramListCount() == 1, "one program list");
        Vst::ProgramListInfo list {};
        check (units->getProgramListInfo (0, list) == kResultOk, "program list info");
        check (list.id == 0x70727374, "program list ID 0x70727374");
        check (narrow (list.name) == "Factory Presets", "program list named \"Factory Presets\" (got \"" + narrow (list.name) + "\")");
        check (list.programCount == 1, "one program");
        Vst::String128 programName {};
        units->getProgramName (list.id, 0, programName);
        check (narrow (programName).empty(), "the program's name is empty");

        check (units->getUnitCount() == 1, "one unit");
        Vst::UnitInfo unit {};
        units->getUnitInfo (0, unit);
        check (narrow (unit.name) == "Root Unit", "unit named \"Root Unit\" (got \"" + narrow (unit.name) + "\")");
        check (unit.programListId == list.id, "the root unit refers to the program list");
        units->release();
    }

    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }
    if (componentConnection != nullptr)
        componentConnection->release();
    if (controllerConnection != nullptr)
        controllerConnection->release();
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <module file>\n", argv[0]);
        return 2;
    }

#if defined(_WIN32)
    HMODULE module = LoadLibraryA (argv[1]);
    auto symbol = [module] (const char* name) { return reinterpret_cast<void*> (GetProcAddress (module, name)); };
#else
    void* module = dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);
    auto symbol = [module] (const char* name) { return dlsym (module, name); };
#endif
    check (module != nullptr, std::string ("module opens: ") + argv[1]);
    if (module == nullptr)
        return 1;

#if defined(_WIN32)
    auto initDll = reinterpret_cast<bool (*)()> (symbol ("InitDll"));
    auto exitDll = reinterpret_cast<bool (*)()> (symbol ("ExitDll"));
    check (initDll != nullptr && exitDll != nullptr, "InitDll and ExitDll are exported");
    const bool entered = initDll != nullptr && initDll();
#else
    auto moduleEntry = reinterpret_cast<bool (*) (void*)> (symbol ("ModuleEntry"));
    auto moduleExit = reinterpret_cast<bool (*)()> (symbol ("ModuleExit"));
    check (moduleEntry != nullptr && moduleExit != nullptr, "ModuleEntry and ModuleExit are exported");
    check (symbol ("juce_gtkWebkitMain") != nullptr, "juce_gtkWebkitMain is exported");
    const bool entered = moduleEntry != nullptr && moduleEntry (module);
#endif
    check (entered, "module entry succeeds");

    auto getFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*) ()> (symbol ("GetPluginFactory"));
    check (getFactory != nullptr, "GetPluginFactory is exported");
    if (getFactory != nullptr)
        if (auto* factory = getFactory())
        {
            checkFactory (*factory);
            checkInstance (*factory);
            factory->release();
        }

#if defined(_WIN32)
    check (exitDll != nullptr && exitDll(), "module exit succeeds");
#else
    check (moduleExit != nullptr && moduleExit(), "module exit succeeds");
#endif

    std::printf ("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
