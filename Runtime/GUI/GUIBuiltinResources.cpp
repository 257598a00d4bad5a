// The built-in GUI shaders and fonts, and the materials the GUI makes of the shaders.
#include "Runtime/GUI/GUIBuiltinResources.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>

namespace
{
// Textured quads tinted by their vertex colour; the second stage multiplies the alpha by the
// clip texture, whose coordinates come from the vertex positions through the clip matrix.
constexpr const char* kClipShader = R"(Shader "Hidden/Internal-GUITextureClip" {
Properties { _MainTex ("Texture", 2D) = "white" { } }
SubShader {
	Lighting Off
	Cull Off
	ZWrite Off
	ZTest Always
	Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	BindChannels {
		Bind "vertex", vertex
		Bind "color", color
		Bind "texcoord", texcoord
	}
	Pass {
		SetTexture [_MainTex] { combine texture * primary }
		SetTexture [_GUIClipTexture] { combine previous, previous * texture }
	}
}
})";

// Glyph coverage from the font texture's alpha, coloured by "_Color", then clipped.
constexpr const char* kClipTextShader = R"(Shader "Hidden/Internal-GUITextureClipText" {
Properties {
	_MainTex ("Font Texture", 2D) = "white" { }
	_Color ("Text Color", Color) = (1, 1, 1, 1)
}
SubShader {
	Lighting Off
	Cull Off
	ZWrite Off
	ZTest Always
	Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	BindChannels {
		Bind "vertex", vertex
		Bind "texcoord", texcoord
	}
	Pass {
		SetTexture [_MainTex] { constantColor [_Color] combine constant, constant * texture }
		SetTexture [_GUIClipTexture] { combine previous, previous * texture }
	}
}
})";

// Unclipped textured quads tinted by their vertex colour.
constexpr const char* kTextureShader = R"(Shader "Hidden/Internal-GUITexture" {
Properties { _MainTex ("Texture", 2D) = "white" { } }
SubShader {
	Lighting Off
	Cull Off
	ZWrite Off
	ZTest Always
	Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	BindChannels {
		Bind "vertex", vertex
		Bind "color", color
		Bind "texcoord", texcoord
	}
	Pass {
		SetTexture [_MainTex] { combine texture * primary }
	}
}
})";

// Copies its texture, tinted by the vertex colour, without blending.
constexpr const char* kBlitShader = R"(Shader "Hidden/Internal-GUITextureBlit" {
Properties { _MainTex ("Texture", 2D) = "white" { } }
SubShader {
	Lighting Off
	Cull Off
	ZWrite Off
	ZTest Always
	Fog { Mode Off }
	BindChannels {
		Bind "vertex", vertex
		Bind "color", color
		Bind "texcoord", texcoord
	}
	Pass {
		SetTexture [_MainTex] { combine texture * primary }
	}
}
})";

struct GUIShaderText
{
    const char* fileName;
    const char* text;
};

constexpr GUIShaderText kGUIShaderTexts[] = {
    {"Internal-GUITextureClip.shader", kClipShader},
    {"Internal-GUITextureClipText.shader", kClipTextShader},
    {"Internal-GUITexture.shader", kTextureShader},
    {"Internal-GUITextureBlit.shader", kBlitShader},
};
} // namespace

Shader* GetBuiltinShader(const std::string& fileName)
{
    return GetBuiltinResourceManager().GetResource<Shader>(fileName);
}

Font* GetBuiltinFont(const std::string& fileName)
{
    return GetBuiltinResourceManager().GetResource<Font>(fileName);
}

const char* GetGUIShaderText(const std::string& fileName)
{
    for (const GUIShaderText& entry : kGUIShaderTexts)
    {
        if (fileName == entry.fileName)
            return entry.text;
    }
    return "";
}

Vorix::Material* CreateBuiltinMaterial(const std::string& fileName, const char* fallbackText, int hideFlags)
{
    if (Shader* shader = GetBuiltinShader(fileName))
        return Vorix::Material::CreateMaterial(*shader, hideFlags);
    return Vorix::Material::CreateFromShaderText(fallbackText, hideFlags);
}

Vorix::Material* CreateGUIMaterial(const std::string& fileName)
{
    return CreateBuiltinMaterial(fileName, GetGUIShaderText(fileName), kGUIHideFlags);
}
