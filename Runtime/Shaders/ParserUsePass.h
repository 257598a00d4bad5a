// A parsed UsePass: a reference to a pass of another shader, resolved after the parse.
#pragma once

#include "Runtime/Shaders/ParserBasePass.h"

#include <string>
#include <utility>

namespace Tessarine
{

class ParserUsePass : public ParserBasePass
{
public:
    explicit ParserUsePass(std::string name) : ParserBasePass(kParserPassUse), name(std::move(name)) {}

    // The shader name, a slash and the pass name, as written.
    std::string name;
};

} // namespace Tessarine
