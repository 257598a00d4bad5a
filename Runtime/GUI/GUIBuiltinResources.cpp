// The built-in shaders and fonts, the engine's own text of the shaders it draws with, and the
// materials made of them.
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

// Additive, over everything: whether a flare is hidden is the visibility ray's business.
constexpr const char* kFlareShaderText = R"(Shader "Hidden/Internal-Flare" {
Properties { _FlareTexture ("Flare", 2D) = "black" { } }
SubShader {
	Lighting Off
	Cull Off
	ZWrite Off
	ZTest Always
	Fog { Mode Off }
	Blend One One
	BindChannels {
		Bind "vertex", vertex
		Bind "color", color
		Bind "texcoord", texcoord
	}
	Pass {
		SetTexture [_FlareTexture] { combine texture * primary }
	}
}
})";

// The image filters' copy of a texture.
constexpr const char* kBlitCopyShader = R"(Shader "Hidden/BlitCopy" {
Properties { _MainTex ("Texture", 2D) = "white" { } }
SubShader {
	Pass {
		ZTest Always
		Cull Off
		ZWrite Off
		Fog { Mode Off }
		BindChannels {
			Bind "vertex", vertex
			Bind "texcoord", texcoord
		}
		SetTexture [_MainTex] { combine texture }
	}
}
})";

// Halos glow over what is behind them, tested against the depth but not hiding anything: the
// vertex colour scaled by the falloff texture's alpha (the global "_HaloFalloff", which the
// render settings set), added softly so that bright halos do not burn out.
constexpr const char* kHaloShaderText = R"(Shader "Hidden/Internal-Halo" {
SubShader {
	Tags { "Queue" = "Transparent" }
	Lighting Off
	Cull Off
	ZWrite Off
	Fog { Color (0, 0, 0, 0) }
	Blend OneMinusDstColor One
	BindChannels {
		Bind "vertex", vertex
		Bind "color", color
		Bind "texcoord", texcoord
	}
	Pass {
		SetTexture [_HaloFalloff] { combine primary * texture alpha }
	}
}
})";

constexpr BuiltinShaderText kBuiltinShaderTexts[] = {
    {"Internal-GUITextureClip.shader", kClipShader}, {"Internal-GUITextureClipText.shader", kClipTextShader},
    {"Internal-GUITexture.shader", kTextureShader},  {"Internal-GUITextureBlit.shader", kBlitShader},
    {"Internal-Flare.shader", kFlareShaderText},     {"Internal-BlitCopy.shader", kBlitCopyShader},
    {"Internal-Halo.shader", kHaloShaderText},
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

std::span<const BuiltinShaderText> GetBuiltinShaderTexts()
{
    return kBuiltinShaderTexts;
}

const char* GetBuiltinShaderText(const std::string& fileName)
{
    for (const BuiltinShaderText& entry : kBuiltinShaderTexts)
    {
        if (fileName == entry.fileName)
            return entry.text;
    }
    return "";
}

Vorix::Material* CreateBuiltinMaterial(const std::string& fileName, int hideFlags)
{
    if (Shader* shader = GetBuiltinShader(fileName))
        return Vorix::Material::CreateMaterial(*shader, hideFlags);
    return Vorix::Material::CreateFromShaderText(GetBuiltinShaderText(fileName), hideFlags);
}

Vorix::Material* CreateGUIMaterial(const std::string& fileName)
{
    return CreateBuiltinMaterial(fileName, kGUIHideFlags);
}
