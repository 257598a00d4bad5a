// The fixed-function state block of a runtime pass: fog, lighting, material, colour, blending
// with alpha test, depth and culling, its vertex channels, tags and GPU program sets.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderColor.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderTexEnv.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <cstdint>
#include <string>
#include <vector>

class PropertySheet;
class ProgramVariants;

namespace Tessarine
{
class ShaderState
{
public:
    enum ProgramType
    {
        kVertexProgram = 1,
        kFragmentProgram = 2,
        kProgramTypeCount = 3
    };

    // Fog mode -1 draws with the level's fog mode.
    enum
    {
        kFogModeGlobal = -1
    };

    ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;
    // Releases the program sets.
    virtual ~ShaderState();

    // Hands the state to the device, values resolved against the sheet (else the global sheet).
    void Apply(const PropertySheet* sheet) const;

    std::string name;
    const BlendState* blendState = nullptr;
    const DepthState* depthState = nullptr;
    const RasterState* rasterState = nullptr;
    ShaderFloat alphaTestRef;
    ShaderFloat shininess;
    bool lighting = false;
    bool alphaToMask = false;
    ShaderColor color, diffuse, ambient, specular, emission;
    bool separateSpecular = false;
    ShaderFloat fogStart = ShaderFloat::Literal(0.0f);
    ShaderFloat fogEnd = ShaderFloat::Literal(1.0f);
    ShaderFloat fogDensity = ShaderFloat::Literal(1.0f);
    ShaderColor fogColor = ShaderColor::Literal(0.0f, 0.0f, 0.0f, 0.0f);
    int fogMode = kFogDisabled;
    int colorMaterial = kColorMatDisabled;
    VertexChannelBindings channels;
    ShaderTagMap tags;
    // Indexed by program type; each holds a reference.
    ProgramVariants* programs[kProgramTypeCount] = {};
    bool programFailed = false;

    // Texture stages whose places a state remembers (the device's texture units at most).
    static constexpr int kMaxLocatedStages = 8;

protected:
    // Where the state's referenced values were found for one pair of sheets, kept while neither
    // sheet adds a name (values keep their storage, so changed values are still read). The
    // header and the first stage's environments share the record's first line.
    struct alignas(64) LocatedValues
    {
        enum Color
        {
            kFogColor,
            kAmbient,
            kDiffuse,
            kSpecular,
            kEmission,
            kColor,
            kColorCount
        };
        enum Float
        {
            kFogStart,
            kFogEnd,
            kFogDensity,
            kShininess,
            kAlphaTestRef,
            kFloatCount
        };
        const PropertySheet* sheet = nullptr;
        const PropertySheet* global = nullptr;
        uint64_t sheetVersion = 0;
        uint64_t globalVersion = 0;
        bool valid = false;
        // Filled by LocateStages.
        LocatedTexEnv stages[kMaxLocatedStages];
        const float* colors[kColorCount][4] = {};
        const float* floats[kFloatCount] = {};
    };

    // The places for the sheet (and the global sheet), located again when either added a name.
    const LocatedValues& Locate(const PropertySheet* sheet) const;
    // Apply, from what Locate answered for the same sheet.
    void ApplyLocated(const LocatedValues& at) const;
    // Fills located.stages for a state with texture stages; called whenever Locate looks again.
    virtual void LocateStages(const PropertySheet* /*sheet*/, LocatedValues& /*located*/) const {}

private:
    // Sheets remembered at most; past that, the oldest place is taken by the next new sheet.
    static constexpr size_t kMaxLocatedSheets = 64;

    LocatedValues& PlaceFor(const PropertySheet* sheet) const;

    // One place per material sheet the state was applied with: many materials share a pass,
    // and a frame applies it with each of them in turn. m_LocatedSheets mirrors the places'
    // sheets so that the search reads one contiguous array.
    mutable std::vector<LocatedValues> m_Located;
    mutable std::vector<const PropertySheet*> m_LocatedSheets;
    mutable size_t m_LastLocated = 0;
    mutable size_t m_NextReplaced = 0;
};
} // namespace Tessarine
