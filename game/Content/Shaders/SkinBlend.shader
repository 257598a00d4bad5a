Shader "Fennoway/SkinBlend" {
    Properties {
        _Color ("Blend (alpha)", Color) = (1, 1, 1, 0)
        _MainTex ("Base", 2D) = "white" { }
        _BlendTex ("Next", 2D) = "white" { }
    }
    SubShader {
        Pass {
            Tags { "LightMode" = "Vertex" }
            Material { Diffuse (1, 1, 1, 1) Ambient (1, 1, 1, 1) }
            Lighting On
            SetTexture [_MainTex] { combine texture }
            SetTexture [_BlendTex] { constantColor [_Color] combine texture lerp(constant) previous }
            SetTexture [_MainTex] { combine previous * primary }
        }
    }
}
