// A GUI element that shows a texture over its transform's share of the viewport plus a pixel
// inset, as a nine-slice whose borders keep their pixel size, tinted by its colour.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GUI/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>
#include <memory>

class PropertySheet;
class Texture;

class GUITexture : public GUIElement
{
    VORIX_OBJECT_CLASS(GUITexture, GUIElement)

public:
    GUITexture(BaseAllocator* allocator, ObjectCreationMode mode);
    ~GUITexture() override;

    void Reset() override;
    void PostLoadAwake(AwakeFromLoadMode mode) override;

    void Render() override;
    Rectf GetScreenRect(Component* camera) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset);
    void SetBorders(int left, int right, int top, int bottom);
    int GetLeftBorder() const { return m_LeftBorder; }
    int GetRightBorder() const { return m_RightBorder; }
    int GetTopBorder() const { return m_TopBorder; }
    int GetBottomBorder() const { return m_BottomBorder; }
    // The sheet the element draws with; null without a texture.
    const PropertySheet* GetPropertySheet() const { return m_Sheet.get(); }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // The rectangle for a viewport of the pixel rectangle's size.
    Rectf ComputeScreenRect(const Rectf& viewport) const;
    void UpdatePropertySheet();
    // The stored texture size and mip skip, which the sheet's texture coordinates depend on.
    void CacheTextureSize(const Texture* texture);
    void DrawNineSlice(const Rectf& rect, Texture& texture);

    int32_t m_LeftBorder = 0;
    int32_t m_RightBorder = 0;
    int32_t m_TopBorder = 0;
    int32_t m_BottomBorder = 0;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color{0.5f, 0.5f, 0.5f, 0.5f};
    Rectf m_PixelInset;
    std::unique_ptr<PropertySheet> m_Sheet;
    int32_t m_CachedWidth = 0;
    int32_t m_CachedHeight = 0;
    int32_t m_CachedMipSkip = 0;
};

template <class TransferFunction> inline void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", 2048);
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}
