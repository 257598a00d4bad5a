// The plug-in layer joined to the scripts.
#include "PlatformDependent/iPhonePlayer/PluginLayerConnection.h"

#include "Platform/PluginKit/PluginEntryPoints.h"
#include "Platform/PluginKit/PluginLayer.h"
#include "PlatformDependent/iPhonePlayer/ScriptMessageQueue.h"

// Routes the plug-in layer's messages into the script message queue, then copies its entry-point
// table, in order, into name and function pairs for the script runtime.
std::vector<PInvokeSymbol> ConnectPluginLayer()
{
    PluginKit::GetPluginLayer().SetMessageSink(&QueueScriptMessage);
    std::vector<PInvokeSymbol> symbols;
    for (const PluginKit::EntryPoint& entry : PluginKit::GetEntryPoints())
        symbols.push_back({entry.name, entry.function});
    return symbols;
}
