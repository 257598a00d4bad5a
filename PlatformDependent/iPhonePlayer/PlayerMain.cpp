// The entry point of the Fennoway player: registers the ahead-of-time compiled script modules
// with the plug-in layer's entry points, and runs the application with its delegate.
#include <malloc.h>

#include <string>
#include <vector>

#include "Platform/PluginKit/PluginLayer.h"
#include "PlatformDependent/iPhonePlayer/PlayerApplication.h"
#include "PlatformDependent/iPhonePlayer/PluginLayerConnection.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Mono/ManagedModules.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// What the plug-in layer was asked for goes to the console, since nothing shows on this host.
void PrintPluginNote(const std::string& note)
{
    PrintConsole("%s\n", note.c_str());
}

// Blocks of 128 KiB and more (texture and mesh uploads, the rasteriser's shader builds) get
// mappings of their own, so their memory goes back to the system when they are freed. The C
// library's default threshold adapts upward after the first such block is freed, and later ones
// then grow the heap for good: a long session's resident memory would creep up a megabyte at a
// time.
void KeepLargeBlocksOutOfTheHeap()
{
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}
} // namespace

int main(int argc, char** argv)
{
    KeepLargeBlocksOutOfTheHeap();
    RunStaticRegistrations();
    const std::vector<PInvokeSymbol> pluginSymbols = ConnectPluginLayer();
    PluginKit::GetPluginLayer().SetNoteSink(&PrintPluginNote);
    RegisterManagedModules(pluginSymbols);
    PrintConsole("-> registered mono modules\n");

    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error))
    {
        PrintConsole("%s\n", error.c_str());
        return 2;
    }
    return RunPlayerApplication(options);
}
