// The fog mode that shader passes without a fog mode of their own draw with; the render
// settings of the level that was applied last store it.
#pragma once

#include <cstdint>

// 0 (no fog) until a level's render settings are applied; any other value is a device fog mode.
int32_t GetPassDefaultFogMode();
void SetPassDefaultFogMode(int32_t mode);
