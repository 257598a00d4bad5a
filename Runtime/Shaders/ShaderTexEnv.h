// One texture stage of a pass: the texture property it samples, an optional matrix property for
// its coordinates, the colour and alpha combiner words and an optional constant colour.
#pragma once

#include "Runtime/Shaders/ParserTexEnv.h"
#include "Runtime/Shaders/ShaderColor.h"

#include <cstdint>
#include <utility>

class PropertySheet;
class TexEnv;

// Where a stage's environment and constant colour were found for one pair of sheets (the
// sheet and the global sheet); it holds while neither sheet adds a name.
struct LocatedTexEnv
{
    // The sheet's own environment of the stage's property, bound while it has a texture.
    TexEnv* own = nullptr;
    // Bound otherwise; never null once located.
    TexEnv* fallback = nullptr;
    const float* constantColor[4] = {};
};

struct ShaderTexEnv
{
    int textureNameId = -1;
    int matrixNameId = -1;
    uint32_t colorCombine = MakeCombinerWord(1, 1, 0, 0);
    uint32_t alphaCombine = MakeCombinerWord(1, 5, 0, 4);
    ShaderColor constantColor = ShaderColor::Literal(0.0f, 0.0f, 0.0f, 0.0f);
    bool hasConstantColor = false;

    // The environment to bind for the stage; a stage with a matrix makes it read that matrix.
    TexEnv& GetTexEnv(const PropertySheet* sheet) const;
    // Where GetTexEnv and the constant colour read from for the sheet (else the global sheet).
    LocatedTexEnv Locate(const PropertySheet* sheet) const;
    // GetTexEnv, from what Locate answered for the same sheets.
    TexEnv& GetLocatedTexEnv(const LocatedTexEnv& located) const;
    // (dimension, texgen mode) of the stage's property, (-1, -1) when there is none.
    std::pair<int, int> GetTexGen(const PropertySheet* sheet) const;
};
