// The device capabilities as the texture tests read and change them.
#include "Runtime/Graphics/Tests/TextureTestCaps.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Lets tests change the global graphics capabilities and put them back. One static slot holds the
// copy, so each save needs its Restore before the next save replaces it.
GraphicsCaps& SavedCaps()
{
    static GraphicsCaps saved;
    return saved;
}
} // namespace

namespace TextureTestCaps
{
void SaveAndInitFromContext()
{
    // The copy comes first because InitGLESCaps writes into the live capabilities.
    SavedCaps() = GetGraphicsCaps();
    InitGLESCaps(GetGraphicsCaps());
}

void Restore()
{
    GetGraphicsCaps() = SavedCaps();
}

void SetFormatSupported(int format, bool supported)
{
    // The format is used directly as an array index and must lie within the table.
    GetGraphicsCaps().supportsTextureFormat[format] = supported;
}

void SetMaxTextureSize(int size)
{
    GetGraphicsCaps().maxTextureSize = size;
}

bool HasAnisoFilter()
{
    return GetGraphicsCaps().hasAnisoFilter;
}

int MaxAnisotropy()
{
    return GetGraphicsCaps().maxAnisotropy;
}
} // namespace TextureTestCaps
