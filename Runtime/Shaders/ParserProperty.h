// One parsed property declaration of a shader's Properties block.
#pragma once

#include "Runtime/Shaders/ParserTextureInfo.h"

#include <string>

enum ParserPropertyType
{
    kParserPropertyColor = 0,
    kParserPropertyVector = 1,
    kParserPropertyFloat = 2,
    kParserPropertyRange = 3,
    kParserPropertyTexture = 4,
};

struct ParserProperty
{
    // The identifier, for example _MainTex.
    std::string name;
    // The display string.
    std::string description;
    int type = kParserPropertyColor;
    // Color and Vector: the components; Float: [0] the default; Range: the default, the
    // minimum and the maximum. Unused entries stay 0.
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ParserTextureInfo texture;
};
