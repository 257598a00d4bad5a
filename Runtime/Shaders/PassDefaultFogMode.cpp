// The process-wide default fog mode of shader passes.
#include "Runtime/Shaders/PassDefaultFogMode.h"

namespace
{
int32_t& PassDefaultFogMode()
{
    static int32_t mode = 0;
    return mode;
}
} // namespace

int32_t GetPassDefaultFogMode()
{
    return PassDefaultFogMode();
}

void SetPassDefaultFogMode(int32_t mode)
{
    PassDefaultFogMode() = mode;
}
