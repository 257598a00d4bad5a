// The data builder's fonts: glyphs of a font file from a Debian font package rasterised with
// FreeType into an Alpha8 glyph texture, with one character rectangle per glyph (where it sits
// in the texture, the quad below the line's top edge and the advance, in pixels of the font's
// size), the line spacing and the kerning pairs, so that text meshes and GUI texts draw it.
//
// Description keys (besides "name" and "class": "Font"):
//   "source":     the font file: an absolute path under /usr/share/fonts, or a file name (or a
//                 path relative to /usr/share/fonts) looked up there; default
//                 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
//   "size":       pixel size of the glyphs, 4 to 128 (default 16)
//   "characters": the characters to rasterise, as text (default the printable ASCII characters)
//   "padding":    empty pixels around each glyph in the texture, 0 to 8 (default 1)
//   "kerning":    store the font's kerning pairs (default true)
//   "shader":     name of a shader asset; the builder then makes the font's material with it
// The builder adds the glyph texture as the asset "<name> Texture" and, with a shader, the
// material as "<name> Material" (its "_MainTex" is the glyph texture); scenes name them so.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

class Font;
class Object;

class FontAssetBuilder
{
public:
    // Makes a named asset of the class in the shared assets (null when it cannot be made).
    using AddAssetFunction = std::function<Object*(int32_t classID, const std::string& name)>;

    static bool Build(Font& font, const nlohmann::json& description,
                      const std::function<int32_t(const std::string&)>& resolve, const AddAssetFunction& addAsset,
                      std::string& error);

    // The font file the description names, or empty when it is not a file under the system's
    // font folder.
    static std::string FindFontFile(const std::string& name);
};
