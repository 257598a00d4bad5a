// The capability reads of the texture upload.
#include "Runtime/GfxDevice/opengles/TextureCapsGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

bool IsTextureFormatSupportedGLES(int format)
{
    return format > 0 && format < kTexFormatCount && GetGraphicsCaps().supportsTextureFormat[format];
}

int GetMaxTextureSizeGLES()
{
    return GetGraphicsCaps().maxTextureSize;
}
