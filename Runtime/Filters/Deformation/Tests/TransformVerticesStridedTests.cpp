// The 21 strided transform routines: every row and column over several strides and matrices,
// checked against the math library's point and direction transforms and the copied words.
#include "Runtime/Filters/Deformation/TransformVerticesStrided.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using TangentRoutine = void (*)(const float*, const float*, const void*, const float*, void*, int, const float*);
using Routine = void (*)(const float*, const float*, const void*, const float*, void*, int);

// Each entry fills exactly one of the two pointers: row 0 uses withTangent because those routines
// take a seventh argument, rows 1 and 2 use plain. The test chooses the call by whether
// withTangent is null.
struct RoutineEntry
{
    const char* name;
    int row;    // 0 XYZNT, 1 XYZN, 2 XYZ
    int column; // 0-5 words, 6 colour and second uv
    TangentRoutine withTangent;
    Routine plain;
};

// Kept in the order row x 7 + column, so XYZN_2 sits at 1 x 7 + 2 = 9. The test works out the
// expected layout from row and column, so these two numbers must agree with the routine beside
// them.
const RoutineEntry kRoutines[21] = {
    {"XYZNT_0", 0, 0, s_TransformVertices_Strided_XYZNT_0_VFP, nullptr},
    {"XYZNT_1", 0, 1, s_TransformVertices_Strided_XYZNT_1_VFP, nullptr},
    {"XYZNT_2", 0, 2, s_TransformVertices_Strided_XYZNT_2_VFP, nullptr},
    {"XYZNT_3", 0, 3, s_TransformVertices_Strided_XYZNT_3_VFP, nullptr},
    {"XYZNT_4", 0, 4, s_TransformVertices_Strided_XYZNT_4_VFP, nullptr},
    {"XYZNT_5", 0, 5, s_TransformVertices_Strided_XYZNT_5_VFP, nullptr},
    {"XYZNT_CUV2", 0, 6, s_TransformVertices_Strided_XYZNT_CUV2_VFP, nullptr},
    {"XYZN_0", 1, 0, nullptr, s_TransformVertices_Strided_XYZN_0_VFP},
    {"XYZN_1", 1, 1, nullptr, s_TransformVertices_Strided_XYZN_1_VFP},
    {"XYZN_2", 1, 2, nullptr, s_TransformVertices_Strided_XYZN_2_VFP},
    {"XYZN_3", 1, 3, nullptr, s_TransformVertices_Strided_XYZN_3_VFP},
    {"XYZN_4", 1, 4, nullptr, s_TransformVertices_Strided_XYZN_4_VFP},
    {"XYZN_5", 1, 5, nullptr, s_TransformVertices_Strided_XYZN_5_VFP},
    {"XYZN_CUV2", 1, 6, nullptr, s_TransformVertices_Strided_XYZN_CUV2_VFP},
    {"XYZ_0", 2, 0, nullptr, s_TransformVertices_Strided_XYZ_0_VFP},
    {"XYZ_1", 2, 1, nullptr, s_TransformVertices_Strided_XYZ_1_VFP},
    {"XYZ_2", 2, 2, nullptr, s_TransformVertices_Strided_XYZ_2_VFP},
    {"XYZ_3", 2, 3, nullptr, s_TransformVertices_Strided_XYZ_3_VFP},
    {"XYZ_4", 2, 4, nullptr, s_TransformVertices_Strided_XYZ_4_VFP},
    {"XYZ_5", 2, 5, nullptr, s_TransformVertices_Strided_XYZ_5_VFP},
    {"XYZ_CUV2", 2, 6, nullptr, s_TransformVertices_Strided_XYZ_CUV2_VFP},
};

// Source vertex: position (words 0-2), normal (3-5), five words to copy (6-10), tangent
// (11-14), then padding up to the stride.
constexpr int kCopyWord = 6;
// Follows the five copied words: 6 + 5 = 11. The tangent ends with word 14, so 15 words is the
// smallest stride that holds a whole vertex.
constexpr int kTangentWord = 11;

// Index 0 allows an exact comparison, 1 exposes a direction that wrongly picks up the translation,
// and any other index mixes translation, rotation and uneven scale. The quaternion has unit length
// because s x s = 0.5 and two components hold s.
Matrix4x4f MatrixCase(int index)
{
    Matrix4x4f m;
    if (index == 0)
        return Matrix4x4f::identity;
    if (index == 1)
        return m.SetTranslateMatrix(Vector3f(1, 2, 3));
    const float s = 0.5f * std::sqrt(2.0f);
    return m.SetTRSMatrix(Vector3f(-4, 0.5f, 7), Quaternionf(0, s, 0, s), Vector3f(2, 3, 0.5f));
}

uint32_t Word(const std::vector<uint32_t>& words, int vertex, int strideWords, int word)
{
    return words[static_cast<size_t>(vertex) * strideWords + word];
}

// The buffer holds integers, so the floats are taken out with memcpy; reading them through a cast
// pointer would break the aliasing rules.
Vector3f Vec(const std::vector<uint32_t>& words, int vertex, int strideWords, int word)
{
    Vector3f v;
    std::memcpy(v.GetPtr(), &words[static_cast<size_t>(vertex) * strideWords + word], 12);
    return v;
}

// A tolerance of 0 makes EXPECT_NEAR demand equal values, which is how the identity case uses it.
void ExpectVector(const uint8_t* out, const Vector3f& expected, float tolerance, const std::string& what)
{
    float actual[3];
    std::memcpy(actual, out, 12);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

TEST(TransformVerticesStrided, EveryRoutineOverStridesAndMatrices)
{
    const int kVertices = 5;
    // Spare bytes after the last vertex. A routine that stored all four lanes of a final position
    // in an XYZ_0 run would write 16 bytes instead of 12 and change the first four of these.
    const int kGuard = 32;
    for (const RoutineEntry& routine : kRoutines)
    {
        // In words: no padding, one word of it, and four. The strides in bytes are 60, 64 and 76.
        for (int strideWords : {15, 16, 19})
        {
            for (int matrixIndex = 0; matrixIndex < 3; ++matrixIndex)
            {
                SCOPED_TRACE(std::string(routine.name) + " stride " + std::to_string(strideWords * 4) + " matrix " +
                             std::to_string(matrixIndex));
                std::vector<uint32_t> source(static_cast<size_t>(kVertices) * strideWords);
                for (int v = 0; v < kVertices; ++v)
                {
                    for (int w = 0; w < strideWords; ++w)
                    {
                        // Multiples of 0.25 that a float holds exactly and that differ for every
                        // vertex and word, so reading from the wrong place gives a wrong number.
                        // Vertex 1, word 2 gets 102 x 0.25 - 3 = 22.5.
                        const float f = static_cast<float>(v * 100 + w) * 0.25f - 3.0f;
                        std::memcpy(&source[static_cast<size_t>(v) * strideWords + w], &f, 4);
                    }
                    // Mirrored tangent on odd vertices; copied words as raw bit patterns.
                    const float tangentW = (v & 1) ? -1.0f : 1.0f;
                    std::memcpy(&source[static_cast<size_t>(v) * strideWords + kTangentWord + 3], &tangentW, 4);
                    // The last hex digit is the word and the one before it the vertex: vertex 2,
                    // word 3 holds 0xa0000023, so a failed comparison shows where the value came
                    // from.
                    for (int w = 0; w < 5; ++w)
                        source[static_cast<size_t>(v) * strideWords + kCopyWord + w] = 0xa0000000u + v * 16 + w;
                }
                const Matrix4x4f matrix = MatrixCase(matrixIndex);
                const int copied = routine.column == 6 ? 3 : routine.column;
                // Position, optional normal, copied words, optional tangent. XYZNT_CUV2 gives 12 +
                // 12 + 12 + 16 = 52 bytes, XYZ_0 only 12.
                const int outputBytes = 12 + (routine.row != 2 ? 12 : 0) + copied * 4 + (routine.row == 0 ? 16 : 0);
                std::vector<uint8_t> out(static_cast<size_t>(kVertices) * outputBytes + kGuard, 0xcd);

                const float* first = reinterpret_cast<const float*>(source.data());
                // One stride past the start of the last vertex, so padding after that vertex
                // counts too and the loop runs exactly kVertices times.
                const float* end = reinterpret_cast<const float*>(source.data() + source.size());
                const void* copy = source.data() + kCopyWord;
                if (routine.withTangent)
                    routine.withTangent(first, end, copy, matrix.GetPtr(), out.data(), strideWords * 4,
                                        reinterpret_cast<const float*>(source.data() + kTangentWord));
                else
                    routine.plain(first, end, copy, matrix.GetPtr(), out.data(), strideWords * 4);

                // The identity only multiplies by 1 and adds zeros, so nothing rounds. The other
                // matrices are compared with the math library within a margin; agreement to the
                // bit is the job of RowsAreSummedLeftToRightToTheBit.
                const float tolerance = matrixIndex == 0 ? 0.0f : 1e-3f;
                for (int v = 0; v < kVertices; ++v)
                {
                    const uint8_t* o = out.data() + static_cast<size_t>(v) * outputBytes;
                    ExpectVector(o, matrix.MultiplyPoint3(Vec(source, v, strideWords, 0)), tolerance, "position");
                    o += 12;
                    if (routine.row != 2)
                    {
                        // Normals are expected to go through the matrix like any direction,
                        // without an inverse transpose and without being normalised, so scale can
                        // change their length.
                        ExpectVector(o, matrix.MultiplyVector3(Vec(source, v, strideWords, 3)), tolerance, "normal");
                        o += 12;
                    }
                    // Source word for each output word. CUV2 reads 0, 3, 4 and the digit columns
                    // 0, 1, 2, 3, 4; only the first copied entries are used.
                    const int order[5] = {0, routine.column == 6 ? 3 : 1, routine.column == 6 ? 4 : 2, 3, 4};
                    for (int w = 0; w < copied; ++w)
                    {
                        uint32_t word;
                        std::memcpy(&word, o + 4 * w, 4);
                        EXPECT_EQ(word, Word(source, v, strideWords, kCopyWord + order[w])) << "copied word " << w;
                    }
                    o += copied * 4;
                    if (routine.row == 0)
                    {
                        ExpectVector(o, matrix.MultiplyVector3(Vec(source, v, strideWords, kTangentWord)), tolerance,
                                     "tangent");
                        EXPECT_EQ(
                            std::memcmp(o + 12, &source[static_cast<size_t>(v) * strideWords + kTangentWord + 3], 4), 0)
                            << "tangent w";
                    }
                }
                for (size_t i = out.size() - kGuard; i < out.size(); ++i)
                    ASSERT_EQ(out[i], 0xcd) << "wrote past vertex count x output size";
            }
        }
    }
}

// One vertex with easy numbers: the point (1, 1, 1) moves by (1, 2, 3) to (2, 3, 4), while the
// normal and the tangent must come out unchanged.
TEST(TransformVerticesStrided, TranslationLeavesDirectionsAlone)
{
    // Position, normal, colour, tangent: 44 bytes.
    struct Vertex
    {
        float position[3];
        float normal[3];
        uint32_t colour;
        float tangent[4];
    };
    const Vertex source{{1, 1, 1}, {0, 0, 1}, 0x11223344u, {0, 1, 0, -1}};
    Matrix4x4f matrix;
    matrix.SetTranslateMatrix(Vector3f(1, 2, 3));
    float out[11] = {};
    // Eleven floats are 44 bytes, the same as sizeof(Vertex), so the end pointer allows exactly
    // one vertex.
    s_TransformVertices_Strided_XYZNT_1_VFP(source.position, source.position + 11, &source.colour, matrix.GetPtr(), out,
                                            sizeof(Vertex), source.tangent);
    const float expected[11] = {2, 3, 4, 0, 0, 1, 0, 0, 1, 0, -1};
    for (int i = 0; i < 11; ++i)
    {
        // Slot 6 holds the colour's bits rather than a number, and the zero in expected only fills
        // the place. The word is compared below as an integer.
        if (i == 6)
            continue;
        EXPECT_EQ(out[i], expected[i]) << i;
    }
    uint32_t colour;
    std::memcpy(&colour, &out[6], 4);
    EXPECT_EQ(colour, 0x11223344u);
}
// The batched vertices must match what the per-component formula gives to the bit, summed
// left to right as m[12 + r] + m[r] x + m[4 + r] y + m[8 + r] z: another order changes the
// last bit for values like these, and that shows in the drawn frame.
TEST(TransformVerticesStrided, RowsAreSummedLeftToRightToTheBit)
{
    // Chosen so that every row of all three transforms rounds differently when the translation
    // is added last or the direction's last two products are summed first.
    const float m[16] = {-22.326f, 20.096f,  -42.489f, 0, 47.898f, 36.786f,  -19.901f, 0,
                         16.383f,  -39.006f, 16.752f,  0, 16.224f, -44.741f, -20.718f, 1};
    // Position in 0 to 2, normal in 3 to 5, tangent with its w in 6 to 9; the stride is the whole
    // array, 40 bytes.
    const float vertex[10] = {0.492f, -17.991f, -30.945f, -0.208f, -29.946f, -40.863f, -6.125f, -4.86f, -5.573f, -1.0f};
    // Relies on + grouping from the left, so the translation is added to the x product first.
    // Brackets or another order of terms here would change the rounding being tested.
    const auto point = [&](int r) {
        return m[12 + r] + m[r] * vertex[0] + m[4 + r] * vertex[1] + m[8 + r] * vertex[2];
    };
    const auto direction = [&](int r, const float* v) { return m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2]; };
    float expected[10];
    for (int r = 0; r < 3; ++r)
    {
        expected[r] = point(r);
        expected[3 + r] = direction(r, vertex + 3);
        expected[6 + r] = direction(r, vertex + 6);
    }
    expected[9] = vertex[9];

    // The copy pointer may be null in these three calls because the _0_ routines never read it.
    float withTangent[10] = {};
    s_TransformVertices_Strided_XYZNT_0_VFP(vertex, vertex + 10, nullptr, m, withTangent, sizeof vertex, vertex + 6);
    EXPECT_EQ(std::memcmp(withTangent, expected, sizeof expected), 0);
    // The shorter rows are prefixes of the same layout, so one expected array serves all three: 40
    // bytes for XYZNT, 24 for XYZN and 12 for XYZ.
    float withNormal[6] = {};
    s_TransformVertices_Strided_XYZN_0_VFP(vertex, vertex + 10, nullptr, m, withNormal, sizeof vertex);
    EXPECT_EQ(std::memcmp(withNormal, expected, sizeof withNormal), 0);
    float positionOnly[3] = {};
    s_TransformVertices_Strided_XYZ_0_VFP(vertex, vertex + 10, nullptr, m, positionOnly, sizeof vertex);
    EXPECT_EQ(std::memcmp(positionOnly, expected, sizeof positionOnly), 0);
}
} // namespace
