// The rotation matrix of a quaternion as three columns of SSE lanes, for the conversions and the
// transform's matrix products that keep a matrix in registers.
#pragma once

#include "Runtime/Math/Quaternion.h"

#include <xmmintrin.h>

// Columns 0, 1 and 2 of the rotation matrix, rows 0 to 2 in lanes 0 to 2 and +0 in lane 3, as a
// rotation-and-translation matrix holds it.
struct QuaternionColumns
{
    __m128 column[3];
};

// Each element is formed with the products and sums of the scalar conversion, in the same order
// (1 - 2 (y2 + z2), 2 (xy - zw), ...), only several elements a lane apiece, so both forms give the
// same bits.
inline QuaternionColumns QuaternionToColumns(const Quaternionf& q)
{
    const __m128 xyzw = _mm_loadu_ps(q.GetPtr());
    const __m128 two = _mm_set1_ps(2.0f);
    // The diagonal: 1 - 2 (y2 + z2), 1 - 2 (x2 + z2), 1 - 2 (x2 + y2).
    const __m128 squares = _mm_mul_ps(xyzw, xyzw);
    const __m128 firstSquares = _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(3, 0, 0, 1));
    const __m128 secondSquares = _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(3, 1, 2, 2));
    const __m128 diagonal = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(two, _mm_add_ps(firstSquares, secondSquares)));
    // xy, xz, yz and zw, yw, xw: their differences are elements 01, 20 and 12, their sums 10, 02
    // and 21.
    const __m128 products = _mm_mul_ps(_mm_shuffle_ps(xyzw, xyzw, _MM_SHUFFLE(3, 1, 0, 0)),
                                       _mm_shuffle_ps(xyzw, xyzw, _MM_SHUFFLE(3, 2, 2, 1)));
    const __m128 withW = _mm_mul_ps(_mm_shuffle_ps(xyzw, xyzw, _MM_SHUFFLE(3, 0, 1, 2)),
                                    _mm_shuffle_ps(xyzw, xyzw, _MM_SHUFFLE(3, 3, 3, 3)));
    const __m128 differences = _mm_mul_ps(two, _mm_sub_ps(products, withW));
    const __m128 sums = _mm_mul_ps(two, _mm_add_ps(products, withW));
    const __m128 zero = _mm_setzero_ps();
    QuaternionColumns columns;
    // (00, 10, 20, 0): the first diagonal element and sum, then the second difference.
    columns.column[0] =
        _mm_shuffle_ps(_mm_unpacklo_ps(diagonal, sums), _mm_shuffle_ps(differences, zero, _MM_SHUFFLE(0, 0, 1, 1)),
                       _MM_SHUFFLE(2, 0, 1, 0));
    // (01, 11, 21, 0): the first difference, the second diagonal element, the third sum.
    columns.column[1] = _mm_shuffle_ps(_mm_unpacklo_ps(differences, diagonal),
                                       _mm_shuffle_ps(sums, zero, _MM_SHUFFLE(0, 0, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
    // (02, 12, 22, 0): the second sum, the third difference, the third diagonal element.
    columns.column[2] =
        _mm_shuffle_ps(_mm_shuffle_ps(sums, differences, _MM_SHUFFLE(2, 2, 1, 1)),
                       _mm_shuffle_ps(diagonal, zero, _MM_SHUFFLE(0, 0, 2, 2)), _MM_SHUFFLE(2, 0, 2, 0));
    return columns;
}
