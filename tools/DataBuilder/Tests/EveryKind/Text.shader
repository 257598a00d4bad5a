Shader "Tests/Text" {
Properties {
	_MainTex ("Font Texture", 2D) = "white" { }
	_Color ("Text Color", Color) = (1, 1, 1, 1)
}
SubShader {
	Lighting Off
	Cull Off
	ZWrite Off
	Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	BindChannels {
		Bind "vertex", vertex
		Bind "texcoord", texcoord
	}
	Pass {
		SetTexture [_MainTex] { constantColor [_Color] combine constant, constant * texture }
	}
}
}
