// One texture stage of a pass: the texture property it samples, an optional matrix property for
// its coordinates, the colour and alpha combiner words and an optional constant colour.
#pragma once

#include "Runtime/Shaders/ParserTexEnv.h"
#include "Runtime/Shaders/ShaderColor.h"

#include <cstdint>
#include <utility>

class PropertySheet;
class TexEnv;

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
    // (dimension, texgen mode) of the stage's property, (-1, -1) when there is none.
    std::pair<int, int> GetTexGen(const PropertySheet* sheet) const;
};
