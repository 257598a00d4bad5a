// One parsed texture stage (a SetTexture of a pass): the texture, its coordinate matrix,
// the colour and alpha combiner words and the stage's constant colour.
#pragma once

#include "Runtime/Shaders/ParserColor.h"

#include <cstdint>
#include <string>

// Combiner word: bits 0-7 second source, 8-15 operation, 16-23 first source, 24-31 scale
// (1, 2 or 4). Source byte: 0 previous, 1 texture, 2 constant, 3 primary, +4 the source's
// alpha, +8 one minus the source.
constexpr uint32_t MakeCombinerWord(uint32_t scale, uint32_t source1, uint32_t operation, uint32_t source2)
{
    return (scale << 24) | (source1 << 16) | (operation << 8) | source2;
}

struct ParserTexEnv
{
    // The texture property's name; empty when none.
    std::string textureName;
    // The matrix property applied to the texture coordinates; empty when none.
    std::string matrixName;
    // Replace with the texture.
    uint32_t colorCombine = MakeCombinerWord(1, 1, 0, 0);
    // Replace with the texture's alpha; second source the previous alpha.
    uint32_t alphaCombine = MakeCombinerWord(1, 5, 0, 4);
    ParserColor constantColor = ParserColor::Literal(0.0f, 0.0f, 0.0f, 0.0f);
    bool hasConstantColor = false;
};
