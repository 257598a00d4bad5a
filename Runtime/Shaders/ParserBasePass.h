// The common base of parsed passes: a normal pass, a UsePass reference or a GrabPass.
#pragma once

namespace Tessarine
{

enum ParserPassType
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

class ParserBasePass
{
public:
    explicit ParserBasePass(int type) : type(type) {}
    virtual ~ParserBasePass();
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;

    int type;
};

} // namespace Tessarine
