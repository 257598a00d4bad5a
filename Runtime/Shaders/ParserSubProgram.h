// One parsed GPU sub-program: its text, channel bindings, keywords and parameters.
#pragma once

#include "Runtime/Shaders/ParserParam.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <memory>
#include <string>
#include <vector>

struct ParserSubProgram
{
    ParserSubProgram();

    // The last string of the block.
    std::string text;
    // Filled without validation.
    VertexChannelBindings channels;
    // The shader keywords of the last Keywords block, in order.
    std::vector<std::string> keywords;
    std::vector<ParserParam> vectorParams;
    std::vector<ParserParam> matrixParams;
    std::vector<ParserParam> textureParams;
};

using ParserSubProgramList = std::vector<std::unique_ptr<ParserSubProgram>>;
