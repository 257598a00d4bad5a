Shader "Fennoway/MenuQuad" {
Properties {
	_MainTex ("Picture", 2D) = "white" { }
	_Color ("Tint", Color) = (1, 1, 1, 1)
}
SubShader {
	Tags { "Queue" = "Transparent" }
	Lighting Off
	Cull Off
	ZWrite Off
	Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	BindChannels {
		Bind "vertex", vertex
		Bind "texcoord", texcoord
		Bind "color", color
	}
	Pass {
		SetTexture [_MainTex] { combine texture * primary }
		SetTexture [_MainTex] { constantColor [_Color] combine previous * constant }
	}
}
}
