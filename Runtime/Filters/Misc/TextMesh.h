// The 3D text component: lays its string out into a hidden mesh of glyph quads that the mesh
// renderer of its game object draws with the renderer's material.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>
#include <string>

class Mesh;

class TextMesh : public Component
{
    VORIX_OBJECT_CLASS(TextMesh, Component)

public:
    TextMesh(BaseAllocator* allocator, ObjectCreationMode mode);
    ~TextMesh() override;

    // Class init: a mesh renderer added after the text mesh still gets the mesh.
    static void InitializeClass();

    void Reset() override;
    void PostLoadAwake(AwakeFromLoadMode mode) override;

    // The hidden mesh, made on first call.
    Mesh* GetMesh();
    // The font, else the built-in "Arial.ttf".
    Font* GetFont() const;
    // Stores the font without rebuilding; the change shows at the next rebuild.
    void SetFont(PPtr<Font> font);
    void ApplyToMesh();
    void AttachMeshToRenderer();

    const std::string& GetText() const { return m_Text; }
    // Each setter rebuilds when the value changes and marks the component dirty in any case.
    void SetText(const std::string& text);
    void SetFontSize(int size);
    void SetFontStyle(int style);
    int GetFontSize() const { return m_FontSize; }
    int GetFontStyle() const { return m_FontStyle; }

    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float offset) { m_OffsetZ = offset; }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) { m_Alignment = static_cast<int16_t>(alignment); }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = static_cast<int16_t>(anchor); }
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    PPtr<Font> GetFontReference() const { return m_Font; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    // Instance ID of the generated mesh; 0 until made.
    int32_t m_Mesh = 0;
};

template <class TransferFunction> inline void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Font, "m_Font");
}
