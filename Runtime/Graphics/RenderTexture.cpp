// Render textures: creation of the device surfaces with the size and format checks, the one
// active render target, the global switch and the list of all render textures it releases.
#include "Runtime/Graphics/RenderTexture.h"

#include "Platform/Host/HostSurface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"
#include "Runtime/Graphics/RenderTextureHooks.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// Each texture owns up to two device surfaces, colour and depth, which Create builds from the size
// and format fields and Release gives back. SetActive creates missing surfaces on demand, hands
// both to the device and records the texture in the module state shared by all textures. That
// state also holds the switch behind IsEnabled and the list that ReleaseAll walks. Most setters
// refuse a change while surfaces exist, so a caller releases first, changes the fields and then
// creates again.
struct RenderTextureModule
{
    // Not owned. Null stands for the screen, and Release clears it when the texture it points to
    // gives up its surfaces.
    RenderTexture* active = nullptr;
    bool enabled = true;
    // The nodes are members of the textures themselves, so a texture must leave the list before
    // its memory goes.
    ListHead<RenderTexture> textures;
};

RenderTextureModule& Module()
{
    // Built on first use, so a texture constructed during static initialisation still finds a
    // ready list.
    static RenderTextureModule module;
    return module;
}

bool IsPowerOfTwoSize(int value)
{
    // Clearing the lowest set bit leaves nothing for a power of two: 256 & 255 is 0, but 6 & 5 is
    // 4. Zero passes too, so callers need their own test for positive sizes.
    return (value & (value - 1)) == 0;
}

// The nearer of the two powers of two around value; the larger one on a tie. Sizes come from
// files and scripts: above the largest power of two an int holds, the answer is that power.
int NearestPowerOfTwo(int value)
{
    constexpr int kLargestPowerOfTwo = 1 << 30;
    if (IsPowerOfTwoSize(value))
        return value;
    // Without this exit the doubling below would overflow an int.
    if (value > kLargestPowerOfTwo)
        return kLargestPowerOfTwo;
    int lower = 1;
    // Stops at the largest power below value. For 100 that is 64, and 128 is nearer (28 against
    // 36); 90 gives 64; 96 is 32 from both and takes 128.
    while (lower * 2 < value)
        lower *= 2;
    const int upper = lower * 2;
    return value - lower < upper - value ? lower : upper;
}

// A depth-only format that this device keeps as a native depth texture.
bool IsNativeDepthOnlyFormat(int format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Each of the two formats depends on its own capability. When it is missing, Create treats the
    // texture like any other and leaves the main texture ID with the colour surface.
    return (format == 1 && caps.hasNativeDepthTexture) || (format == 3 && caps.hasNativeShadowMap);
}

// Fills x, y, width and height in the order SetViewport takes them.
void GetScreenViewport(int viewport[4])
{
    if (const RenderTextureHooks& hooks = GetRenderTextureHooks(); hooks.screenViewport != nullptr)
    {
        hooks.screenViewport(viewport);
        return;
    }
    HostSurface& surface = GetGfxDevice().GetSurface();
    viewport[0] = 0;
    viewport[1] = 0;
    viewport[2] = surface.GetWidth();
    viewport[3] = surface.GetHeight();
}
} // namespace

RenderTexture::RenderTexture(BaseAllocator* allocator, ObjectCreationMode mode) : Texture(allocator, mode)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // Reserved up front, although only textures that keep depth in a second texture beside the
    // colour use it. Without a device it stays 0.
    if (IsGfxDevice())
        m_SecondaryTexID = static_cast<unsigned>(GetGfxDevice().CreateTextureID());
    // Textures read on the loading thread join the list when they are awoken on the main thread.
    if (mode != kCreateObjectFromNonMainThread)
        JoinTextureList();
}

RenderTexture::~RenderTexture()
{
    // Release comes first so that the active pointer cannot outlive the object; leaving the list
    // then keeps ReleaseAll from reaching it.
    Release();
    m_TextureListNode.RemoveFromList();
}

void RenderTexture::JoinTextureList()
{
    Module().textures.PushBack(m_TextureListNode);
}

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", 0);
    transfer.Transfer(m_Height, "m_Height", 0);
    transfer.Transfer(m_DepthFormat, "m_DepthFormat", 0);
    transfer.Transfer(m_ColorFormat, "m_ColorFormat", 0);
    transfer.Transfer(m_IsPowerOfTwo, "m_IsPowerOfTwo", 16);
    transfer.Transfer(m_IsCubemap, "m_IsCubemap", 0);
    transfer.Transfer(m_MipMap, "m_MipMap", 0);
    // The three flags before this need not end on an alignment boundary, so the stream is aligned
    // before the settings follow.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings", 0);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

void RenderTexture::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // Stored sizes can be zero or negative. They are raised to 1 before the rounding, which
    // expects positive values.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    if (m_IsPowerOfTwo)
    {
        m_Width = NearestPowerOfTwo(m_Width);
        m_Height = NearestPowerOfTwo(m_Height);
    }
    const bool depthOnly = IsDepthOnlyRenderTextureFormat(m_ColorFormat);
    if (depthOnly)
        m_MipMap = false;
    // Done after the rounding, so both sides end up equal, as CheckCreateSize demands of cube
    // maps.
    if (m_IsCubemap)
        m_Height = m_Width;
    // Repeat is replaced only on textures without the power-of-two flag, while depth-only formats
    // lose whatever wrap mode was stored.
    if ((!m_IsPowerOfTwo && m_TextureSettings.m_WrapMode == kTexWrapRepeat) || depthOnly)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if ((mode & kAwakeLoadedFromDisk) != 0)
        JoinTextureList();
    // Needs the final size, so it follows all the corrections above.
    UpdateTexelSize();
}

int RenderTexture::GetDimension() const
{
    return m_IsCubemap ? kTexDimCube : kTexDim2D;
}

void RenderTexture::ApplySettings()
{
    // The stored setting itself is overwritten, so anisotropy stays 0 even if the texture later
    // goes back to a single colour texture.
    if (IsDepthOnlyRenderTextureFormat(m_ColorFormat) || m_UsesSecondaryTexture)
        m_TextureSettings.m_Aniso = 0;
    TextureSettings::Apply(m_TextureSettings, GetMainTextureID(), GetDimension(), HasMipMap());
    if (m_UsesSecondaryTexture)
        TextureSettings::Apply(m_TextureSettings, m_SecondaryTexID, GetDimension(), HasMipMap());
    NotifyMipBiasChanged();
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(Vector2f(1.0f, 1.0f));
    NotifyUVScaleChanged();
    // A zero size, which the setters let through, would divide by zero; the previous texel size
    // then stays. For 256 x 128 the result is 1/256 and 1/128.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

// ---------------------------------------------------------------------------------------------
// The global switch

bool RenderTexture::IsEnabled()
{
    return GetGraphicsCaps().hasRenderToTexture && Module().enabled;
}

void RenderTexture::SetEnabled(bool enabled)
{
    // Turning the switch back on restores no surfaces; they return with the next Create or
    // SetActive of each texture.
    if (!enabled)
        ReleaseAll();
    Module().enabled = enabled;
}

void RenderTexture::ReleaseAll()
{
    // The screen becomes the target first, otherwise the active texture's Release would log an
    // error. Release leaves the list nodes in place, so the loop can walk on and the textures stay
    // known for the next call.
    SetActive(nullptr);
    for (ListNode<RenderTexture>& node : Module().textures)
        node.GetData()->Release();
}

// ---------------------------------------------------------------------------------------------
// Surfaces

void RenderTexture::DestroySurfaces()
{
    if (IsGfxDevice())
    {
        GetGfxDevice().DestroyRenderTexture(m_ColorSurface, m_ColorBytes);
        GetGfxDevice().DestroyRenderTexture(m_DepthSurface, m_DepthBytes);
    }
    m_ColorBytes = 0;
    m_DepthBytes = 0;
    // Keeps ApplySettings away from the secondary texture until Create assigns it again.
    m_UsesSecondaryTexture = false;
}

// Refuses sizes the device cannot take; power-of-two textures above the device's limit are halved.
bool RenderTexture::CheckCreateSize()
{
    // The setters store any size, so the rule kept by PostLoadAwake is tested again here. Zero
    // gets past this test and is caught by the next one.
    if (m_IsPowerOfTwo && (!IsPowerOfTwoSize(m_Width) || !IsPowerOfTwoSize(m_Height)))
    {
        ErrorString("RenderTexture.Create failed: width or height is not a power of two");
        return false;
    }
    if (m_Width <= 0 || m_Height <= 0)
    {
        ErrorString("RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    if (m_IsCubemap && (!m_IsPowerOfTwo || m_Width != m_Height))
    {
        ErrorString("RenderTexture.Create failed: cube maps must be power of two and width must match height");
        return false;
    }

    const int maxSize = GetGraphicsCaps().maxRenderBufferSize;
    // Sizes without the power-of-two flag are refused, not reduced.
    if (!m_IsPowerOfTwo)
    {
        if (m_Width > maxSize || m_Height > maxSize)
        {
            ErrorString("RenderTexture.Create failed: width and height must be smaller than max Render Texture Size");
            return false;
        }
        return true;
    }
    // The halving below never goes under 4, so with a smaller limit its loop would not end.
    if (maxSize < 4)
    {
        ErrorString("RenderTexture.Create failed: maxRenderTextureSize is too small");
        return false;
    }
    // Both sides shrink together: 4096 x 1024 under a limit of 2048 becomes 2048 x 512. The floor
    // can also raise a side, as 8192 x 2 under 4096 becomes 4096 x 4. The new size replaces the
    // requested one in the fields.
    while (m_Width > maxSize || m_Height > maxSize)
    {
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    return true;
}

bool RenderTexture::Create()
{
    if (!IsEnabled() || !IsGfxDevice())
        return false;
    // Surfaces of an earlier Create go before the size check, because the code below overwrites
    // their pointers and byte counts.
    DestroySurfaces();
    if (!CheckCreateSize())
        return false;

    const GraphicsCaps& caps = GetGraphicsCaps();
    // The main texture ID is what shaders sample by default, so it goes to colour unless the
    // format is native depth-only.
    unsigned colorTexID = GetMainTextureID();
    unsigned depthTexID = 0;
    if (IsNativeDepthOnlyFormat(m_ColorFormat))
    {
        // The depth surface takes over the main ID, and 0 tells the colour call that it has no
        // texture of its own.
        depthTexID = colorTexID;
        colorTexID = 0;
    }
    else if (!m_IsCubemap && m_DepthFormat != kRenderTextureDepthNone && caps.hasNativeDepthTextureWithColor &&
             !caps.vetoDepthTextureWithColor)
    {
        depthTexID = m_SecondaryTexID;
        // Must be set before ApplySettings runs, or the secondary texture would miss its filter
        // and wrap settings.
        m_UsesSecondaryTexture = true;
    }

    GfxDevice& device = GetGfxDevice();
    m_ColorSurface = device.CreateRenderTextureColor(colorTexID, m_Width, m_Height, m_IsPowerOfTwo, m_IsCubemap,
                                                     m_MipMap, m_ColorFormat, m_ColorBytes);
    m_DepthSurface =
        device.CreateRenderTextureDepth(depthTexID, m_Width, m_Height, m_DepthFormat, m_IsPowerOfTwo, m_DepthBytes);
    // One surface is enough, matching IsCreated; only the loss of both counts as failure.
    if (m_ColorSurface == nullptr && m_DepthSurface == nullptr)
    {
        m_UsesSecondaryTexture = false;
        ErrorString("RenderTexture.Create failed");
        return false;
    }
    ApplySettings();
    // CheckCreateSize may have halved the size since the texel size was last computed.
    UpdateTexelSize();
    return true;
}

void RenderTexture::Release()
{
    RenderTextureModule& module = Module();
    // Callers are expected to switch targets before releasing; the record is cleared anyway so
    // that GetActive does not return a texture without surfaces.
    if (module.active == this)
    {
        ErrorString("Releasing render texture that is set to be RenderTexture.active!");
        module.active = nullptr;
    }
    DestroySurfaces();
}

// ---------------------------------------------------------------------------------------------
// The active target

bool RenderTexture::SetActive(RenderTexture* texture, int face, int flags)
{
    if (!IsGfxDevice())
        return false;
    // While the switch is off, every request ends at the screen.
    if (!IsEnabled())
        texture = nullptr;
    if (texture != nullptr && !texture->IsCreated())
        texture->Create();
    // Create's result is read back through IsCreated. Falling back to the screen still returns
    // true, so a caller that must know compares GetActive with its texture.
    if (texture != nullptr && !texture->IsCreated())
        texture = nullptr;

    GfxDevice& device = GetGfxDevice();
    RenderTextureGLES* color = texture != nullptr ? texture->m_ColorSurface : nullptr;
    RenderTextureGLES* depth = texture != nullptr ? texture->m_DepthSurface : nullptr;
    // On refusal the recorded target stays as it was, in step with the device.
    if (!device.SetActiveRenderTexture(color, depth, face))
        return false;
    Module().active = texture;

    // Only drawing into a texture can be flipped, and only on devices whose texture coordinates do
    // not follow OpenGL; the screen never is.
    const bool flipped = texture != nullptr && !device.UsesOpenGLTextureCoords();
    if ((flags & kActivateKeepViewport) == 0)
    {
        int viewport[4] = {0, 0, 0, 0};
        if (texture == nullptr)
            GetScreenViewport(viewport);
        else
        {
            // The origin stays at 0, 0, so the viewport covers the whole texture.
            viewport[2] = texture->m_Width;
            viewport[3] = texture->m_Height;
        }
        device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    device.SetRenderingToTexture(flipped);
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    return Module().active;
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (m_ColorSurface == nullptr)
    {
        // A texture with only a depth surface has nowhere to put colour, and Create may also
        // succeed with depth alone.
        if (m_DepthSurface != nullptr || !Create() || m_ColorSurface == nullptr)
            return;
    }
    // Cuts off the part left of the target: x = -10 with width 100 becomes x = 0 with width 90.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    // Nothing left of the rectangle: GL would refuse the copy.
    if (width <= 0 || height <= 0)
        return;
    GetGfxDevice().CopyScreenToRenderTexture(m_ColorSurface, x, y, width, height);
}

void RenderTexture::SetGlobalShaderProperty(int propertyNameID)
{
    GetGlobalPropertySheet().SetTexture(propertyNameID, this).ResetTransform();
}

// ---------------------------------------------------------------------------------------------
// Setters

bool RenderTexture::RefuseWhileCreated(const char* message) const
{
    // True tells the setter to return without touching its field.
    if (!IsCreated())
        return false;
    ErrorString(message);
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhileCreated("Resizing of render texture that is loaded not supported!"))
        return;
    // Stored unchecked; Create validates it, and shrinks it if the power-of-two flag is set.
    m_Width = width;
    UpdateTexelSize();
    SetDirty();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhileCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Height = height;
    UpdateTexelSize();
    SetDirty();
}

void RenderTexture::SetDepthFormat(int depthFormat)
{
    if (RefuseWhileCreated("Setting depth of render texture that is loaded not supported!"))
        return;
    m_DepthFormat = depthFormat;
    SetDirty();
}

void RenderTexture::SetColorFormat(int colorFormat)
{
    if (RefuseWhileCreated("Changing format of render texture that is loaded not supported!"))
        return;
    m_ColorFormat = colorFormat;
    if (IsDepthOnlyRenderTextureFormat(colorFormat))
        m_TextureSettings.m_Aniso = 0;
    SetDirty();
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // Lowered before the comparison, so asking for mipmaps on a device without them is a silent
    // no-op for a texture that has none.
    if (!GetGraphicsCaps().hasMipmappedRenderTextures)
        mipMap = false;
    if (mipMap == m_MipMap)
        return;
    if (RefuseWhileCreated("Setting mipmap mode of render texture that is loaded not supported!"))
        return;
    m_MipMap = mipMap;
    SetDirty();
}

void RenderTexture::SetCubemap(bool cubemap)
{
    if (RefuseWhileCreated("Setting cubemap mode of render texture that is loaded not supported!"))
        return;
    // The height is not adjusted here, so Create still refuses until the sides match and the
    // power-of-two flag is set.
    m_IsCubemap = cubemap;
    SetDirty();
}

void RenderTexture::SetPowerOfTwo(bool powerOfTwo)
{
    if (powerOfTwo == m_IsPowerOfTwo)
        return;
    m_IsPowerOfTwo = powerOfTwo;
    SetDirty();
    if (IsCreated())
    {
        // Release rather than Create's own cleanup, because it also drops the texture as active
        // target. Create can then refuse: 300 x 200 with the flag turned on ends without surfaces.
        Release();
        Create();
    }
}
