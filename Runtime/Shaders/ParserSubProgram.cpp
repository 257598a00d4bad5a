// A parsed GPU sub-program.
#include "Runtime/Shaders/ParserSubProgram.h"

ParserSubProgram::ParserSubProgram()
{
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}
