// Fonts rasterised with FreeType: glyph bitmaps packed on shelves into a mipmapped Alpha8
// texture, character rectangles in the font's pixel units and the font's kerning pairs.
#include "tools/DataBuilder/FontAssetBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/ImageReference.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/UTF8.h"
#include "tools/DataBuilder/DescriptionFields.h"

namespace
{
using Json = nlohmann::json;

constexpr const char* kFontFolder = "/usr/share/fonts";
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;
constexpr int kMinTextureWidth = 64;
constexpr int kMaxTextureWidth = 2048;
// Text drawn small samples half a level sharper than the pixel's footprint: stems keep most of
// their contrast while every pixel still filters over all the texels it covers.
constexpr float kGlyphMipBias = -0.5f;
// Kerning keys keep a character's low 8 bits, so pairs are stored only for characters that
// this keeps apart.
constexpr int kLastKernedCharacter = 255;

struct LibraryDeleter
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// One rasterised glyph: its bitmap (rows top first), its placement against the pen and the
// line, and where it was packed in the texture (top-left, rows counted from the top).
struct RasterGlyph
{
    uint16_t character = 0;
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    float advance = 0.0f;
    std::vector<uint8_t> coverage;
    int x = 0;
    int y = 0;
};

struct FontSettings
{
    std::string path;
    int size = 16;
    int padding = 1;
    bool kerning = true;
    std::string shader;
    std::vector<uint16_t> characters;
};

bool StaysInside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

bool ReadCharacters(const Json& description, std::vector<uint16_t>& characters, std::string& error)
{
    std::string text;
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c)
        text.push_back(static_cast<char>(c));
    std::vector<uint16_t> units;
    if (!DescriptionFields::ReadString(description, "characters", text, error) || !ConvertUTF8ToUTF16(text, units) ||
        units.empty())
    {
        if (error.empty())
            error = "field characters: a text of at least one character is expected";
        return false;
    }
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    characters = std::move(units);
    return true;
}

bool ReadSettings(const Json& description, FontSettings& settings, std::string& error)
{
    std::string source = kDefaultFont;
    if (!DescriptionFields::ReadString(description, "source", source, error) ||
        !DescriptionFields::ReadInt(description, "size", 4, 128, settings.size, error) ||
        !DescriptionFields::ReadInt(description, "padding", 0, 8, settings.padding, error) ||
        !DescriptionFields::ReadBool(description, "kerning", settings.kerning, error) ||
        !DescriptionFields::ReadString(description, "shader", settings.shader, error) ||
        !ReadCharacters(description, settings.characters, error))
        return false;
    settings.path = FontAssetBuilder::FindFontFile(source);
    if (settings.path.empty())
    {
        error = "field source: " + source + " is not a font file under " + kFontFolder;
        return false;
    }
    return true;
}

bool Rasterise(FT_Face face, uint16_t character, RasterGlyph& glyph, std::string& error)
{
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
    {
        error = "field characters: the font has no glyph for character " + std::to_string(character);
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0)
    {
        error = "field source: the font's glyphs do not rasterise to grey levels";
        return false;
    }
    glyph.character = character;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows));
    for (int row = 0; row < glyph.rows; ++row)
    {
        // A negative pitch stores the rows bottom first.
        const int stored = bitmap.pitch >= 0 ? row : glyph.rows - 1 - row;
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(stored) * std::abs(bitmap.pitch);
        std::copy_n(source, glyph.width, glyph.coverage.data() + static_cast<size_t>(row) * glyph.width);
    }
    return true;
}

// Shelves from the top of a texture of that width, tallest glyphs first; the height used, or
// -1 when a glyph is wider than the texture. Every glyph gets a cell of its own with padding
// empty texels on each side, so the ring of empty texels around one glyph is never shared
// with a neighbour: the glyph's rectangles may take in the whole ring (see CharacterRect).
int Pack(std::vector<RasterGlyph>& glyphs, int width, int padding)
{
    std::vector<RasterGlyph*> order;
    for (RasterGlyph& glyph : glyphs)
        order.push_back(&glyph);
    std::stable_sort(order.begin(), order.end(),
                     [](const RasterGlyph* a, const RasterGlyph* b) { return a->rows > b->rows; });
    int x = 0, y = 0, shelfHeight = 0;
    for (RasterGlyph* glyph : order)
    {
        const int cellWidth = glyph->width + 2 * padding;
        if (cellWidth > width)
            return -1;
        if (x + cellWidth > width)
        {
            x = 0;
            y += shelfHeight;
            shelfHeight = 0;
        }
        glyph->x = x + padding;
        glyph->y = y + padding;
        x += cellWidth;
        shelfHeight = std::max(shelfHeight, glyph->rows + 2 * padding);
    }
    return y + shelfHeight;
}

// The smallest power-of-two texture, not taller than wide, that holds every glyph.
bool ChooseTextureSize(std::vector<RasterGlyph>& glyphs, int padding, int& width, int& height, std::string& error)
{
    for (width = kMinTextureWidth; width <= kMaxTextureWidth; width *= 2)
    {
        const int used = Pack(glyphs, width, padding);
        height = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(std::max(used, 1))));
        if (used > 0 && height <= width)
            return true;
    }
    error = "field size: the glyphs do not fit a texture of " + std::to_string(kMaxTextureWidth) + " pixels";
    return false;
}

// The glyph texture: coverage as alpha, row 0 at the bottom, so a glyph packed at the top of
// the atlas sits at high texture coordinates. Its mip levels keep the coverage of stems that a
// minified pixel would otherwise sample between; trilinear filtering blends them.
Texture2D* MakeGlyphTexture(const std::vector<RasterGlyph>& glyphs, int width, int height, const std::string& name,
                            const FontAssetBuilder::AddAssetFunction& addAsset, std::string& error)
{
    auto* texture = static_cast<Texture2D*>(addAsset(ClassID::Texture2D, name + " Texture"));
    ImageReference image;
    if (texture == nullptr || !texture->InitTexture(width, height, kTexFormatAlpha8, Texture2D::kMipMapFlag, 1) ||
        !texture->GetImageReference(&image, 0, 0))
    {
        error = "field size: the glyph texture of " + std::to_string(width) + " x " + std::to_string(height) +
                " cannot be made";
        return nullptr;
    }
    std::fill_n(image.GetImageData(), static_cast<size_t>(image.GetRowBytes()) * height, uint8_t(0));
    for (const RasterGlyph& glyph : glyphs)
    {
        for (int row = 0; row < glyph.rows; ++row)
            std::copy_n(glyph.coverage.data() + static_cast<size_t>(row) * glyph.width, glyph.width,
                        image.GetRowPtr(height - 1 - (glyph.y + row)) + glyph.x);
    }
    texture->RebuildMipMap();
    GLTextureSettings& settings = texture->GetSettings();
    settings.m_FilterMode = kTexFilterTrilinear;
    settings.m_MipBias = kGlyphMipBias;
    settings.m_WrapMode = kTexWrapClamp;
    return texture;
}

// The quad hangs from the line's top edge (the pen's y), the glyph's top ascent - top pixels
// below it; the texture rectangle's y is the glyph's bottom edge. Both rectangles take in the
// glyph's ring of padding texels: the ring is empty, so at one texel a pixel the letter looks
// the same, but drawn small a narrow glyph's quad still covers pixel centres and the mip
// levels' spread of its stems stays inside it. The advance is the glyph's own.
CharacterInfo CharacterRect(const RasterGlyph& glyph, int ascender, int padding, int width, int height)
{
    CharacterInfo info;
    info.index = glyph.character;
    info.width = glyph.advance;
    if (glyph.rows == 0 || glyph.width == 0)
        return info;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const int cellWidth = glyph.width + 2 * padding;
    const int cellRows = glyph.rows + 2 * padding;
    info.uv = Rectf(static_cast<float>(glyph.x - padding) / w,
                    static_cast<float>(height - glyph.y - glyph.rows - padding) / h, static_cast<float>(cellWidth) / w,
                    static_cast<float>(cellRows) / h);
    info.vert = Rectf(static_cast<float>(glyph.left - padding), static_cast<float>(glyph.top - ascender + padding),
                      static_cast<float>(cellWidth), -static_cast<float>(cellRows));
    return info;
}

uint16_t KerningKey(uint16_t character)
{
    return static_cast<uint16_t>(static_cast<signed char>(character & 0xFF));
}

void ReadKerning(FT_Face face, const std::vector<uint16_t>& characters, Font::KerningValues& kerning)
{
    if (!FT_HAS_KERNING(face))
        return;
    for (uint16_t left : characters)
    {
        for (uint16_t right : characters)
        {
            FT_Vector delta{};
            if (left > kLastKernedCharacter || right > kLastKernedCharacter ||
                FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                               &delta) != 0 ||
                delta.x == 0)
                continue;
            kerning.emplace(std::make_pair(KerningKey(left), KerningKey(right)), static_cast<float>(delta.x) / 64.0f);
        }
    }
}

bool MakeMaterial(Font& font, Texture2D& texture, const std::string& name, const FontSettings& settings,
                  const std::function<int32_t(const std::string&)>& resolve,
                  const FontAssetBuilder::AddAssetFunction& addAsset, std::string& error)
{
    if (settings.shader.empty())
        return true;
    Shader* shader = dynamic_pptr_cast<Shader*>(InstanceIDToObject(resolve(settings.shader)));
    if (shader == nullptr)
    {
        error = "field shader: " + settings.shader + " is not a shader asset of the description";
        return false;
    }
    auto* material = static_cast<Vorix::Material*>(addAsset(ClassID::Material, name + " Material"));
    if (material == nullptr)
    {
        error = "field shader: the font's material cannot be made";
        return false;
    }
    material->SetShader(shader);
    material->SetTexture(FastPropertyName("_MainTex").index, &texture);
    material->SetColor(FastPropertyName("_Color").index, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    font.SetMaterial(MaterialReference::FromInstanceID(material->GetInstanceID()));
    return true;
}
} // namespace

std::string FontAssetBuilder::FindFontFile(const std::string& name)
{
    const std::filesystem::path folder(kFontFolder);
    std::filesystem::path path(name);
    std::error_code ignored;
    if (path.is_absolute())
        return StaysInside(path, folder) && std::filesystem::is_regular_file(path, ignored) ? path.string() : "";
    if (name.empty() || !StaysInside(folder / path, folder))
        return std::string();
    if (std::filesystem::is_regular_file(folder / path, ignored))
        return (folder / path).string();
    // A bare file name is looked for in every folder of the font tree.
    if (path.has_parent_path())
        return std::string();
    for (std::filesystem::recursive_directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
    {
        if (it->path().filename() == path && it->is_regular_file(ignored))
            return it->path().string();
    }
    return std::string();
}

bool FontAssetBuilder::Build(Font& font, const Json& description,
                             const std::function<int32_t(const std::string&)>& resolve,
                             const AddAssetFunction& addAsset, std::string& error)
{
    FontSettings settings;
    std::string name;
    if (!DescriptionFields::ReadString(description, "name", name, error) || !ReadSettings(description, settings, error))
        return false;
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
    {
        error = "field source: the font rasteriser could not be started";
        return false;
    }
    const LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), settings.path.c_str(), 0, &rawFace) != 0)
    {
        error = "field source: " + settings.path + " is not a font file FreeType can read";
        return false;
    }
    const FaceHandle face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(settings.size)) != 0)
    {
        error = "field size: the font cannot be drawn at " + std::to_string(settings.size) + " pixels";
        return false;
    }
    std::vector<RasterGlyph> glyphs(settings.characters.size());
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        if (!Rasterise(face.get(), settings.characters[i], glyphs[i], error))
            return false;
    }
    int width = 0, height = 0;
    if (!ChooseTextureSize(glyphs, settings.padding, width, height, error))
        return false;
    Texture2D* texture = MakeGlyphTexture(glyphs, width, height, name, addAsset, error);
    if (texture == nullptr)
        return false;
    const int ascender = static_cast<int>(face->size->metrics.ascender / 64);
    Font::CharacterInfos& rects = font.GetCharacterRects();
    rects.clear();
    for (const RasterGlyph& glyph : glyphs)
        rects.push_back(CharacterRect(glyph, ascender, settings.padding, width, height));
    font.GetKerningValues().clear();
    if (settings.kerning)
        ReadKerning(face.get(), settings.characters, font.GetKerningValues());
    font.SetGridFont(false);
    font.SetAsciiStartOffset(0);
    font.SetConvertCase(0);
    font.SetKerning(1.0f);
    font.SetLineSpacing(static_cast<float>(face->size->metrics.height) / 64.0f);
    font.SetFontSize(settings.size);
    font.SetTexture(PPtr<Texture>(texture));
    return MakeMaterial(font, *texture, name, settings, resolve, addAsset, error);
}
