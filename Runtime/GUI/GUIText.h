// A GUI element that shows a string in a font at its transform's viewport position plus a
// pixel offset; pixel-correct texts are laid out in whole screen pixels.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GUI/GUIElement.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>
#include <string>

class Font;

namespace Vorix
{
class Material;
}

class GUIText : public GUIElement
{
    VORIX_OBJECT_CLASS(GUIText, GUIElement)

public:
    GUIText(BaseAllocator* allocator, ObjectCreationMode mode) : GUIElement(allocator, mode) {}

    void Reset() override;

    void Render() override;
    Rectf GetScreenRect(Component* camera) override;

    const std::string& GetText() const { return m_Text; }
    // Only assigns: the text is laid out when drawn.
    void SetText(const std::string& text) { m_Text = text; }
    // The font set, else the built-in "Arial.ttf" (null when even that is missing).
    Font* GetFont() const;
    // Stores the reference as given (null: none), without checking its class.
    void SetFont(PPtr<Font> font);
    // The material set, without fallbacks.
    Vorix::Material* GetMaterialSet() const;
    void SetMaterial(Vorix::Material* material);
    // The material the scripts see: the one drawn with (the font's or the built-in font's as a
    // fallback, else the built-in "Font.mat"), made this element's own instance.
    Vorix::Material* GetScriptMaterial();

    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment);
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size);
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style);
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect);

    // The font and material drawn with; false (with a log line when even the built-in font
    // fails) when either is missing.
    bool GetFontAndMaterial(Font*& font, Vorix::Material*& material) const;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    std::string m_Text;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    Vector2f m_PixelOffset{0.0f, 0.0f};
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    PPtr<Font> m_Font;
    PPtr<Vorix::Material> m_Material;
};

template <class TransferFunction> inline void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", 2048);
    transfer.Transfer(m_Anchor, "m_Anchor", 2048);
    transfer.Transfer(m_Alignment, "m_Alignment", 2048);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
}
