// A parsed sub-shader: its passes in source order, its tags and LOD.
#pragma once

#include "Runtime/Shaders/ParserBasePass.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <memory>
#include <vector>

using ParserPassList = std::vector<std::unique_ptr<Tessarine::ParserBasePass>>;

struct ParserSubShader
{
    ParserPassList passes;
    // The state's tags when the sub-shader closed.
    ShaderTagMap tags;
    int lod = 0;
};
