Shader "Fennoway/Cutout" {
    Properties {
        _Color ("Main Color", Color) = (1, 1, 1, 1)
        _MainTex ("Base (alpha cuts)", 2D) = "white" { }
    }
    SubShader {
        Pass {
            Tags { "LightMode" = "Vertex" }
            AlphaTest Greater 0.5
            Cull Off
            Material { Diffuse [_Color] Ambient [_Color] }
            Lighting On
            SetTexture [_MainTex] { combine texture * primary, texture }
        }
    }
}
