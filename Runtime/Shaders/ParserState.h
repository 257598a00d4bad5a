// The fixed-function state block of the parser: Category, SubShader, Pass, Material and Fog
// blocks nest copies of it, and every parsed pass keeps a full copy of the one in force.
#pragma once

#include "Runtime/Shaders/ParserColor.h"
#include "Runtime/Shaders/ParserFloat.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <string>

struct ParserState
{
    ParserState();

    // Upper-cased.
    std::string name;
    // Compare codes 1 Never .. 8 Always; 0 is off.
    int zTest = 4;
    int alphaTestFunc = 0;
    ParserFloat alphaTestRef = ParserFloat::Literal(0.0f);
    ParserFloat shininess = ParserFloat::Literal(0.0f);
    // 0 off, 1 front, 2 back.
    int cull = 2;
    bool zWrite = true;
    bool lighting = false;
    bool alphaToMask = false;
    // Blend factor codes, One Zero for colour and alpha.
    int blendSrc = 1;
    int blendDst = 0;
    int blendSrcAlpha = 1;
    int blendDstAlpha = 0;
    // R 8, G 4, B 2, A 1.
    int colorMask = 15;
    ParserColor color;
    ParserColor diffuse;
    ParserColor ambient;
    ParserColor specular;
    ParserColor emission;
    bool separateSpecular = false;
    ParserFloat fogStart;
    ParserFloat fogEnd;
    ParserFloat fogDensity;
    ParserColor fogColor;
    // -1 the global fog mode, 0 off, 1 linear, 2 exp, 3 exp2.
    int fogMode = -1;
    float offsetFactor = 0.0f;
    float offsetUnits = 0.0f;
    // 0 none, 1 emission, 2 ambient and diffuse.
    int colorMaterial = 0;
    VertexChannelBindings channels;
    ShaderTagMap tags;
    int lod = 0;
};
