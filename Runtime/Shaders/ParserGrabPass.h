// A parsed GrabPass: its name and tags.
#pragma once

#include "Runtime/Shaders/ParserBasePass.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <string>

namespace Tessarine
{

class ParserGrabPass : public ParserBasePass
{
public:
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}

    // Upper-cased.
    std::string name;
    ShaderTagMap tags;
};

} // namespace Tessarine
