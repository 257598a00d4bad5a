// A column-major 4x4 float matrix held a column per SSE register, and the product of two such
// matrices, for the matrix code that keeps its operands and results in registers.
#pragma once

#include <xmmintrin.h>

struct MatrixColumns
{
    __m128 column[4];
};

// Sixteen floats, column after column.
[[gnu::always_inline]] inline MatrixColumns LoadColumns(const float* data)
{
    return MatrixColumns{{_mm_loadu_ps(data), _mm_loadu_ps(data + 4), _mm_loadu_ps(data + 8), _mm_loadu_ps(data + 12)}};
}

[[gnu::always_inline]] inline void StoreColumns(const MatrixColumns& columns, float* data)
{
    _mm_storeu_ps(data, columns.column[0]);
    _mm_storeu_ps(data + 4, columns.column[1]);
    _mm_storeu_ps(data + 8, columns.column[2]);
    _mm_storeu_ps(data + 12, columns.column[3]);
}

// Column c of a x b: each element is a0 * b0 + a1 * b1 + a2 * b2 + a3 * b3, summed left to
// right, a row a lane; the scalar formula in that order gives the same bits.
[[gnu::always_inline]] inline __m128 MultiplyColumn(const MatrixColumns& a, __m128 bc)
{
    __m128 sum = _mm_mul_ps(a.column[0], _mm_shuffle_ps(bc, bc, _MM_SHUFFLE(0, 0, 0, 0)));
    sum = _mm_add_ps(sum, _mm_mul_ps(a.column[1], _mm_shuffle_ps(bc, bc, _MM_SHUFFLE(1, 1, 1, 1))));
    sum = _mm_add_ps(sum, _mm_mul_ps(a.column[2], _mm_shuffle_ps(bc, bc, _MM_SHUFFLE(2, 2, 2, 2))));
    return _mm_add_ps(sum, _mm_mul_ps(a.column[3], _mm_shuffle_ps(bc, bc, _MM_SHUFFLE(3, 3, 3, 3))));
}

// a x b (b applied first).
[[gnu::always_inline]] inline MatrixColumns MultiplyColumns(const MatrixColumns& a, const MatrixColumns& b)
{
    return MatrixColumns{{MultiplyColumn(a, b.column[0]), MultiplyColumn(a, b.column[1]),
                          MultiplyColumn(a, b.column[2]), MultiplyColumn(a, b.column[3])}};
}
