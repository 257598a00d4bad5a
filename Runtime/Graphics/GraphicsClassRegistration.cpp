// The texture and font classes, entered after the engine core's.
#include "Runtime/Graphics/GraphicsClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

// Registers the callbacks of the texture classes and the font, then points the level-load hook at
// Texture2D::UploadQueuedTextures, so that loading code can call it through the hook. Texture2D is
// entered before Cubemap, which derives from it.
void RegisterGraphicsClasses()
{
    RegisterClassCallbacksOf<Texture>();
    RegisterClassCallbacksOf<Texture2D>();
    RegisterClassCallbacksOf<Cubemap>();
    RegisterClassCallbacksOf<Texture3D>();
    RegisterClassCallbacksOf<Font>();
    GetLevelLoadHooks().uploadQueuedTextures = &Texture2D::UploadQueuedTextures;
}
