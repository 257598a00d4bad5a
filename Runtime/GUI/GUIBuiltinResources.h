// The built-in resources the GUI uses: shaders and fonts by file name, and the engine's own
// text of each GUI shader, from which a shader is made when the resources file does not hold it.
#pragma once

#include <string>

class Font;
class Shader;

namespace Vorix
{
class Material;
}

// Hide flags of the GUI's own materials and shaders: not saved, not shown, not editable.
constexpr int kGUIHideFlags = 13;

// The built-in shader resource of the file name, or null.
Shader* GetBuiltinShader(const std::string& fileName);
// The built-in font resource of the file name ("Arial.ttf"), or null.
Font* GetBuiltinFont(const std::string& fileName);
// The engine's text of a built-in GUI shader ("Internal-GUITextureClip.shader",
// "Internal-GUITextureClipText.shader", "Internal-GUITexture.shader",
// "Internal-GUITextureBlit.shader"); empty for any other name.
const char* GetGUIShaderText(const std::string& fileName);
// A new material with kGUIHideFlags for the built-in GUI shader of the file name: the
// resource's shader when it exists, else one made from the engine's text.
Vorix::Material* CreateGUIMaterial(const std::string& fileName);
// A material of the built-in shader of that file name, or, when the resources lack it, of the
// engine's own text of that shader.
Vorix::Material* CreateBuiltinMaterial(const std::string& fileName, const char* fallbackText, int hideFlags);
