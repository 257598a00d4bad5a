#include "Runtime/Shaders/TessarineKeywords.h"

#include "Runtime/Shaders/TessarineGrammar.h"

#include <array>
#include <string_view>

namespace
{

using Keyword = TessarineKeywords::Keyword;

constexpr int8_t kStay = TessarineKeywords::kStay;
constexpr int8_t kInitial = TessarineKeywords::kInitial;
constexpr int8_t kCompare = TessarineKeywords::kCompare;
constexpr int8_t kColorMask = TessarineKeywords::kColorMask;
constexpr int8_t kTextureBlock = TessarineKeywords::kTextureBlock;
constexpr int8_t kFog = TessarineKeywords::kFog;
constexpr int8_t kColorMaterial = TessarineKeywords::kColorMaterial;
constexpr int8_t kTexGen = TessarineKeywords::kTexGen;
constexpr int8_t kChannel = TessarineKeywords::kChannel;

constexpr unsigned Bit(int8_t state)
{
    return 1u << state;
}

// The main keywords are also keywords after TexGen and after Bind.
constexpr unsigned kMainStates = Bit(kInitial) | Bit(kTexGen) | Bit(kChannel);
constexpr unsigned kColorStates = Bit(kInitial) | Bit(kTexGen);
constexpr unsigned kTextureTypeStates = Bit(kInitial) | Bit(kTextureBlock);

struct Definition
{
    unsigned states;
    std::string_view word;
    int kind;
    int code;
    int8_t nextState;
};

// Words in lower case. Where one word is listed twice for a state, the first listing holds:
// the channel names come first so that Color is a channel after Bind.
constexpr Definition kDefinitions[] = {
    // Channel names, after Bind.
    {Bit(kChannel), "vertex", CHANNEL, 1, kInitial},
    {Bit(kChannel), "color", CHANNEL, 2, kInitial},
    {Bit(kChannel), "color0", CHANNEL, 2, kInitial},
    {Bit(kChannel), "normal", CHANNEL, 3, kInitial},
    {Bit(kChannel), "texcoord", CHANNEL, 4, kInitial},
    {Bit(kChannel), "texcoord0", CHANNEL, 5, kInitial},
    {Bit(kChannel), "texcoord1", CHANNEL, 6, kInitial},
    {Bit(kChannel), "texcoord2", CHANNEL, 7, kInitial},
    {Bit(kChannel), "texcoord3", CHANNEL, 8, kInitial},
    {Bit(kChannel), "texcoord4", CHANNEL, 9, kInitial},
    {Bit(kChannel), "texcoord5", CHANNEL, 10, kInitial},
    {Bit(kChannel), "texcoord6", CHANNEL, 11, kInitial},
    {Bit(kChannel), "texcoord7", CHANNEL, 12, kInitial},
    {Bit(kChannel), "attr0", CHANNEL, 13, kInitial},
    {Bit(kChannel), "attr1", CHANNEL, 14, kInitial},
    {Bit(kChannel), "attr2", CHANNEL, 15, kInitial},
    {Bit(kChannel), "attr3", CHANNEL, 16, kInitial},
    {Bit(kChannel), "attr4", CHANNEL, 17, kInitial},
    {Bit(kChannel), "attr5", CHANNEL, 18, kInitial},
    {Bit(kChannel), "attr6", CHANNEL, 19, kInitial},
    {Bit(kChannel), "attr7", CHANNEL, 20, kInitial},
    {Bit(kChannel), "attr8", CHANNEL, 21, kInitial},
    {Bit(kChannel), "attr9", CHANNEL, 22, kInitial},
    {Bit(kChannel), "attr10", CHANNEL, 23, kInitial},
    {Bit(kChannel), "attr11", CHANNEL, 24, kInitial},
    {Bit(kChannel), "attr12", CHANNEL, 25, kInitial},
    {Bit(kChannel), "attr13", CHANNEL, 26, kInitial},
    {Bit(kChannel), "attr14", CHANNEL, 27, kInitial},
    {Bit(kChannel), "attr15", CHANNEL, 28, kInitial},

    // Main keywords.
    {kMainStates, "properties", PROPERTIES, 0, kStay},
    {kMainStates, "float", FLOAT, 0, kStay},
    {kMainStates, "range", RANGE, 0, kStay},
    {kMainStates, "vector", VECTOR, 0, kStay},
    {kMainStates, "bind", BIND, 0, kChannel},
    {kMainStates, "bindchannels", BINDCHANNELS, 0, kStay},
    {kMainStates, "tags", TAGS, 0, kStay},
    {kMainStates, "lod", LOD, 0, kStay},
    {kMainStates, "shader", SHADER, 0, kStay},
    {kMainStates, "subshader", SUBSHADER, 0, kStay},
    {kMainStates, "category", CATEGORY, 0, kStay},
    {kMainStates, "fallback", FALLBACK, 0, kStay},
    {kMainStates, "dependency", DEPENDENCY, 0, kStay},
    {kMainStates, "on", ON, 0, kStay},
    {kMainStates, "off", OFF, 0, kStay},
    {kMainStates, "separatespecular", SEPARATESPECULAR, 0, kStay},
    {kMainStates, "offset", OFFSET, 0, kStay},
    {kMainStates, "name", NAME, 0, kStay},
    {kMainStates, "zwrite", ZWRITE, 0, kStay},
    {kMainStates, "ztest", ZTEST, 0, kCompare},
    {kMainStates, "alphatest", ALPHATEST, 0, kCompare},
    {kMainStates, "fog", FOG, 0, kFog},
    {kMainStates, "colormask", COLORMASK, 0, kColorMask},
    {kMainStates, "alphatomask", ALPHATOMASK, 0, kStay},
    {kMainStates, "cull", CULL, 0, kStay},
    {kMainStates, "front", CULLMODE, 1, kStay},
    {kMainStates, "back", CULLMODE, 2, kStay},
    {kMainStates, "material", MATERIAL, 0, kStay},
    {kMainStates, "ambient", AMBIENT, 0, kStay},
    {kMainStates, "diffuse", DIFFUSE, 0, kStay},
    {kMainStates, "specular", SPECULAR, 0, kStay},
    {kMainStates, "emission", EMISSION, 0, kStay},
    {kMainStates, "shininess", SHININESS, 0, kStay},
    {kMainStates, "matrix", MATRIX, 0, kStay},
    {kMainStates, "blend", BLEND, 0, kStay},
    {kMainStates, "zero", BLENDFACTOR, 0, kStay},
    {kMainStates, "one", BLENDFACTOR, 1, kStay},
    {kMainStates, "dstcolor", BLENDFACTOR, 2, kStay},
    {kMainStates, "srccolor", BLENDFACTOR, 3, kStay},
    {kMainStates, "oneminusdstcolor", BLENDFACTOR, 4, kStay},
    {kMainStates, "srcalpha", BLENDFACTOR, 5, kStay},
    {kMainStates, "oneminussrccolor", BLENDFACTOR, 6, kStay},
    {kMainStates, "dstalpha", BLENDFACTOR, 7, kStay},
    {kMainStates, "oneminusdstalpha", BLENDFACTOR, 8, kStay},
    {kMainStates, "srcalphasaturate", BLENDFACTOR, 9, kStay},
    {kMainStates, "oneminussrcalpha", BLENDFACTOR, 10, kStay},
    {kMainStates, "constantcolor", BLENDFACTOR, 11, kStay},
    {kMainStates, "oneminusconstantcolor", BLENDFACTOR, 12, kStay},
    {kMainStates, "constantalpha", BLENDFACTOR, 13, kStay},
    {kMainStates, "oneminusconstantalpha", BLENDFACTOR, 14, kStay},
    {kMainStates, "colormaterial", COLORMATERIAL, 0, kColorMaterial},
    {kMainStates, "lighting", LIGHTING, 0, kStay},
    {kMainStates, "pass", PASS, 0, kStay},
    {kMainStates, "grabpass", GRABPASS, 0, kStay},
    {kMainStates, "usepass", USEPASS, 0, kStay},
    {kMainStates, "program", PROGRAM, 0, kStay},
    {kMainStates, "subprogram", SUBPROGRAM, 0, kStay},
    {kMainStates, "keywords", KEYWORDS, 0, kStay},

    {kColorStates, "color", COLOR, 0, kStay},
    {kTextureTypeStates, "settexture", SETTEXTURE, 0, kTextureBlock},

    // After ZTest and AlphaTest: one comparison word.
    {Bit(kCompare), "never", CMPFUNC, 1, kInitial},
    {Bit(kCompare), "less", CMPFUNC, 2, kInitial},
    {Bit(kCompare), "equal", CMPFUNC, 3, kInitial},
    {Bit(kCompare), "lequal", CMPFUNC, 4, kInitial},
    {Bit(kCompare), "greater", CMPFUNC, 5, kInitial},
    {Bit(kCompare), "notequal", CMPFUNC, 6, kInitial},
    {Bit(kCompare), "gequal", CMPFUNC, 7, kInitial},
    {Bit(kCompare), "always", CMPFUNC, 8, kInitial},
    {Bit(kCompare), "true", CMPFUNC, 4, kInitial},
    {Bit(kCompare), "false", OFF, 0, kInitial},
    {Bit(kCompare), "off", OFF, 0, kInitial},

    // After ColorMask; the masks themselves are scanned by their own rule.
    {Bit(kColorMask), "off", OFF, 0, kInitial},

    // Inside a texture stage; the two-word combine sources are scanned by their own rules.
    {Bit(kTextureBlock), "bind", BIND, 0, kStay},
    {Bit(kTextureBlock), "constantcolor", CONSTANTCOLOR, 0, kStay},
    {Bit(kTextureBlock), "combine", COMBINE, 0, kStay},
    {Bit(kTextureBlock), "previous", COMBINESOURCE, 0, kStay},
    {Bit(kTextureBlock), "texture", COMBINESOURCE, 1, kStay},
    {Bit(kTextureBlock), "constant", COMBINESOURCE, 2, kStay},
    {Bit(kTextureBlock), "primary", COMBINESOURCE, 3, kStay},
    {Bit(kTextureBlock), "one", ONE, 0, kStay},
    {Bit(kTextureBlock), "quad", QUAD, 0, kStay},
    {Bit(kTextureBlock), "double", DOUBLE, 0, kStay},
    {Bit(kTextureBlock), "lerp", LERP, 0, kStay},
    {Bit(kTextureBlock), "dot3", DOT3, 0, kStay},
    {Bit(kTextureBlock), "dot3rgba", DOT3RGBA, 0, kStay},
    {Bit(kTextureBlock), "lightmapmode", LIGHTMAPMODE, 0, kStay},
    {Bit(kTextureBlock), "matrix", MATRIX, 0, kStay},
    {Bit(kTextureBlock), "texgen", TEXGEN, 0, kTexGen},

    // Texture types; 2D and 3D start with a digit and are scanned by their own rules.
    {kTextureTypeStates, "rect", TEXTURETYPE, 2, kTextureBlock},
    {kTextureTypeStates, "cube", TEXTURETYPE, 4, kTextureBlock},
    {kTextureTypeStates, "any", TEXTURETYPE, 5, kTextureBlock},

    // Inside a Fog block.
    {Bit(kFog), "color", COLOR, 0, kStay},
    {Bit(kFog), "mode", MODE, 0, kStay},
    {Bit(kFog), "density", DENSITY, 0, kStay},
    {Bit(kFog), "range", RANGE, 0, kStay},
    {Bit(kFog), "off", FOGMODE, 0, kStay},
    {Bit(kFog), "linear", FOGMODE, 1, kStay},
    {Bit(kFog), "exp", FOGMODE, 2, kStay},
    {Bit(kFog), "exp2", FOGMODE, 3, kStay},
    {Bit(kFog), "global", FOGMODE, -1, kStay},

    // After TexGen: one mode, then back inside the texture stage.
    {Bit(kTexGen), "spheremap", TEXGENMODE, 1, kTextureBlock},
    {Bit(kTexGen), "objectlinear", TEXGENMODE, 2, kTextureBlock},
    {Bit(kTexGen), "eyelinear", TEXGENMODE, 3, kTextureBlock},
    {Bit(kTexGen), "cubereflect", TEXGENMODE, 4, kTextureBlock},
    {Bit(kTexGen), "cubenormal", TEXGENMODE, 5, kTextureBlock},
};

// A word of up to kLongestWord bytes packed eight bytes to a number, with letter case folded:
// setting bit 5 of each byte maps A-Z to a-z and keeps digits and lower-case letters, and
// maps the other identifier characters, '_' and '#', to bytes no keyword holds. Comparing
// packed words compares the words without regard to letter case.
struct PackedWord
{
    std::array<uint64_t, 3> parts{};
    size_t length = 0;

    constexpr bool operator==(const PackedWord& other) const
    {
        return length == other.length && parts[0] == other.parts[0] && parts[1] == other.parts[1] &&
               parts[2] == other.parts[2];
    }
};

constexpr PackedWord PackWord(const char* text, size_t length)
{
    PackedWord packed;
    packed.length = length;
    // Each part is gathered in a local so that its bytes do not wait on one another's stores.
    for (size_t start = 0; start < length; start += 8)
    {
        const size_t end = length - start < 8 ? length : start + 8;
        uint64_t part = 0;
        for (size_t index = start; index < end; ++index)
        {
            part |= uint64_t{static_cast<unsigned char>(text[index]) | 0x20u} << (8 * (index - start));
        }
        packed.parts[start / 8] = part;
    }
    return packed;
}

// The packed parts mixed by multiplying with odd constants; the top bits pick the slot.
constexpr size_t kSlotBits = 9;

constexpr size_t SlotOf(const PackedWord& word)
{
    const uint64_t mixed = (word.parts[0] ^ (word.parts[1] * 0x9E3779B97F4A7C15ull) ^
                            (word.parts[2] * 0xC2B2AE3D27D4EB4Full) ^ word.length) *
                           0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(mixed >> (64 - kSlotBits));
}

// One word and what it scans as in each state; a kind of 0 means an identifier. An entry
// fills one cache line, so a look-up reads one line of the table beyond its slot.
struct alignas(64) Entry
{
    PackedWord word;
    std::array<Keyword, TessarineKeywords::kStateCount> byState;
};
static_assert(sizeof(Entry) == 64);

constexpr size_t kDefinitionCount = std::size(kDefinitions);
// Open addressing at a load under a third keeps probe runs short.
constexpr size_t kSlotCount = size_t{1} << kSlotBits;
static_assert(kSlotCount > 3 * kDefinitionCount);

struct Table
{
    std::array<Entry, kDefinitionCount> entries{};
    // One more than the index of the entry in each slot; 0 for an empty slot.
    std::array<uint16_t, kSlotCount> slots{};
};

constexpr bool IsLowerWord(std::string_view word)
{
    if (word.empty() || word.size() > TessarineKeywords::kLongestWord)
    {
        return false;
    }
    for (char c : word)
    {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
        {
            return false;
        }
    }
    return word[0] < '0' || word[0] > '9';
}

constexpr Table BuildTable()
{
    Table table;
    size_t entryCount = 0;
    for (const Definition& definition : kDefinitions)
    {
        const PackedWord word = PackWord(definition.word.data(), definition.word.size());
        size_t slot = SlotOf(word);
        while (table.slots[slot] != 0 && table.entries[table.slots[slot] - 1].word != word)
        {
            slot = (slot + 1) & (kSlotCount - 1);
        }
        if (table.slots[slot] == 0)
        {
            table.entries[entryCount].word = word;
            table.slots[slot] = static_cast<uint16_t>(++entryCount);
        }
        Entry& entry = table.entries[table.slots[slot] - 1];
        for (int state = 0; state < TessarineKeywords::kStateCount; ++state)
        {
            Keyword& keyword = entry.byState[state];
            if ((definition.states & Bit(static_cast<int8_t>(state))) != 0 && keyword.kind == 0)
            {
                keyword.kind = static_cast<int16_t>(definition.kind);
                keyword.code = static_cast<int8_t>(definition.code);
                keyword.nextState = definition.nextState;
            }
        }
    }
    return table;
}

constexpr bool AllWordsScanAsIdentifiers()
{
    for (const Definition& definition : kDefinitions)
    {
        if (!IsLowerWord(definition.word))
        {
            return false;
        }
    }
    return true;
}
static_assert(AllWordsScanAsIdentifiers(), "a keyword the identifier rule cannot match, or one too long");

constexpr bool AllCodesFit()
{
    for (const Definition& definition : kDefinitions)
    {
        if (definition.code < INT8_MIN || definition.code > INT8_MAX)
        {
            return false;
        }
    }
    return true;
}
static_assert(AllCodesFit(), "a keyword's value does not fit its field");

constexpr Table kTable = BuildTable();

} // namespace

const TessarineKeywords::Keyword* TessarineKeywords::Find(int state, const char* text, size_t length)
{
    if (length > kLongestWord)
    {
        return nullptr;
    }
    const PackedWord word = PackWord(text, length);
    for (size_t slot = SlotOf(word);; slot = (slot + 1) & (kSlotCount - 1))
    {
        const uint16_t index = kTable.slots[slot];
        if (index == 0)
        {
            return nullptr;
        }
        const Entry& entry = kTable.entries[index - 1];
        if (entry.word == word)
        {
            const Keyword& keyword = entry.byState[state];
            return keyword.kind != 0 ? &keyword : nullptr;
        }
    }
}
