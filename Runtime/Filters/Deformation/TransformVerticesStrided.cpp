// The strided transform routines: the device build runs them in the VFP's vector mode, this
// host computes the three rows of a point or direction at once in SSE lanes. Each lane makes
// the products and sums of one row in the order the scalar formula does, so the results are
// the same to the bit as the one-component-at-a-time code.
#include "Runtime/Filters/Deformation/TransformVerticesStrided.h"

#include "Runtime/Math/MatrixColumns.h"

#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

namespace
{
enum Row
{
    kXYZNT,
    kXYZN,
    kXYZ,
};

// Column 6: the colour word, then the second uv set (words 3 and 4), skipping the first.
constexpr int kCUV2 = 6;

constexpr int CopiedWordCount(int column)
{
    return column == kCUV2 ? 3 : column;
}

inline void CopyWords(const uint8_t* copy, uint8_t* dst, int column)
{
    if (column == kCUV2)
    {
        std::memcpy(dst, copy, 4);
        std::memcpy(dst + 4, copy + 12, 8);
        return;
    }
    std::memcpy(dst, copy, static_cast<size_t>(column) * 4);
}

// Row r: m[r] * x + m[4 + r] * y + m[8 + r] * z, summed left to right.
inline __m128 TransformDirection(const MatrixColumns& m, const float* in)
{
    const __m128 xy =
        _mm_add_ps(_mm_mul_ps(m.column[0], _mm_set1_ps(in[0])), _mm_mul_ps(m.column[1], _mm_set1_ps(in[1])));
    return _mm_add_ps(xy, _mm_mul_ps(m.column[2], _mm_set1_ps(in[2])));
}

// Row r: m[12 + r] + m[r] * x + m[4 + r] * y + m[8 + r] * z, summed left to right.
inline __m128 TransformPoint(const MatrixColumns& m, const float* in)
{
    const __m128 x = _mm_add_ps(m.column[3], _mm_mul_ps(m.column[0], _mm_set1_ps(in[0])));
    const __m128 xy = _mm_add_ps(x, _mm_mul_ps(m.column[1], _mm_set1_ps(in[1])));
    return _mm_add_ps(xy, _mm_mul_ps(m.column[2], _mm_set1_ps(in[2])));
}

// Writes lanes 0 to 2: exactly 12 bytes, never past them.
inline void StoreThree(uint8_t* dst, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(dst), v);
    _mm_store_ss(reinterpret_cast<float*>(dst + 8), _mm_movehl_ps(v, v));
}

template <Row kRow, int kColumn>
void TransformStrided(const float* position, const float* end, const void* copy, const float* matrix, void* destination,
                      int stride, const float* tangent)
{
    constexpr bool kNormals = kRow != kXYZ;
    constexpr int kCopyBytes = CopiedWordCount(kColumn) * 4;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(position);
    const uint8_t* srcEnd = reinterpret_cast<const uint8_t*>(end);
    const uint8_t* copySrc = static_cast<const uint8_t*>(copy);
    const uint8_t* tangentSrc = reinterpret_cast<const uint8_t*>(tangent);
    uint8_t* dst = static_cast<uint8_t*>(destination);
    // The columns (lane 3 never stored) stay in registers, out of reach of the destination writes, for the whole run.
    const MatrixColumns m = LoadColumns(matrix);
    while (src < srcEnd)
    {
        __builtin_prefetch(src + 512);
        float in[6];
        std::memcpy(in, src, kNormals ? 24 : 12);
        StoreThree(dst, TransformPoint(m, in));
        dst += 12;
        if constexpr (kNormals)
        {
            StoreThree(dst, TransformDirection(m, in + 3));
            dst += 12;
        }
        if constexpr (kCopyBytes > 0)
        {
            CopyWords(copySrc, dst, kColumn);
            copySrc += stride;
            dst += kCopyBytes;
        }
        if constexpr (kRow == kXYZNT)
        {
            float t[3];
            std::memcpy(t, tangentSrc, 12);
            StoreThree(dst, TransformDirection(m, t));
            // w keeps its bits: it only says whether the binormal is mirrored.
            std::memcpy(dst + 12, tangentSrc + 12, 4);
            tangentSrc += stride;
            dst += 16;
        }
        src += stride;
    }
}
} // namespace

#define VORIX_STRIDED_TANGENT_ROUTINE(name, column)                                                                    \
    void s_TransformVertices_Strided_XYZNT_##name##_VFP(const float* position, const float* end, const void* copy,     \
                                                        const float* matrix, void* destination, int stride,            \
                                                        const float* tangent)                                          \
    {                                                                                                                  \
        TransformStrided<kXYZNT, column>(position, end, copy, matrix, destination, stride, tangent);                   \
    }

#define VORIX_STRIDED_ROUTINE(rowName, row, name, column)                                                              \
    void s_TransformVertices_Strided_##rowName##_##name##_VFP(                                                         \
        const float* position, const float* end, const void* copy, const float* matrix, void* destination, int stride) \
    {                                                                                                                  \
        TransformStrided<row, column>(position, end, copy, matrix, destination, stride, nullptr);                      \
    }

// Twenty-one exported names over one template: the pasted names are why these are macros.
extern "C"
{
VORIX_STRIDED_TANGENT_ROUTINE(0, 0)
VORIX_STRIDED_TANGENT_ROUTINE(1, 1)
VORIX_STRIDED_TANGENT_ROUTINE(2, 2)
VORIX_STRIDED_TANGENT_ROUTINE(3, 3)
VORIX_STRIDED_TANGENT_ROUTINE(4, 4)
VORIX_STRIDED_TANGENT_ROUTINE(5, 5)
VORIX_STRIDED_TANGENT_ROUTINE(CUV2, kCUV2)

VORIX_STRIDED_ROUTINE(XYZN, kXYZN, 0, 0)
VORIX_STRIDED_ROUTINE(XYZN, kXYZN, 1, 1)
VORIX_STRIDED_ROUTINE(XYZN, kXYZN, 2, 2)
VORIX_STRIDED_ROUTINE(XYZN, kXYZN, 3, 3)
VORIX_STRIDED_ROUTINE(XYZN, kXYZN, 4, 4)
VORIX_STRIDED_ROUTINE(XYZN, kXYZN, 5, 5)
VORIX_STRIDED_ROUTINE(XYZN, kXYZN, CUV2, kCUV2)

VORIX_STRIDED_ROUTINE(XYZ, kXYZ, 0, 0)
VORIX_STRIDED_ROUTINE(XYZ, kXYZ, 1, 1)
VORIX_STRIDED_ROUTINE(XYZ, kXYZ, 2, 2)
VORIX_STRIDED_ROUTINE(XYZ, kXYZ, 3, 3)
VORIX_STRIDED_ROUTINE(XYZ, kXYZ, 4, 4)
VORIX_STRIDED_ROUTINE(XYZ, kXYZ, 5, 5)
VORIX_STRIDED_ROUTINE(XYZ, kXYZ, CUV2, kCUV2)
}

#undef VORIX_STRIDED_ROUTINE
#undef VORIX_STRIDED_TANGENT_ROUTINE
