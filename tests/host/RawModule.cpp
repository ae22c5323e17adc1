/*
 * Loads a shared library with dlopen and brackets its use with ModuleEntry and ModuleExit. The
 * handle and the result of the entry call decide what the factory lookup and the destructor may
 * do. The check for a loaded file uses neither: it searches the objects mapped into the process.
 */
#include "tests/host/RawModule.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace tessarine::host
{
namespace
{
template <typename Function>
Function* symbol (void* handle, const char* name)
{
    // A null handle must not reach dlsym: glibc takes it as RTLD_DEFAULT and searches the whole
    // process.
    return handle != nullptr ? reinterpret_cast<Function*> (dlsym (handle, name)) : nullptr;
}
} // namespace

RawModule::RawModule (const juce::File& file)
    : handle (dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL))
{
    if (auto* moduleEntry = symbol<bool (void*)> (handle, "ModuleEntry"))
        entered = moduleEntry (handle);
}

RawModule::~RawModule()
{
    // Exit answers only a successful entry, and comes before dlclose because its code lives in the
    // module.
    if (entered)
        if (auto* moduleExit = symbol<bool()> (handle, "ModuleExit"))
            moduleExit();
    if (handle != nullptr)
        dlclose (handle);
}

bool RawModule::isOpen() const
{
    return handle != nullptr && entered;
}

Steinberg::IPluginFactory* RawModule::getFactory() const
{
    auto* getPluginFactory = isOpen() ? symbol<Steinberg::IPluginFactory* PLUGIN_API()> (handle, "GetPluginFactory") : nullptr;
    return getPluginFactory != nullptr ? getPluginFactory() : nullptr;
}

bool RawModule::isLoaded (const juce::File& file)
{
    char wanted[PATH_MAX];
    if (realpath (file.getFullPathName().toRawUTF8(), wanted) == nullptr)
        return false;

    struct Search
    {
        const char* path;
        bool found;
    } search { wanted, false };

    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void* data) {
            auto& s = *static_cast<Search*> (data);
            char loaded[PATH_MAX];
            // Both paths go through realpath, so a symlink still matches; names that resolve to no
            // file are skipped.
            if (info->dlpi_name != nullptr && realpath (info->dlpi_name, loaded) != nullptr && std::strcmp (loaded, s.path) == 0)
                s.found = true;
            return 0;
        },
        &search);
    return search.found;
}
} // namespace tessarine::host
