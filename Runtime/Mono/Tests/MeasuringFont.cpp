// The measuring font of the GUI tests.
#include "Runtime/Mono/Tests/MeasuringFont.h"

#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Misc/Font.h"

Font* MakeMeasuringFont()
{
    auto* font = static_cast<Font*>(Object::Produce(ClassID::Font, 0, nullptr, kCreateObjectDefault));
    font->Reset();
    font->SetGridFont(false);
    font->SetLineSpacing(12.0f);
    std::vector<CharacterInfo>& glyphs = font->GetCharacterRects();
    auto glyph = [](int index, float advance) {
        CharacterInfo info;
        info.index = index;
        info.width = advance;
        // The rectangle has a height of -10, and its width equals the advance. So "AB C" measures
        // 8 + 8 + 4 + 8 = 28.
        info.vert = Rectf(0.0f, 0.0f, advance, -10.0f);
        return info;
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        glyphs.push_back(glyph(c, 8.0f));
    glyphs.push_back(glyph(' ', 4.0f));
    // Called once the glyph list is complete, so the font awakes with all its glyphs.
    font->PostLoadAwake(kAwakeDefault);
    return font;
}
