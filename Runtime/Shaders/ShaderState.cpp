// Applying a pass's fixed-function state through the graphics device.
#include "Runtime/Shaders/ShaderState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PassDefaultFogMode.h"
#include "Runtime/Shaders/ProgramVariants.h"
#include "Runtime/Shaders/PropertySheet.h"

namespace Tessarine
{
ShaderState::ShaderState() = default;

ShaderState::~ShaderState()
{
    // Iterating by reference to the pointer lets the loop clear the array's own slots after
    // dropping each reference.
    for (ProgramVariants*& variants : programs)
    {
        if (variants != nullptr)
            variants->Release();
        variants = nullptr;
    }
}

// Finds the place kept for a sheet or assigns one, which Locate then checks and fills. Adding a
// place can move the vector's storage, so a returned reference holds only until the next new
// sheet. The cache changes even in const calls and has no lock, so one state must not be applied
// from two threads at once.
ShaderState::LocatedValues& ShaderState::PlaceFor(const PropertySheet* sheet) const
{
    // Consecutive draws mostly share their material, so the last place is tried first.
    if (m_LastLocated < m_LocatedSheets.size() && m_LocatedSheets[m_LastLocated] == sheet)
        return m_Located[m_LastLocated];
    for (size_t i = 0; i < m_LocatedSheets.size(); ++i)
    {
        if (m_LocatedSheets[i] == sheet)
        {
            m_LastLocated = i;
            return m_Located[i];
        }
    }
    if (m_Located.size() < kMaxLocatedSheets)
    {
        m_LastLocated = m_Located.size();
        m_Located.emplace_back();
        m_LocatedSheets.push_back(sheet);
        return m_Located.back();
    }
    // With all 64 places taken, they are reused in turn: the 65th sheet takes place 0, the 66th
    // place 1, and after place 63 it starts again at 0.
    m_LastLocated = m_NextReplaced;
    m_NextReplaced = (m_NextReplaced + 1) % kMaxLocatedSheets;
    m_LocatedSheets[m_LastLocated] = sheet;
    // The place still holds pointers found for its former sheet; clearing the flag makes Locate
    // search again.
    m_Located[m_LastLocated].valid = false;
    return m_Located[m_LastLocated];
}

const ShaderState::LocatedValues& ShaderState::Locate(const PropertySheet* sheet) const
{
    const PropertySheet* global = GetGlobalPropertySheetIfExists();
    const uint64_t sheetVersion = sheet != nullptr ? sheet->GetLayoutVersion() : 0;
    const uint64_t globalVersion = global != nullptr ? global->GetLayoutVersion() : 0;
    LocatedValues& located = PlaceFor(sheet);
    // Both versions count because a value may come from either sheet: a name added to the global
    // sheet makes each sheet's place stale, and each is refilled when next used.
    if (located.valid && located.sheet == sheet && located.global == global && located.sheetVersion == sheetVersion &&
        located.globalVersion == globalVersion)
        return located;
    located.sheet = sheet;
    located.global = global;
    located.sheetVersion = sheetVersion;
    located.globalVersion = globalVersion;
    located.valid = true;
    // The order must match LocatedValues::Color, since ApplyLocated picks the entries by those
    // indices; the floats below follow LocatedValues::Float likewise.
    const ShaderColor* colors[LocatedValues::kColorCount] = {&fogColor, &ambient,  &diffuse,
                                                             &specular, &emission, &color};
    for (int i = 0; i < LocatedValues::kColorCount; ++i)
        colors[i]->Locate(sheet, located.colors[i]);
    const ShaderFloat* floats[LocatedValues::kFloatCount] = {&fogStart, &fogEnd, &fogDensity, &shininess,
                                                             &alphaTestRef};
    for (int i = 0; i < LocatedValues::kFloatCount; ++i)
        located.floats[i] = floats[i]->Locate(sheet);
    LocateStages(sheet, located);
    return located;
}

void ShaderState::Apply(const PropertySheet* sheet) const
{
    ApplyLocated(Locate(sheet));
}

void ShaderState::ApplyLocated(const LocatedValues& at) const
{
    using Located = LocatedValues;
    GfxDevice& device = GetGfxDevice();
    // A mode of -1 is replaced by the pass default before the test, so a default of kFogDisabled
    // turns fog off too.
    const int mode = fogMode == kFogModeGlobal ? GetPassDefaultFogMode() : fogMode;
    if (mode != kFogDisabled)
    {
        GfxFogParams fog;
        fog.mode = static_cast<FogMode>(mode);
        fog.color = fogColor.ResolveLocated(at.colors[Located::kFogColor]);
        fog.start = fogStart.ResolveLocated(at.floats[Located::kFogStart]);
        fog.end = fogEnd.ResolveLocated(at.floats[Located::kFogEnd]);
        fog.density = fogDensity.ResolveLocated(at.floats[Located::kFogDensity]);
        device.EnableFog(fog);
    }
    else
        device.DisableFog();

    device.SetLighting(lighting, separateSpecular, static_cast<ColorMaterialMode>(colorMaterial));
    // A vertex program gets the material even with lighting off; with neither, no material is
    // sent.
    if (lighting || programs[kVertexProgram] != nullptr)
        device.SetMaterial(ambient.ResolveLocated(at.colors[Located::kAmbient]),
                           diffuse.ResolveLocated(at.colors[Located::kDiffuse]),
                           specular.ResolveLocated(at.colors[Located::kSpecular]),
                           emission.ResolveLocated(at.colors[Located::kEmission]),
                           shininess.ResolveLocated(at.floats[Located::kShininess]));
    device.SetColor(color.ResolveLocated(at.colors[Located::kColor]));
    // The alpha reference travels beside the blend state because it can come from a property and
    // differ per sheet.
    device.SetBlendState(blendState, alphaTestRef.ResolveLocated(at.floats[Located::kAlphaTestRef]));
    device.SetDepthState(depthState);
    device.SetRasterState(rasterState);
}
} // namespace Tessarine
