// Strided vertex transforms for dynamic batching: a run of interleaved vertices placed by one
// matrix and written packed, the vertex's other channels copied word by word.
#pragma once

// Arguments of every routine: first source position (the normal follows it in the XYZN and
// XYZNT rows), source end (first position + stride x vertex count), the first word to copy
// (ignored by the _0_ routines), the matrix (16 floats, column-major), the destination and the
// source stride in bytes; the XYZNT row also takes the first source tangent (4 floats).
//
// Output per vertex: position, [normal], the copied words, [tangent]; exactly that many bytes
// per vertex are written. The digit names how many consecutive words are copied; CUV2 copies
// words 0, 3 and 4 (colour and the second uv set, skipping the first). The routines form a
// table of rows XYZNT, XYZN, XYZ by columns 0 to 5 and CUV2, indexed as row x 7 + column.
extern "C"
{
void s_TransformVertices_Strided_XYZNT_0_VFP(const float* position, const float* end, const void* copy,
                                             const float* matrix, void* destination, int stride, const float* tangent);
void s_TransformVertices_Strided_XYZNT_1_VFP(const float* position, const float* end, const void* copy,
                                             const float* matrix, void* destination, int stride, const float* tangent);
void s_TransformVertices_Strided_XYZNT_2_VFP(const float* position, const float* end, const void* copy,
                                             const float* matrix, void* destination, int stride, const float* tangent);
void s_TransformVertices_Strided_XYZNT_3_VFP(const float* position, const float* end, const void* copy,
                                             const float* matrix, void* destination, int stride, const float* tangent);
void s_TransformVertices_Strided_XYZNT_4_VFP(const float* position, const float* end, const void* copy,
                                             const float* matrix, void* destination, int stride, const float* tangent);
void s_TransformVertices_Strided_XYZNT_5_VFP(const float* position, const float* end, const void* copy,
                                             const float* matrix, void* destination, int stride, const float* tangent);
void s_TransformVertices_Strided_XYZNT_CUV2_VFP(const float* position, const float* end, const void* copy,
                                                const float* matrix, void* destination, int stride,
                                                const float* tangent);

void s_TransformVertices_Strided_XYZN_0_VFP(const float* position, const float* end, const void* copy,
                                            const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZN_1_VFP(const float* position, const float* end, const void* copy,
                                            const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZN_2_VFP(const float* position, const float* end, const void* copy,
                                            const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZN_3_VFP(const float* position, const float* end, const void* copy,
                                            const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZN_4_VFP(const float* position, const float* end, const void* copy,
                                            const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZN_5_VFP(const float* position, const float* end, const void* copy,
                                            const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZN_CUV2_VFP(const float* position, const float* end, const void* copy,
                                               const float* matrix, void* destination, int stride);

void s_TransformVertices_Strided_XYZ_0_VFP(const float* position, const float* end, const void* copy,
                                           const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZ_1_VFP(const float* position, const float* end, const void* copy,
                                           const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZ_2_VFP(const float* position, const float* end, const void* copy,
                                           const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZ_3_VFP(const float* position, const float* end, const void* copy,
                                           const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZ_4_VFP(const float* position, const float* end, const void* copy,
                                           const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZ_5_VFP(const float* position, const float* end, const void* copy,
                                           const float* matrix, void* destination, int stride);
void s_TransformVertices_Strided_XYZ_CUV2_VFP(const float* position, const float* end, const void* copy,
                                              const float* matrix, void* destination, int stride);
}
