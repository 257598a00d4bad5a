// A parsed normal pass: the state in force where it was written, its texture stages and
// its GPU program lists.
#pragma once

#include "Runtime/Shaders/ParserBasePass.h"
#include "Runtime/Shaders/ParserState.h"
#include "Runtime/Shaders/ParserSubProgram.h"
#include "Runtime/Shaders/ParserTexEnv.h"

#include <memory>
#include <vector>

namespace Tessarine
{

// Program list index: 1 vertex program ("vp"), 2 fragment program ("fp"); 0 stays empty.
constexpr int kParserProgramTypeCount = 3;

class ParserPass : public ParserBasePass
{
public:
    explicit ParserPass(const ParserState& passState) : ParserBasePass(kParserPassNormal), state(passState) {}
    ~ParserPass() override;

    ParserState state;
    std::vector<ParserTexEnv> textures;
    // Null when the pass has no program of that type.
    std::unique_ptr<ParserSubProgramList> programs[kParserProgramTypeCount];
};

} // namespace Tessarine
