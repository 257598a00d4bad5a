// Start-up defaults of the graphics capabilities.
#include "Runtime/GfxDevice/GraphicsCaps.h"

GraphicsCaps::GraphicsCaps()
{
    // Formats up to DXT5 start supported; the context's extensions decide the rest.
    for (int format = 0; format < kTexFormatCount; ++format)
        supportsTextureFormat[format] = format <= kTexFormatDXT5;
    supportsRenderTextureFormat[0] = true;
    supportsRenderTextureFormat[1] = true;
    supportsRenderTextureFormat[2] = false;
    supportsRenderTextureFormat[3] = false;
}
