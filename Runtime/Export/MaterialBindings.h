// The pass that a script set last with Material.SetPass: renderers and meshes drawn by scripts
// draw with its shader and vertex channels, and refuse while no pass was set.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"

class Shader;
class VertexChannelBindings;

struct ScriptPassState
{
    PPtr<Shader> shader;
    // Null when the last set-up failed.
    const VertexChannelBindings* channels = nullptr;
};

ScriptPassState& GetScriptPassState();
