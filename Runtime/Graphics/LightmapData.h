// One lightmap slot of a level: the lightmap texture and the indirect lightmap texture that
// renderers with this lightmap index use.
#pragma once

#include "Runtime/Graphics/UnbuiltClass.h"

struct LightmapData
{
    Texture2DReference m_Lightmap;
    Texture2DReference m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};
