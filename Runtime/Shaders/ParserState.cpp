// Defaults of the parser's fixed-function state block.
#include "Runtime/Shaders/ParserState.h"

// Fog follows the global fog properties unless a Fog block says otherwise.
ParserState::ParserState()
    : fogStart(ParserFloat::Reference("vorix_FogStart")), fogEnd(ParserFloat::Reference("vorix_FogEnd")),
      fogDensity(ParserFloat::Reference("vorix_FogDensity")), fogColor(ParserColor::Reference("vorix_FogColor"))
{
}
