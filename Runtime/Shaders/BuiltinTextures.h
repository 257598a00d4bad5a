// The small textures the engine makes in code at start-up: the named defaults of shader texture
// properties ("white", "bump", ...) published in the global property sheet, the halo falloff,
// the light attenuation ramp, and the textures bound by environments without a texture.
#pragma once

#include <cstdint>

class Texture2D;

// Writes the pixel at (x, y) of a width x height image.
using BuiltinTextureFillRule = void (*)(uint8_t* pixel, int x, int y, int width, int height);

// Makes everything once; later calls return at once. Needs the graphics device.
void CreateBuiltinTextures();
// A hidden texture without mipmaps, filled pixel by pixel and uploaded.
Texture2D* CreateBuiltinTexture(int width, int height, int format, BuiltinTextureFillRule fill);

Texture2D* GetWhiteTexture();
Texture2D* GetHaloFalloffTexture();
Texture2D* GetAttenuationTexture();

// The device texture bound for a dimension when nothing is assigned; 0 when none exists.
unsigned GetDefaultTextureForDimension(int dimension);
// The "black" texture's device name (renderers without a lightmap bind it).
unsigned GetBlackTextureID();
// Stores the device texture of a dimension's default (1 to 5; 6 is the black texture).
void SetDefaultTextureForDimension(int dimension, unsigned textureID);
