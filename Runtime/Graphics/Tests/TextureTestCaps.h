// The device capabilities as the texture tests read and change them (the capabilities header
// cannot be included beside the texture headers).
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
