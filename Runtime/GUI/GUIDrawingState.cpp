// The GUI drawing state, the clip texture and its matrix, and the GUI materials.
#include "Runtime/GUI/GUIDrawingState.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIBuiltinResources.h"
#include "Runtime/GUI/GUITextureDrawing.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
// Keeps the tints, enabled flag, default font and clip rectangle in one static state, and hides
// drawing outside the rectangle with a small alpha texture. SetGUIClipRect publishes a matrix that
// turns a position into a coordinate on that texture, while SetupGUIClipTexture publishes the
// texture with eye-linear coordinate generation. The material getters share one helper that
// creates a material on demand and then sets up the clip texture. Clipped drawing depends on both
// the texture and the matrix, so the rectangle has to be set as well.
constexpr int kClipTextureSize = 16;
// The clip rectangle covers texture coordinates 1/16 to 15/16: the opaque texels.
constexpr float kClipScale = 0.875f;
// One ring texel of 16 is 0.0625 and the 14 opaque texels are 14/16 = 0.875, so a new
// kClipTextureSize needs new values for both constants.
constexpr float kClipOffset = 0.0625f;
constexpr int kEyeLinearTexGen = 3;

// A one-texel transparent ring around an opaque block.
void FillClipTexel(uint8_t* pixel, int x, int y, int width, int height)
{
    const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
    pixel[0] = edge ? 0 : 255;
}

int PropertyID(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// A zero or negative extent maps every point to the transparent edge texel, so nothing shows
// through a clip rectangle without area.
void SetClipAxis(Matrix4x4f& matrix, int scaleIndex, int offsetIndex, float origin, float extent)
{
    if (extent > 0.0f)
    {
        // With origin 100 and extent 200 the scale is 0.875 / 200 = 0.004375 and the offset is
        // 0.0625 - 0.4375 = -0.375, so position 100 lands on 0.0625 and position 300 on 0.9375.
        matrix[scaleIndex] = kClipScale / extent;
        matrix[offsetIndex] = kClipOffset - origin * kClipScale / extent;
    }
    else
    {
        matrix[scaleIndex] = 0.0f;
        matrix[offsetIndex] = 0.0f;
    }
}

Vorix::Material* GetOrCreateMaterial(PPtr<Vorix::Material>& slot, const char* fileName)
{
    if (Vorix::Material* material = slot)
        return material;
    Vorix::Material* material = CreateGUIMaterial(fileName);
    // A null result leaves the slot unresolved, so the next call tries to create the material
    // again.
    slot = material;
    SetupGUIClipTexture();
    return material;
}
} // namespace

GUIDrawingState& GetGUIDrawingState()
{
    static GUIDrawingState state;
    return state;
}

void SetGUIColors(const ColorRGBAf& color, const ColorRGBAf& backgroundTint, const ColorRGBAf& contentTint)
{
    GUIDrawingState& state = GetGUIDrawingState();
    state.tintColor = color;
    state.backgroundTint = backgroundTint;
    state.contentTint = contentTint;
}

void SetGUIEnabled(bool enabled)
{
    GetGUIDrawingState().inputEnabled = enabled ? 1 : 0;
}

bool IsGUIEnabled()
{
    return GetGUIDrawingState().inputEnabled != 0;
}

void SetDefaultGUIFont(Font* font)
{
    if (font == nullptr)
        font = GetBuiltinFont("Arial.ttf");
    GetGUIDrawingState().defaultFontInstanceID = font != nullptr ? font->GetInstanceID() : 0;
}

void SetGUIClipRect(const Rectf& rect)
{
    GetGUIDrawingState().clipRect = rect;
    Matrix4x4f matrix;
    matrix.SetIdentity();
    SetClipAxis(matrix, 0, 12, rect.x, rect.width);
    SetClipAxis(matrix, 5, 13, rect.y, rect.height);
    // With elements 10 and 14 set this way, the third coordinate comes out as 1 whatever the input
    // depth.
    matrix[10] = 0.0f;
    matrix[14] = 1.0f;
    matrix[15] = 1.0f;
    static const int matrixID = PropertyID("_GUIClipTextureMatrix");
    GetGlobalPropertySheet().SetMatrix(matrixID, matrix);
}

const Rectf& GetGUIClipRect()
{
    return GetGUIDrawingState().clipRect;
}

void SetupGUIClipTexture()
{
    GUIDrawingState& state = GetGUIDrawingState();
    // The ID stays 0 when creation fails below, so a later call tries again.
    if (state.clipTexture.GetInstanceID() != 0)
        return;
    Texture2D* texture = CreateBuiltinTexture(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, FillClipTexel);
    if (texture == nullptr)
        return;
    // Nearest filtering keeps the clip edge hard, since blending would mix the ring with the
    // opaque block. Clamping gives positions beyond the rectangle the transparent edge texel; with
    // repeat, the opaque block would show again further out.
    texture->SetFilterMode(kTexFilterNearest);
    texture->SetWrapMode(kTexWrapClamp);
    state.clipTexture = texture;

    static const int textureID = PropertyID("_GUIClipTexture");
    static const int matrixID = PropertyID("_GUIClipTextureMatrix");
    TexEnv& env = GetGlobalPropertySheet().SetTexture(textureID, texture);
    // Naming the matrix property marks the environment's matrix as not the identity and
    // counts the change.
    env.SetMatrixName(matrixID);
    env.SetTexGenMode(kEyeLinearTexGen);
}

Vorix::Material* GetGUIClipMaterial()
{
    return GetOrCreateMaterial(GetGUIDrawingState().clipMaterial, "Internal-GUITextureClip.shader");
}

Vorix::Material* GetGUIClipTextMaterial()
{
    return GetOrCreateMaterial(GetGUIDrawingState().clipTextMaterial, "Internal-GUITextureClipText.shader");
}

Vorix::Material* GetGUIBlitMaterial()
{
    return GetOrCreateMaterial(GetGUIDrawingState().blitMaterial, "Internal-GUITextureBlit.shader");
}

Vorix::Material* GetGUITextureMaterial()
{
    return GetOrCreateMaterial(GetGUIDrawingState().textureMaterial, "Internal-GUITexture.shader");
}

void DrawClippedTexture(const Rectf& screenRect, Texture* texture, float left, float right, float top, float bottom,
                        const ColorRGBAf& color)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), static_cast<int>(left), static_cast<int>(right),
                   static_cast<int>(top), static_cast<int>(bottom), ColorRGBA32(color), GetGUIClipMaterial());
}
