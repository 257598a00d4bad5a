// Alpha-tested, alpha-blended foliage with fog and a detail layer, inside a Category.
Shader "Transparent/Cutout/Leaves" {
Properties {
	_Color ("Main Color", Color) = (1, 1, 1, 1)
	_Cutoff ("Alpha cutoff", Range (0,1)) = 0.5
	_Detail ("Detail (RGB)", 2D) = "gray" { TexGen ObjectLinear }
	_MainTex ("Base (RGB) Trans (A)", 2D) = "white" { }
	_Wind ("Wind", Vector) = (1, 0.5, -0.25, 0)
	_Density ("Density", Float) = 0.02
}

Category {
	Tags { "Queue" = "AlphaTest" "IgnoreProjector" = "True" }
	Cull Off
	ZWrite On
	AlphaTest Greater [_Cutoff]
	Blend SrcAlpha OneMinusSrcAlpha
	ColorMask RGB
	Fog { Mode Exp2 Density [_Density] Color (0.5, 0.6, 0.7, 1) }

	SubShader {
		LOD 200
		Pass {
			Name "LEAVES"
			Lighting On
			ColorMaterial AmbientAndDiffuse
			Material { Diffuse (1,1,1,1) Ambient (1,1,1,1) }
			Offset -1, -1
			SetTexture [_MainTex] { combine texture * primary Double, texture * primary }
			SetTexture [_Detail] { combine previous * texture Double, previous }
		}
	}

	SubShader {
		Pass {
			ZTest LEqual
			AlphaToMask On
			Blend One OneMinusSrcAlpha, Zero One
			SetTexture [_MainTex] { constantColor [_Color] combine texture * constant, texture alpha * constant alpha }
		}
	}
}

Dependency "BillboardShader" = "Hidden/Leaves Billboard"
Fallback Off
}
