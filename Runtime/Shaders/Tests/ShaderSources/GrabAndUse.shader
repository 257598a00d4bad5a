// Screen grab, passes reused from other shaders, and directives a generator leaves behind.
Shader "FX/Glass" {
Properties {
	_BumpAmt ("Distortion", Range (0, 128)) = 10
	_BumpMap ("Normalmap", 2D) = "bump" { }
	_Cube ("Environment", Cube) = "_Skybox" { TexGen CubeReflect }
}
#line 10
SubShader {
	Tags { "Queue" = "Transparent" "RenderType" = "Opaque" }
	GrabPass { Name "BASE" Tags { "LightMode" = "Always" } }
	UsePass "VertexLit/BASE"
	Pass {
		Name "GLASS"
		Blend DstColor Zero
		ZWrite Off
		Fog { Mode Off }
		SetTexture [_Cube] { combine texture * primary, one - texture alpha }
		SetTexture [_GrabTexture] { combine previous + texture, previous +- texture }
		SetTexture [_BumpMap] { combine previous * texture - primary Quad }
	}
}
#warning using the simple glass on this device
SubShader {
	Pass {
		Color (1, 1, 1, 0.25)
		Blend SrcAlpha OneMinusSrcAlpha
		Lighting Off
		ZTest Less
		SetTexture [_Cube] { combine texture * primary }
	}
}
Fallback "Transparent/VertexLit"
}
