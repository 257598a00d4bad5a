// What fonts ask of the libraries above them: the materials, the text meshes and the GUI's
// text layout cache. Each fills its entry in its class registration (the layout cache when it
// first holds a layout); without them a grid font has no texture to measure by, text meshes
// keep their layout and no layout is dropped.
#pragma once

#include <cstdint>

#include "Runtime/Utilities/HookTable.h"

class Object;
class Texture;

struct FontHooks : HookTable
{
    FontHooks() : HookTable("FontHooks") {}

    // The "_MainTex" texture of a material; null when the material cannot be loaded or has none.
    Hook<Texture*(int32_t materialInstanceID)> materialMainTexture{*this, "materialMainTexture"};
    // Rebuilds one text mesh (class TextMesh).
    Hook<void(Object& textMesh)> rebuildTextMesh{*this, "rebuildTextMesh"};
    // Drops every cached text layout. Optional: the layout cache fills it when it makes its
    // first layout; until then there is nothing to drop.
    Hook<void()> flushTextLayouts{*this, "flushTextLayouts", HookNeed::kOptional};
};

// The process-wide hooks.
inline FontHooks& GetFontHooks()
{
    static FontHooks hooks;
    return hooks;
}
