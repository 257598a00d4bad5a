// Sub-programs for several platforms, with keywords and parameters.
Shader "Hidden/Programs" {
SubShader {
	Tags { "Queue" = "Geometry+1" }
	Pass {
		Cull Back
		Program "vp" {
			SubProgram "opengl " {
				Keywords { "DIRECTIONAL" "LIGHTMAP_OFF" }
				Bind "vertex" Vertex
				Bind "normal" Normal
				Bind "texcoord" TexCoord0
				Vector 5 [_WorldSpaceLightPos0]
				Float 9 [_Strength]
				Matrix 0 [glstate_matrix_mvp]
				Matrix 4 [_Object2World] 3
"!!ARBvp1.0
PARAM c[9] = { program.local[0..8] };
DP4 result.position.w, vertex.position, c[4];
END
"
			}
			SubProgram "gles " {
				Keywords { "DIRECTIONAL" "LIGHTMAP_OFF" }
				"!!GLES
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
"
			}
		}
		Program "fp" {
			SubProgram "opengl " {
				SetTexture 0 [_MainTex] 2D
				SetTexture [_Ramp] 2D
"!!ARBfp1.0
TEX result.color, fragment.texcoord[0], texture[0], 2D;
END
"
			}
		}
		SetTexture [_MainTex] { combine texture lerp(texture) previous }
		SetTexture [_Ramp] { combine previous * texture + primary, previous dot3 texture }
	}
}
Fallback "VertexLit"
}
