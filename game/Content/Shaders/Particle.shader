Shader "Fennoway/Particle" {
    Properties {
        _Color ("Tint", Color) = (1, 1, 1, 1)
        _MainTex ("Particle", 2D) = "white" { }
    }
    SubShader {
        Tags { "Queue" = "Transparent" }
        Pass {
            ZWrite Off
            Cull Off
            Lighting Off
            Blend SrcAlpha One
            SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
        }
    }
}
