// A text layout request shared by the 3D text mesh and the on-screen GUI text: anchoring,
// per-line alignment, line spacing, tab stops, kerning and optional pixel snapping, laid out
// into textured glyph quads with y growing upwards.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

class Font;

// The built-in "Arial.ttf", the font of texts that name none; null while it is not loaded.
Font* GetDefaultTextFont();

// One generated vertex: position and first texture coordinate.
struct TextMeshVertex
{
    Vector3f position;
    Vector2f uv;
};
static_assert(sizeof(TextMeshVertex) == 20);

class TextMeshRequest
{
public:
    // Line widths and where the next line starts.
    struct LineWidth
    {
        float width = 0.0f;
        int next = 0;
    };

    TextMeshRequest() { Init(); }
    void Init();

    // Null means the built-in "Arial.ttf"; a request starts without a font until it is set.
    void SetFont(Font* font);
    Font* GetFont() const { return m_Font; }
    void SetText(const std::string& utf8);
    const std::vector<uint16_t>& GetText() const { return m_Text; }

    float GetLineHeight() const;
    // The first tab stop strictly after x.
    float NextTabStop(float x) const;
    // The width of the line starting at code unit start, without trailing spaces and tabs.
    LineWidth GetLineWidth(int start) const;
    // The text block as Generate places it.
    AABB GetBounds() const;
    // vertices gets 4 records and indices 6 per code unit of room from the caller.
    void Generate(TextMeshVertex* vertices, uint16_t* indices, int& vertexCount, int& indexCount, AABB& bounds) const;

    float offsetZ;
    int16_t alignment;
    int16_t anchor;
    float characterSize;
    float lineSpacing;
    float tabWidth;
    bool pixelCorrect;
    int fontSize;
    int fontStyle;

private:
    struct Block
    {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float maxWidth = 0.0f;
        float height = 0.0f;
    };
    Block MeasureBlock() const;
    float SpaceAdvance() const;

    std::vector<uint16_t> m_Text;
    Font* m_Font = nullptr;
};
