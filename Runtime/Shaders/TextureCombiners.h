// Fixed-function texture combiners: a pass's texture stages checked against what the device can
// run, and applied to the texture units through the GL_COMBINE texture environment, skipping
// whatever each unit already holds.
#pragma once

#include <cstdint>

class GfxDevice;
class PropertySheet;
struct LocatedTexEnv;
struct ShaderTexEnv;

// A combiner set the device accepted; the stages belong to the pass.
struct TextureCombiners
{
    int count = 0;
    const ShaderTexEnv* stages = nullptr;
};

// Null when the device cannot run the stages (too many, an unsupported combine form or texture
// dimension); refusal is not logged.
TextureCombiners* CreateTextureCombiners(int count, const ShaderTexEnv* stages, const PropertySheet* sheet);
// located, when given, holds what each stage's Locate answered for the sheet: the stages then
// bind those environments without searching the sheets.
void SetTextureCombiners(GfxDevice& device, const TextureCombiners* combiners, const PropertySheet* sheet,
                         const LocatedTexEnv* located = nullptr);
// The next SetTextureCombiners applies every stage.
void ResetTextureCombinerCache(GfxDevice& device);
void DeleteTextureCombiners(TextureCombiners*& combiners);

// Applies one unit's colour and alpha words to the unit, unless the device's caches already
// hold them; of a word only the parameters GL does not already hold are sent.
void ApplyTextureCombiner(GfxDevice& device, int unit, uint32_t colorWord, uint32_t alphaWord);

// Raised only while the render loop issues the draws of its sorted entries; the combiners
// trust their cache of the last applied set only then.
bool IsRenderLoopDrawing();
void SetRenderLoopDrawing(bool drawing);
