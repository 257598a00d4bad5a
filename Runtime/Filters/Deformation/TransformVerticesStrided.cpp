// The strided transform routines as scalar code: the device build runs them in the VFP's
// vector mode, this host computes the same values one component at a time.
#include "Runtime/Filters/Deformation/TransformVerticesStrided.h"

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

inline void TransformPoint(const float* m, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r)
        out[r] = m[12 + r] + m[r] * x + m[4 + r] * y + m[8 + r] * z;
}

inline void TransformDirection(const float* m, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z;
}

template <Row kRow, int kColumn>
void TransformStrided(const float* position, const float* end, const void* copy, const float* matrix,
                      void* destination, int stride, const float* tangent)
{
    constexpr bool kNormals = kRow != kXYZ;
    constexpr int kCopyBytes = CopiedWordCount(kColumn) * 4;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(position);
    const uint8_t* srcEnd = reinterpret_cast<const uint8_t*>(end);
    const uint8_t* copySrc = static_cast<const uint8_t*>(copy);
    const uint8_t* tangentSrc = reinterpret_cast<const uint8_t*>(tangent);
    uint8_t* dst = static_cast<uint8_t*>(destination);
    // A copy of the matrix keeps it out of reach of the destination writes for the whole run.
    float m[16];
    std::memcpy(m, matrix, sizeof(m));
    while (src < srcEnd)
    {
        __builtin_prefetch(src + 512);
        float in[6];
        float out[6];
        std::memcpy(in, src, kNormals ? 24 : 12);
        TransformPoint(m, in, out);
        if constexpr (kNormals)
            TransformDirection(m, in + 3, out + 3);
        constexpr int kTransformedBytes = kNormals ? 24 : 12;
        std::memcpy(dst, out, kTransformedBytes);
        dst += kTransformedBytes;
        if constexpr (kCopyBytes > 0)
        {
            CopyWords(copySrc, dst, kColumn);
            copySrc += stride;
            dst += kCopyBytes;
        }
        if constexpr (kRow == kXYZNT)
        {
            float t[4];
            std::memcpy(t, tangentSrc, 16);
            TransformDirection(m, t, out);
            std::memcpy(dst, out, 12);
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
    void s_TransformVertices_Strided_XYZNT_##name##_VFP(const float* position, const float* end, const void* copy,   \
                                                        const float* matrix, void* destination, int stride,          \
                                                        const float* tangent)                                        \
    {                                                                                                                \
        TransformStrided<kXYZNT, column>(position, end, copy, matrix, destination, stride, tangent);                 \
    }

#define VORIX_STRIDED_ROUTINE(rowName, row, name, column)                                                              \
    void s_TransformVertices_Strided_##rowName##_##name##_VFP(const float* position, const float* end,              \
                                                              const void* copy, const float* matrix,                 \
                                                              void* destination, int stride)                         \
    {                                                                                                                \
        TransformStrided<row, column>(position, end, copy, matrix, destination, stride, nullptr);                    \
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
