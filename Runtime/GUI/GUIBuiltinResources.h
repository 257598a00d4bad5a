// The built-in resources the engine draws with: shaders and fonts by file name, and the engine's
// own text of each built-in shader, from which a shader is made when the resources file does
// not hold it.
#pragma once

#include <span>
#include <string>

#include "Runtime/BaseClasses/HideFlags.h"

class Font;
class Shader;

namespace Vorix
{
class Material;
}

// Hide flags of the GUI's own materials and shaders: not saved, not shown, not editable.
constexpr int kGUIHideFlags = kHideAndDontSave;

// The built-in shader resource of the file name, or null.
Shader* GetBuiltinShader(const std::string& fileName);
// The built-in font resource of the file name ("Arial.ttf"), or null.
Font* GetBuiltinFont(const std::string& fileName);
// The engine's own text of each built-in shader it draws with: the GUI's
// ("Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
// "Internal-GUITexture.shader", "Internal-GUITextureBlit.shader"), the flares'
// ("Internal-Flare.shader"), the image filters' copy ("Internal-BlitCopy.shader") and the
// halos' ("Internal-Halo.shader"). The built-in resources file is made of them.
struct BuiltinShaderText
{
    const char* fileName;
    const char* text;
};
std::span<const BuiltinShaderText> GetBuiltinShaderTexts();
// The text of the file name; empty for any other name.
const char* GetBuiltinShaderText(const std::string& fileName);
// A new material of the built-in shader of that file name, or, when the resources lack it, of
// the engine's own text of that shader.
Vorix::Material* CreateBuiltinMaterial(const std::string& fileName, int hideFlags);
// CreateBuiltinMaterial with kGUIHideFlags, for the GUI's shaders.
Vorix::Material* CreateGUIMaterial(const std::string& fileName);
