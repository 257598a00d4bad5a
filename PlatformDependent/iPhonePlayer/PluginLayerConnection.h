// The plug-in layer joined to the scripts: its C entry points for their P/Invoke to "__Internal".
#pragma once

#include <vector>

#include "Runtime/Mono/ManagedModules.h"

// Sends the plug-in layer's messages to scripts through the queue the player loop delivers,
// and gives its entry points as the symbols the script runtime registers.
std::vector<PInvokeSymbol> ConnectPluginLayer();
