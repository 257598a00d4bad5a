// The device capabilities as the texture tests read and change them; each test gets the
// context's own capabilities back when it ends.
#pragma once

namespace TextureTestCaps
{
// Keeps a copy of the capabilities, then fills them from the current context.
void SaveAndInitFromContext();
void Restore();
void SetFormatSupported(int format, bool supported);
void SetMaxTextureSize(int size);
bool HasAnisoFilter();
int MaxAnisotropy();
} // namespace TextureTestCaps
