// The flare asset: a texture holding several flare images in a fixed layout, and the elements
// that each place one of those images on the line from a light through the centre of the view.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/MathSerializeTraits.h"

#include <cstdint>
#include <vector>

class VertexChannelBindings;

// One image of a flare placed on the line: 0 at the light, 1 at the view axis, 2 mirrored
// through the centre.
struct FlareElement
{
    uint32_t m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferUnsignedInt(m_ImageIndex, "m_ImageIndex", 2048);
        transfer.Transfer(m_Position, "m_Position", 2048);
        transfer.Transfer(m_Size, "m_Size", 2048);
        transfer.Transfer(m_Color, "m_Color", 2048);
        transfer.Transfer(m_UseLightColor, "m_UseLightColor");
        transfer.Transfer(m_Rotate, "m_Rotate");
        transfer.Transfer(m_Zoom, "m_Zoom");
        transfer.Transfer(m_Fade, "m_Fade");
    }
};

class Flare : public NamedObject
{
    VORIX_OBJECT_CLASS(Flare, NamedObject)

public:
    // Texture layouts: one large image and four small, one large, two medium and eight small;
    // from kLayoutGrid on a grid of (layout - 1) x (layout - 1) images.
    enum TextureLayout : int32_t
    {
        kLayoutLargeAndFourSmall = 0,
        kLayoutLargeTwoMediumEightSmall = 1,
        kLayoutGrid = 2,
    };

    Flare(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode) {}

    void Reset() override;
    void PostLoadAwake(AwakeFromLoadMode mode) override;

    Texture* GetTexture() const { return m_FlareTexture; }
    void SetTexture(Texture* texture);
    int32_t GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int32_t layout);
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    void SetElements(const std::vector<FlareElement>& elements);
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog);

    // The rectangle of image imageIndex in texture coordinates, v growing downwards from the
    // top of the image, inset by the half-texel offset.
    void GetElementUV(uint32_t imageIndex, Vector2f& min, Vector2f& max) const;
    // Draws every element for a light at viewPosition (view space) seen with the visibility
    // (0..1), through the dynamic vertex buffer with the bindings of the current pass.
    void Render(const Vector3f& viewPosition, float visibility, const ColorRGBAf& lightColor,
                const VertexChannelBindings& bindings);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Half a texel of the texture (0 without one), computed on first use after a load or a
    // change of texture.
    const Vector2f& GetHalfTexelOffset() const;

    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = kLayoutLargeAndFourSmall;
    std::vector<FlareElement> m_Elements{FlareElement()};
    bool m_UseFog = true;

    // -1: not computed yet.
    mutable Vector2f m_HalfTexelOffset{-1.0f, -1.0f};
};

template <class TransferFunction> inline void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", 2048);
    transfer.TransferSInt32(m_TextureLayout, "m_TextureLayout", 2048);
    transfer.Transfer(m_Elements, "m_Elements", 2048);
    transfer.Transfer(m_UseFog, "m_UseFog");
}
