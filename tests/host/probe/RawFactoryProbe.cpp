// Opens the module by hand, as the most basic VST3 host does, and checks what its factory
// reports: factory information, the three classes with their IDs, and the compatibility data.
// No JUCE: only the VST3 interface headers, so the same source also builds for Windows.
//
// It also runs the audio component as a host does: an impulse through the default settings and
// the state chunk it then reports. Saved by one platform's module and compared by the other's,
// these show that both modules sound alike and store the same state.
//
// usage: tessarine_raw_factory_probe <module file> [--save-reference <folder> | --compare-reference <folder>]

#include "tests/host/probe/ProbeReport.h"
#include "tests/host/probe/QueryInterface.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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
using tessarine::host::queryFrom;

// The compatibility interface, as the module implements it. Declared outside the anonymous
// namespace: with no implementation in this program, the compiler would otherwise treat calls
// through it as unreachable. It carries the module's own qualified name, so that the dynamic type
// checks of the sanitizer build recognise the module's object as one.
namespace tessarine::vst3
{
class IPluginCompatibility : public FUnknown
{
public:
    // Calls go by position in the virtual table, right after the three methods of FUnknown. Adding
    // or reordering virtuals here would make the probe call the wrong function in the module.
    virtual tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) = 0;
};
} // namespace tessarine::vst3

namespace
{
using tessarine::vst3::IPluginCompatibility;
// INLINE_UID lays the bytes out as the SDK does on the platform being built for, so this constant
// can be handed to createInstance on either one.
const TUID kPluginCompatibilityIid = INLINE_UID (0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

using tessarine::probe::check;

// Both texts must end in a zero. The message carries the value found, so a failed line in the
// output shows what the module reported without a debugger.
void checkText (const char* actual, const char* expected, const std::string& what)
{
    check (std::strcmp (actual, expected) == 0, what + " is \"" + expected + "\" (got \"" + actual + "\")");
}

// Two upper-case digits per byte in memory order, 32 characters in all. IDs are compared in this
// form so that a mismatch can be printed as it stands.
std::string hex (const TUID id)
{
    std::string text;
    char byte[4];
    for (int i = 0; i < 16; ++i)
    {
        // TUID holds plain char, which may be signed. Without the inner cast a byte such as 0xAB
        // would widen to FFFFFFAB and be cut to "FFF" in the small buffer.
        std::snprintf (byte, sizeof (byte), "%02X", (unsigned) (unsigned char) id[i]);
        text += byte;
    }
    return text;
}

// Reduces the SDK's 16-bit text to ASCII for comparing and printing. A unit of 128 or above
// becomes '?', so such a name fails its check visibly. The text must end in a zero unit.
std::string narrow (const Vst::TChar* text)
{
    std::string result;
    for (; *text != 0; ++text)
        result += *text < 128 ? (char) *text : '?';
    return result;
}

// The 16 bytes of a class ID as this platform's SDK lays them out.
std::string expectedId (uint32 word1, uint32 word2)
{
    // The last two words are the same for the three classes; the table of expected classes
    // supplies only the first two.
    const uint32 words[4] = { word1, word2, 0x4D727764, 0x74737232 };
    std::vector<uint8> bytes;
    // Appends the lowest count bytes of a word, highest first: with a count of 4 the shifts are
    // 24, 16, 8 and 0.
    auto bigEndian = [&bytes] (uint32 w, int count) {
        for (int shift = (count - 1) * 8; shift >= 0; shift -= 8)
            bytes.push_back ((uint8) (w >> shift));
    };
#if defined(_WIN32)
    // Windows stores an ID as a GUID structure, whose first field is a little-endian 32-bit
    // number: 0xABCDEF01 becomes 01 EF CD AB.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back ((uint8) (words[0] >> shift));
    // The second word is two 16-bit fields there, high half first, each little-endian: 0x9182FAEB
    // becomes 82 91 EB FA.
    bytes.push_back ((uint8) (words[1] >> 16));
    bytes.push_back ((uint8) (words[1] >> 24));
    bytes.push_back ((uint8) words[1]);
    bytes.push_back ((uint8) (words[1] >> 8));
#else
    // Elsewhere the words are stored highest byte first throughout: 0xABCDEF01 and 0x9182FAEB
    // become AB CD EF 01 91 82 FA EB.
    bigEndian (words[0], 4);
    bigEndian (words[1], 4);
#endif
    bigEndian (words[2], 4);
    bigEndian (words[3], 4);
    TUID id;
    // Both branches above add eight bytes and the two shared words another eight, so exactly the
    // 16 bytes copied here are present.
    std::memcpy (id, bytes.data(), 16);
    return hex (id);
}

// An in-memory stream: writes append, reads and seeks move through what is there.
class MemoryStream final : public IBStream
{
public:
    // Open to the checks, which fill it or read it directly. Filling it leaves the position at 0,
    // ready for reading. Do not shorten it once the position has moved: read relies on the
    // position never lying past the end.
    std::string data;

    // A successful query adds a reference that the module is expected to release; a refused one
    // sets the pointer to null.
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
    // Reaching zero deletes nothing, because these streams are local variables of the checks. The
    // count starts at one for that owner, and the module must not use the stream after its call
    // has returned.
    uint32 PLUGIN_API release() override { return --refs; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // A negative request counts as zero, and a longer one is cut to what is left. The
        // subtraction cannot wrap, since seek refuses positions past the end and write moves to
        // the end.
        const auto count = std::min ((size_t) std::max (numBytes, 0), data.size() - position);
        std::memcpy (buffer, data.data() + position, count);
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = (int32) count;
        // A short read, even of nothing at the end, is still a success. The caller learns of it
        // only through numBytesRead.
        return kResultOk;
    }
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        data.append (static_cast<const char*> (buffer), (size_t) numBytes);
        // Leaves the position at the new end, so reading back what was written needs a seek to the
        // start first.
        position = data.size();
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // A mode other than "set" or "current" counts from the end: with 10 bytes held, an offset
        // of -4 gives position 6.
        const auto origin = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position : (int64) data.size();
        // The end itself is a valid target. A target outside the data leaves both the position and
        // the result untouched.
        if (origin + pos < 0 || origin + pos > (int64) data.size())
            return kResultFalse;
        position = (size_t) (origin + pos);
        return tell (result);
    }
    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = (int64) position;
        return kResultOk;
    }

private:
    std::atomic<uint32> refs { 1 };
    size_t position = 0;
};


// One row of what a class must report. The two words are the part of its ID that differs between
// the classes; expectedId adds the rest.
struct ExpectedClass
{
    const char* category;
    const char* subCategories;
    uint32 word1;
    uint32 word2;
};

// The row number is the index the factory must give the class. The later checks fetch the
// component as class 0, the controller as class 1 and the compatibility class as class 2, so the
// order matters.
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

    // The second bound keeps the index inside the three-row table when a module reports more
    // classes; the count check above has already failed in that case.
    for (int32 index = 0; index < count && index < 3; ++index)
    {
        const auto& expected = expectedClasses[index];
        const std::string prefix = "class " + std::to_string (index) + " ";
        // Zeroed for each class, so if the call fails the texts compared below are empty rather
        // than left over from the class before.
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
    // Index 3 is one past the last class, and the factory has to refuse it.
    check (factory2->getClassInfo2 (3, &beyond) != kResultOk, "no class 3");

    PClassInfo2 compatibilityClass {};
    factory2->getClassInfo2 (2, &compatibilityClass);
    IPluginCompatibility* compatibility = nullptr;
    // The first ID says which class to create, the second which interface of it to return. The
    // pointer comes back with a reference, which is released below.
    const auto created = factory.createInstance (compatibilityClass.cid, kPluginCompatibilityIid,
                                                 reinterpret_cast<void**> (&compatibility));
    check (created == kResultOk && compatibility != nullptr, "compatibility object is created");
    if (compatibility != nullptr)
    {
        MemoryStream stream;
        check (compatibility->getCompatibilityJSON (&stream) == kResultOk, "getCompatibilityJSON succeeds");
        // An exact comparison of the bytes written: a trailing newline or zero byte from the
        // module would also fail it.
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
    // Both objects are created through the factory with the IDs it reported itself, as a host
    // does, not with those of the table.
    factory.createInstance (componentClass.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));
    factory.createInstance (controllerClass.cid, Vst::IEditController_iid, reinterpret_cast<void**> (&controller));
    check (component != nullptr && controller != nullptr, "component and controller are created");
    if (component == nullptr || controller == nullptr)
        return;

    // No host context is passed to either object, so the module must be able to initialise without
    // one.
    check (component->initialize (nullptr) == kResultOk, "component initialises");
    check (controller->initialize (nullptr) == kResultOk, "controller initialises");
    TUID controllerId {};
    component->getControllerClassId (controllerId);
    // A host finds the controller belonging to a component through this ID, so it must be the one
    // under which the factory lists class 1.
    check (hex (controllerId) == hex (controllerClass.cid), "component names class 1 as its controller");
    check (component->getBusCount (Vst::kEvent, Vst::kInput) == 0 && component->getBusCount (Vst::kEvent, Vst::kOutput) == 0,
           "no event buses");

    // Each query adds a reference. Both are kept until the end of the function, because the same
    // pointers are needed again to disconnect.
    auto* componentConnection = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    auto* controllerConnection = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        // The connection is made in both directions, since each side is told only about its own
        // peer.
        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
    }

    if (auto* requirements = queryFrom<Vst::IProcessContextRequirements> (component, Vst::IProcessContextRequirements_iid))
    {
        const auto flags = requirements->getProcessContextRequirements();
        // 0x7FF is the lowest eleven flag bits set. The message prints in decimal, so the expected
        // value would read 2047 there.
        check (flags == 0x7FF, "process context requirements 0x7FF, got " + std::to_string (flags));
        requirements->release();
    }
    else
    {
        // Records a failure, so that a component without the interface does not simply pass by
        // with one check fewer.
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
        // The list is named by the ID it reported, the program by its index. The buffer starts
        // zeroed, so narrow finds an end even if nothing is written to it.
        units->getProgramName (list.id, 0, programName);
        check (narrow (programName).empty(), "the program's name is empty");

        check (units->getUnitCount() == 1, "one unit");
        Vst::UnitInfo unit {};
        units->getUnitInfo (0, unit);
        check (narrow (unit.name) == "Root Unit", "unit named \"Root Unit\" (got \"" + narrow (unit.name) + "\")");
        // Units and program lists are tied together by ID alone; this is the link a host follows
        // to find the programs.
        check (unit.programListId == list.id, "the root unit refers to the program list");
        units->release();
    }

    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        // Taking down mirrors setting up: the two sides are disconnected while both are still
        // initialised, then the connection references go, and terminate comes before the final
        // release.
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

// What one platform's module leaves for the other's to compare with.
struct Reference
{
    // The folder has a meaning only for save and compare; with none it stays empty and path is not
    // used.
    enum class Mode { none, save, compare } mode = Mode::none;
    std::string folder;

    std::string path (const char* name) const { return folder + "/" + name; }
};

bool writeFile (const std::string& path, const std::string& bytes)
{
    // Binary mode matters on Windows, where text mode would turn each byte 0x0A into two and spoil
    // the comparison between platforms.
    auto* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite (bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the condition so that the file is closed even after a short write.
    // Its result counts too, as buffered bytes may reach the disk only then.
    return std::fclose (file) == 0 && written;
}

// Replaces the contents of bytes once the file is open; when it cannot be opened, bytes stays as
// it was.
bool readFile (const std::string& path, std::string& bytes)
{
    auto* file = std::fopen (path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    char buffer[4096];
    // Ends when fread gives nothing more. A file of 10000 bytes arrives as 4096, 4096 and 1808.
    for (size_t count; (count = std::fread (buffer, 1, sizeof (buffer), file)) > 0;)
        bytes.append (buffer, count);
    std::fclose (file);
    return true;
}

// Each platform's preset folder prefix, the start of the preset path in the host state.
constexpr const char* kLinuxPresetPrefix = "~/.local/share/";
// Both prefixes exist in both builds, because the comparison of state chunks rewrites one into the
// other.
constexpr const char* kWindowsPresetPrefix = "C:/Program Files/Common Files/";
#if defined(_WIN32)
// The prefix that this build's module is expected to put into its own state.
constexpr const char* kPresetPrefix = kWindowsPresetPrefix;
#else
constexpr const char* kPresetPrefix = kLinuxPresetPrefix;
#endif

// Lowest byte first, whatever the machine's own order: 300 in four bytes is 2C 01 00 00. At most
// eight bytes can be asked for.
std::string littleEndian (uint64 value, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; ++i)
        text += (char) (value >> (8 * i));
    return text;
}

// The reverse of littleEndian for four bytes. The caller must make sure that offset + 3 lies
// inside the string.
uint32 readLittleEndian32 (const std::string& bytes, size_t offset)
{
    uint32 value = 0;
    // Starts at the highest byte and shifts it up: 2C 01 00 00 gives 300. The cast to uint8 keeps
    // bytes of 0x80 and above from being sign-extended into the higher bits.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | (uint8) bytes[offset + (size_t) i];
    return value;
}

// The framework's 60-byte trailer of the chunk with the bypass switch off.
std::string bypassOffTrailer()
{
    std::string tree ("JUCEPrivateData");
    // Zero bytes are added as single characters, because appending a literal stops at its first
    // zero.
    tree += '\0';
    tree += "\x01\x01";
    // Kept apart from the line above: in one literal the B would be read as a further hex digit of
    // the escape, giving 0x1B.
    tree += "Bypass";
    tree += '\0';
    tree += "\x01\x01\x03";
    tree += '\0';
    // The tree is 29 bytes long, so the whole is 8 + 29 + 8 + 15 = 60 bytes. The closing name has
    // no zero after it.
    return littleEndian (0, 8) + tree + littleEndian (tree.size(), 8) + "JUCEPrivateData";
}

// The processor's part of a chunk, with the other platform's preset prefix put in place of its own.
std::string withPresetPrefix (const std::string& block, const std::string& from, const std::string& to)
{
    // Eight bytes of header and the closing zero make nine; anything shorter has no text to
    // rewrite.
    if (block.size() < 9)
        return block;
    auto text = block.substr (8, block.size() - 9);
    const auto attribute = "presetPath=\"" + from;
    // The 12 skipped below is the length of presetPath=" with its quote, so only the prefix is
    // replaced. Searching for the attribute as well leaves the same folder name alone elsewhere in
    // the text.
    for (auto at = text.find (attribute); at != std::string::npos; at = text.find (attribute, at + 1))
        text.replace (at + 12, from.size(), to);
    // The length field must be computed again, as the prefixes differ in size: going from the 15
    // characters of the Linux one to the 30 of the Windows one turns a length of 300 into 315.
    return block.substr (0, 4) + littleEndian (text.size(), 4) + text + '\0';
}

// Takes the chunk apart from the back: the fixed trailer first, then the processor's block of
// magic, length, text and zero byte. In compare mode it also loads another state into the
// component, so the caller must have finished its other checks by then.
void checkStateChunk (Vst::IComponent& component, const std::string& chunk, const Reference& reference)
{
    const auto trailer = bypassOffTrailer();
    // The size is tested first because the subtraction would wrap on a shorter chunk.
    check (chunk.size() >= trailer.size() && chunk.compare (chunk.size() - trailer.size(), trailer.size(), trailer) == 0,
           "state chunk ends with the framework's 60-byte trailer, bypass off");
    if (chunk.size() < trailer.size())
        return;

    const auto block = chunk.substr (0, chunk.size() - trailer.size());
    check (block.size() > 9 && block.compare (0, 4, "VC2!") == 0, "processor block starts with the magic \"VC2!\"");
    if (block.size() > 9)
    {
        // The nine bytes not counted are the magic (4), the length field itself (4) and the
        // closing zero (1): a block of 309 bytes must state 300.
        check (readLittleEndian32 (block, 4) == block.size() - 9, "length field is the block size minus 9");
        check (block.back() == '\0', "processor block ends with a zero byte");
        const std::string start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Morwendal ";
        check (block.compare (8, start.size(), start) == 0, "block holds the declaration and the host-state element");
        check (block.find ('\n') == std::string::npos, "the element is on one line");
        const auto defaultPath = std::string ("presetPath=\"") + kPresetPrefix + "Morwendal/Tessarine v2/Presets/Factory/Default.mwx\"";
        check (block.find (defaultPath) != std::string::npos, "preset path is this platform's default preset: " + defaultPath);
    }

    if (reference.mode == Reference::Mode::save)
        check (writeFile (reference.path ("state-chunk.bin"), chunk), "reference state chunk saved");
    if (reference.mode == Reference::Mode::compare)
    {
        std::string other;
        check (readFile (reference.path ("state-chunk.bin"), other), "reference state chunk read");
        // The min keeps the subtraction from wrapping when the reference is missing or shorter
        // than a trailer; the block is then empty.
        const auto otherBlock = other.substr (0, other.size() - std::min (other.size(), trailer.size()));
        // The rewriting goes one way only, so the reference has to come from the Linux module and
        // the comparison has to run on Windows. The trailer is added back as it was stored.
        const auto expected = withPresetPrefix (otherBlock, kLinuxPresetPrefix, kWindowsPresetPrefix)
                            + other.substr (otherBlock.size());
        check (chunk == expected, "state chunk equals the other platform's but for the preset folder prefix ("
                                      + std::to_string (chunk.size()) + " and " + std::to_string (expected.size()) + " bytes)");

        // The other platform's chunk restores here, its preset path taken as it stands.
        MemoryStream restored;
        // Set directly rather than written, which leaves the position at the start, where setState
        // begins to read.
        restored.data = other;
        MemoryStream reported;
        // The order in the condition counts: the state must be restored before it is asked for
        // again. A second stream receives it, so nothing is mixed with the input.
        check (component.setState (&restored) == kResultOk && component.getState (&reported) == kResultOk,
               "the other platform's state chunk restores");
        check (reported.data == other, "after restoring it, the state chunk is the other platform's, preset path unchanged");
    }
}

// An impulse through the default settings, and the state the component then reports.
void checkProcessing (IPluginFactory& factory, const Reference& reference)
{
    PClassInfo componentClass {};
    factory.getClassInfo (0, &componentClass);
    Vst::IComponent* component = nullptr;
    factory.createInstance (componentClass.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));
    check (component != nullptr && component->initialize (nullptr) == kResultOk, "component for processing initialises");
    if (component == nullptr)
        return;
    auto* processor = queryFrom<Vst::IAudioProcessor> (component, Vst::IAudioProcessor_iid);
    check (processor != nullptr, "component offers IAudioProcessor");
    if (processor == nullptr)
    {
        // The component may already be initialised here, so it is terminated before its last
        // reference is dropped.
        component->terminate();
        component->release();
        return;
    }

    // Together with the block count this gives 49152 samples per channel, 1.024 seconds at 48 kHz.
    // Changing either value alters the saved response, so older references no longer compare.
    constexpr int32 blockSize = 512;
    constexpr int32 blockCount = 96; // one second, past the longest line and a few trips round it
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
    check (processor->canProcessSampleSize (Vst::kSample32) == kResultTrue, "32-bit float processing");
    // VST3 expects this order: set up and activate the buses while the component is inactive, then
    // activate it, then start processing. The end of the function goes back in reverse.
    check (processor->setupProcessing (setup) == kResultOk, "setupProcessing at 48 kHz, 512 samples");
    check (component->activateBus (Vst::kAudio, Vst::kInput, 0, true) == kResultOk
               && component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) == kResultOk,
           "stereo buses activate");
    check (component->setActive (true) == kResultOk, "component activates");
    processor->setProcessing (true);

    // Left gets a unit impulse, right half of one, so the channels can be told apart.
    std::vector<float> inputs[2], outputs[2];
    // Holds 512 samples of left, then 512 of right, block after block: 98304 floats in all. The
    // reference file has the same layout.
    std::vector<float> response;
    bool processed = true;
    for (int32 blockIndex = 0; blockIndex < blockCount; ++blockIndex)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            // Refilled for each block: the inputs so that the impulse sounds only once, the
            // outputs so that a block the module leaves unwritten counts as silence instead of
            // repeating the last one.
            inputs[channel].assign ((size_t) blockSize, 0.0f);
            outputs[channel].assign ((size_t) blockSize, 0.0f);
        }
        if (blockIndex == 0)
        {
            inputs[0][0] = 1.0f;
            inputs[1][0] = 0.5f;
        }
        // Taken after the buffers are filled, since assign may move a vector's storage.
        float* inputChannels[2] = { inputs[0].data(), inputs[1].data() };
        float* outputChannels[2] = { outputs[0].data(), outputs[1].data() };
        Vst::AudioBusBuffers inputBus, outputBus;
        inputBus.numChannels = outputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputChannels;
        outputBus.channelBuffers32 = outputChannels;

        // The constructor leaves parameter changes, events and the process context null, and none
        // are set below, so what is heard is the default settings.
        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        // The call stands on the left of the && so that later blocks are still processed after one
        // has failed.
        processed = processor->process (data) == kResultOk && processed;
        for (int channel = 0; channel < 2; ++channel)
            response.insert (response.end(), outputs[channel].begin(), outputs[channel].end());
    }
    check (processed, "every block processes");

    double energy = 0.0;
    float peak = 0.0f;
    bool finite = true;
    for (auto sample : response)
    {
        // Needs a check of its own: std::max keeps the old peak when compared with a NaN, so the
        // peak alone would not reveal one.
        finite = finite && std::isfinite (sample);
        energy += (double) sample * sample;
        peak = std::max (peak, std::abs (sample));
    }
    check (finite, "the impulse response is finite");
    check (energy > 0.0 && peak <= 4.0f, "the impulse response is audible and bounded");

    const std::string responseBytes (reinterpret_cast<const char*> (response.data()), response.size() * sizeof (float));
    if (reference.mode == Reference::Mode::save)
        check (writeFile (reference.path ("impulse-response.f32"), responseBytes), "reference impulse response saved");
    if (reference.mode == Reference::Mode::compare)
    {
        std::string other;
        check (readFile (reference.path ("impulse-response.f32"), other) && other.size() == responseBytes.size(),
               "reference impulse response read, " + std::to_string (response.size()) + " samples");
        // Samples are compared only when the sizes agree; otherwise the copy below would not fit
        // its vector.
        if (other.size() == responseBytes.size())
        {
            std::vector<float> otherResponse (response.size());
            std::memcpy (otherResponse.data(), other.data(), other.size());
            // The two compilers' maths libraries may differ in the last bit of a result.
            float difference = 0.0f;
            for (size_t i = 0; i < response.size(); ++i)
                difference = std::max (difference, std::abs (response[i] - otherResponse[i]));
            char figures[64];
            std::snprintf (figures, sizeof (figures), "largest difference %.3g, peak %.3g", (double) difference, (double) peak);
            // The tolerance follows the level: with a peak of 0.5 the samples may differ by
            // 0.00005, 80 dB below that peak.
            check (difference <= 1.0e-4f * peak, std::string ("impulse response matches the other platform's (") + figures + ")");
        }
    }

    processor->setProcessing (false);
    component->setActive (false);

    MemoryStream state;
    // Asked for after processing has stopped. No parameter was changed on the way, so the chunk
    // must still describe the defaults that checkStateChunk expects.
    check (component->getState (&state) == kResultOk, "component reports its state");
    checkStateChunk (*component, state.data, reference);

    processor->release();
    component->terminate();
    component->release();
}
} // namespace

// The exit status is 2 for wrong arguments, 1 when the module does not open or a check fails, and
// 0 when the checks pass.
int main (int argc, char** argv)
{
    Reference reference;
    if (argc == 4 && (std::strcmp (argv[2], "--save-reference") == 0 || std::strcmp (argv[2], "--compare-reference") == 0))
    {
        // The first letter after the two dashes tells the options apart, which is enough only
        // because the condition above has let just these two through.
        reference.mode = argv[2][2] == 's' ? Reference::Mode::save : Reference::Mode::compare;
        reference.folder = argv[3];
    }
    else if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <module file> [--save-reference <folder> | --compare-reference <folder>]\n", argv[0]);
        return 2;
    }

#if defined(_WIN32)
    HMODULE module = LoadLibraryA (argv[1]);
    auto symbol = [module] (const char* name) { return reinterpret_cast<void*> (GetProcAddress (module, name)); };
#else
    // RTLD_NOW resolves the module's functions at once, so a missing one fails here and not in the
    // middle of a check. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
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
    // The entry function must run before the factory is asked for. On Windows it takes no
    // argument, on Linux it is given the handle of the library.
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
    auto* factory = getFactory != nullptr ? getFactory() : nullptr;
    check (factory != nullptr, "GetPluginFactory gives a factory");
    if (factory != nullptr)
    {
        checkFactory (*factory);
        checkInstance (*factory);
        checkProcessing (*factory, reference);
        // The factory's code lives in the module, so its reference has to go before the module's
        // exit function is called.
        factory->release();
    }

#if defined(_WIN32)
    check (exitDll != nullptr && exitDll(), "module exit succeeds");
#else
    check (moduleExit != nullptr && moduleExit(), "module exit succeeds");
#endif

    return tessarine::probe::report.finish();
}
