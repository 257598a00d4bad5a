// What the texture upload reads of the device capabilities. It sits behind a header of its
// own because the capabilities header names texture formats in an enumeration of its own,
// which cannot be seen together with TextureFormat.
#pragma once

// Whether the device takes the texture format as it is (false outside 0..34).
bool IsTextureFormatSupportedGLES(int format);
int GetMaxTextureSizeGLES();
