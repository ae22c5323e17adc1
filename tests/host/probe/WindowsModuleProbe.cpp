// Reads back, with the Windows API, what the Windows module carries beside its VST3 classes:
// the version resource, the manifest, its export table, and that every DLL it
// imports is one of the system's own (the compiler's runtime is linked in).
//
// usage: tessarine_windows_module_probe <module file>

#include "tests/host/probe/ProbeReport.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using tessarine::probe::check;

// Pads to eight digits, so 0x00020001 prints as 00020001 and the 16-bit halves of a version stay
// readable in a failure message.
std::string hex (DWORD value)
{
    char text[16];
    std::snprintf (text, sizeof (text), "%08lX", (unsigned long) value);
    return text;
}

// Works on the file by its path, not on a loaded module, so these checks run even when the module
// cannot be loaded. The pointers that VerQueryValueA hands out point into the info buffer, so they
// must not outlive it.
void checkVersionResource (const char* path)
{
    DWORD handle = 0;
    const auto size = GetFileVersionInfoSizeA (path, &handle);
    check (size > 0, "the module has a version resource");
    if (size == 0)
        return;
    std::vector<char> info (size);
    check (GetFileVersionInfoA (path, 0, size, info.data()) != 0, "GetFileVersionInfo reads it");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    check (VerQueryValueA (info.data(), "\\", reinterpret_cast<void**> (&fixed), &length) != 0
               && fixed != nullptr && length >= sizeof (VS_FIXEDFILEINFO),
           "the fixed part is there");
    if (fixed != nullptr)
    {
        check (fixed->dwSignature == 0xFEEF04BD, "fixed part signature");
        // Each DWORD packs two version numbers, the high 16 bits first: 0x00020001 is 2.1 and
        // 0x00010000 is 1.0, together 2.1.1.0.
        check (fixed->dwFileVersionMS == 0x00020001 && fixed->dwFileVersionLS == 0x00010000,
               "file version 2.1.1.0 (got " + hex (fixed->dwFileVersionMS) + " " + hex (fixed->dwFileVersionLS) + ")");
        // These fields are expected to stay zero, the file type included. Each has its own check,
        // so a failure names the field that was set.
        const struct { const char* name; DWORD value; } zeroFields[] = {
            { "product version, high", fixed->dwProductVersionMS }, { "product version, low", fixed->dwProductVersionLS },
            { "flags mask", fixed->dwFileFlagsMask }, { "flags", fixed->dwFileFlags },
            { "operating system", fixed->dwFileOS }, { "file type", fixed->dwFileType },
            { "file subtype", fixed->dwFileSubtype }, { "date, high", fixed->dwFileDateMS },
            { "date, low", fixed->dwFileDateLS },
        };
        for (const auto& field : zeroFields)
            check (field.value == 0, std::string ("fixed ") + field.name + " is 0 (got " + hex (field.value) + ")");
    }

    DWORD* translation = nullptr;
    // The value is an array of DWORDs, one per translation, so a length of exactly one DWORD
    // proves there is no second. The language sits in the low word and the code page in the high
    // one: 0x0409 and 1252 (0x04E4) make 0x04E40409.
    check (VerQueryValueA (info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translation), &length) != 0
               && length == sizeof (DWORD) && translation != nullptr && *translation == MAKELONG (0x0409, 1252),
           "one translation: language 0409, code page 1252");

    const struct { const char* key; const char* value; } strings[] = {
        { "CompanyName", "Morwendal" },
        { "FileDescription", "MorwendalTessarine2" },
        { "FileVersion", "2.1.1" },
        { "ProductName", "MorwendalTessarine2" },
        { "ProductVersion", "2.1.1" },
    };
    for (const auto& entry : strings)
    {
        char* text = nullptr;
        // The block name is the same translation written as hex text, language first: 0409, then
        // 04E4 for 1252. A change of language or code page has to be made here and in the check
        // above.
        const auto query = std::string ("\\StringFileInfo\\040904E4\\") + entry.key;
        const bool found = VerQueryValueA (info.data(), query.c_str(), reinterpret_cast<void**> (&text), &length) != 0 && text != nullptr;
        const std::string actual = found ? text : "(missing)";
        check (actual == entry.value, std::string (entry.key) + " is \"" + entry.value + "\" (got \"" + actual + "\")");
    }
}

// Needs the module loaded, since the resource is read from its mapped image.
void checkManifest (HMODULE module)
{
    // Type 24 is RT_MANIFEST, and 2 is the ID a DLL's manifest customarily has; an executable's
    // has 1.
    const auto resource = FindResourceA (module, MAKEINTRESOURCEA (2), MAKEINTRESOURCEA (24));
    check (resource != nullptr, "manifest resource 2 is there");
    if (resource == nullptr)
        return;
    const auto* data = static_cast<const char*> (LockResource (LoadResource (module, resource)));
    // Resource data has no terminating null, so the length must come from SizeofResource.
    const std::string manifest (data, SizeofResource (module, resource));
    const char* const parts[] = {
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\">",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
    };
    // A plain text search, not an XML parse: other spacing or another attribute order in the
    // manifest fails it too.
    for (const auto* part : parts)
        check (manifest.find (part) != std::string::npos, std::string ("manifest holds ") + part);
}

// A module handle is the address the loader mapped the image at, and e_lfanew is the offset from
// there to the NT headers. The callers add relative virtual addresses to the same base, which
// holds only for an image mapped by the loader, not for a file's raw bytes.
const IMAGE_NT_HEADERS* headersOf (HMODULE module)
{
    const auto* base = reinterpret_cast<const BYTE*> (module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    return reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
}

void checkExportTable (HMODULE module)
{
    const auto* base = reinterpret_cast<const BYTE*> (module);
    const auto& entry = headersOf (module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    check (entry.Size > 0, "the module has an export table");
    if (entry.Size == 0)
        return;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*> (base + entry.VirtualAddress);
    // This name is stored inside the image, so renaming the file does not change it.
    const std::string name = reinterpret_cast<const char*> (base + exports->Name);
    check (name == "MorwendalTessarine2.dll", "the export table names the module MorwendalTessarine2.dll (got " + name + ")");

    // Only the VST3 entry points leave the module (the table is sorted by name).
    const auto* names = reinterpret_cast<const DWORD*> (base + exports->AddressOfNames);
    // Joined with single spaces, so that one comparison covers spelling, order and number: an
    // additional named export fails it as surely as a missing one.
    std::string exported;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        exported += (i > 0 ? " " : "") + std::string (reinterpret_cast<const char*> (base + names[i]));
    check (exported == "ExitDll GetPluginFactory InitDll", "exports are ExitDll GetPluginFactory InitDll (got " + exported + ")");
}

// Relies on the loader having already brought in the load-time imports, so GetModuleHandleA can
// look each one up without loading anything.
void checkImportsAreSystemDlls (HMODULE module)
{
    char systemFolder[MAX_PATH] {};
    GetSystemDirectoryA (systemFolder, MAX_PATH);
    const auto* base = reinterpret_cast<const BYTE*> (module);
    const auto& entry = headersOf (module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int count = 0;
    // The descriptor array has no count; an entry whose Name is 0 ends it. Size is tested first,
    // so nothing is read when there is no import directory.
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (base + entry.VirtualAddress);
         entry.Size > 0 && import->Name != 0; ++import, ++count)
    {
        const auto* name = reinterpret_cast<const char*> (base + import->Name);
        char path[MAX_PATH] {};
        const auto loaded = GetModuleHandleA (name);
        if (loaded != nullptr)
            GetModuleFileNameA (loaded, path, MAX_PATH);
        // Compares without regard to case, as Windows may spell the same folder System32 or
        // system32. An import that is not loaded fails on the first condition and shows an empty
        // path.
        check (loaded != nullptr && _strnicmp (path, systemFolder, std::strlen (systemFolder)) == 0,
               std::string ("imported ") + name + " is a system DLL (" + path + ")");
    }
    // Without this, a module with no import entries would pass, as the loop would check nothing.
    check (count > 0, "the module imports from system DLLs only, " + std::to_string (count) + " of them");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <module file>\n", argv[0]);
        return 2;
    }

    checkVersionResource (argv[1]);

    const auto module = LoadLibraryA (argv[1]);
    check (module != nullptr, std::string ("module loads: ") + argv[1]);
    if (module != nullptr)
    {
        // These three read straight from the mapped image, so they have to finish before
        // FreeLibrary.
        checkManifest (module);
        checkExportTable (module);
        checkImportsAreSystemDlls (module);
        FreeLibrary (module);
    }

    return tessarine::probe::report.finish();
}
