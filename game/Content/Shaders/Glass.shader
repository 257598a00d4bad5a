Shader "Fennoway/Glass" {
    Properties {
        _Color ("Tint", Color) = (0.7, 0.9, 1, 0.12)
    }
    SubShader {
        Tags { "Queue" = "Transparent" }
        Pass {
            ZWrite Off
            Lighting Off
            Blend SrcAlpha OneMinusSrcAlpha
            Color [_Color]
        }
    }
}
