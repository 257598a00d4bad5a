// The parsed pass base; its destructor is the one out-of-line virtual of the hierarchy.
#include "Runtime/Shaders/ParserBasePass.h"

namespace Tessarine
{

ParserBasePass::~ParserBasePass() = default;

} // namespace Tessarine
