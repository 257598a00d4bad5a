// Per-vertex lit shader with a base texture and a specular highlight.
Shader "VertexLit" {
Properties {
	_Color ("Main Color", Color) = (1,1,1,1)
	_SpecColor ("Specular Color", Color) = (1,1,1,1)
	_Emission ("Emissive Color", Color) = (0,0,0,0)
	_Shininess ("Shininess", Range (0.01, 1)) = 0.7
	_MainTex ("Base (RGB)", 2D) = "white" { }
}

SubShader {
	LOD 100
	Tags { "RenderType" = "Opaque" }

	// Vertex lights and lightmap-free ambient in one pass.
	Pass {
		Name "BASE"
		Tags { "LightMode" = "Vertex" }
		Material {
			Diffuse [_Color]
			Ambient [_Color]
			Shininess [_Shininess]
			Specular [_SpecColor]
			Emission [_Emission]
		}
		Lighting On
		SeparateSpecular On
		SetTexture [_MainTex] {
			constantColor [_Color]
			Combine texture * primary DOUBLE, texture * constant
		}
	}

	/* Lightmapped variant: the lightmap in the second
	   texture coordinate set, the base texture in the first. */
	Pass {
		Tags { "LightMode" = "VertexLM" }
		BindChannels {
			Bind "Vertex", vertex
			Bind "normal", normal
			Bind "texcoord1", texcoord0
			Bind "texcoord", texcoord1
		}
		SetTexture [vorix_Lightmap] {
			matrix [_LightmapMatrix]
			constantColor [_Color]
			combine texture * constant
		}
		SetTexture [_MainTex] {
			combine texture * previous DOUBLE, texture * primary
		}
	}
}

Fallback "Diffuse", 1
}
