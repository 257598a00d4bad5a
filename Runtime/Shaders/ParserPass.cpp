// A parsed normal pass.
#include "Runtime/Shaders/ParserPass.h"

namespace Tessarine
{

ParserPass::~ParserPass() = default;

} // namespace Tessarine
