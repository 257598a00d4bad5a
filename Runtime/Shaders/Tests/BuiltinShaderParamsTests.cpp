// Built-in program parameters: which names are engine state, and how a program sorts its
// declared parameters.
#include "Runtime/Shaders/BuiltinShaderParams.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GpuProgram.h"

#include <gtest/gtest.h>

namespace
{
int Id(const char* name)
{
    return FastPropertyName(name).index;
}
} // namespace

// Matrices and vectors are numbered separately, so both have an index 0. The light cases fit
// groups of four, one entry per light: position of light 3 is 4 + 3 = 7, spotDirection of light 2
// is 8 + 2 = 10, attenuation of light 1 is 12 + 1 = 13.
TEST(BuiltinShaderParamsTest, NamesHaveTheirFixedIndices)
{
    const struct
    {
        const char* name;
        bool matrix;
        int index;
    } cases[] = {
        {"glstate_matrix_mvp", true, 0},
        {"glstate_matrix_invtrans_modelview0", true, 6},
        {"glstate_matrix_texture3", true, 10},
        {"glstate_matrix_texture7", true, 14},
        {"glstate_light0_diffuse", false, 0},
        {"glstate_light3_position", false, 7},
        {"glstate_light2_spotDirection", false, 10},
        {"glstate_light1_attenuation", false, 13},
        {"glstate_lightmodel_ambient", false, 16},
        {"_ZBufferParams", false, 22},
        {"vorix_Scale", false, 30},
        {"vorix_SHC", false, 37},
    };
    for (const auto& c : cases)
    {
        // The tables hold property ids by slot, so a slot is checked by registering the name and
        // comparing ids.
        const int* table = c.matrix ? GetBuiltinMatrixParamNames() : GetBuiltinVectorParamNames();
        EXPECT_EQ(table[c.index], Id(c.name)) << c.name;
    }
}

TEST(BuiltinShaderParamsTest, BindingFillsSlotsMasksAndRefusesMaterialProperties)
{
    BuiltinShaderParams params;
    ResetBuiltinParams(params);
    // A register of -1 marks a slot that no parameter is bound to.
    EXPECT_EQ(params.matrices[10].reg, -1);

    EXPECT_TRUE(BindBuiltinMatrixParam(params, Id("glstate_matrix_texture3"), 8, 4, 4));
    EXPECT_EQ(params.matrices[10].reg, 8);
    EXPECT_EQ(params.matrices[10].rows, 4);

    EXPECT_TRUE(BindBuiltinVectorParam(params, Id("vorix_SHC"), 3, 4));
    EXPECT_EQ(params.vectorMask[0], 0u);
    // The mask has 32 bits per word: index 37 is word 1, bit 37 - 32 = 5.
    EXPECT_EQ(params.vectorMask[1], 1u << 5);
    ASSERT_EQ(params.vectorCount, 1);
    EXPECT_EQ(params.vectors[0].index, 37);

    // A refused name returns false and leaves the bound vectors as they were, which the final
    // count confirms.
    EXPECT_FALSE(BindBuiltinVectorParam(params, Id("_Color"), 4, 4));
    EXPECT_FALSE(BindBuiltinMatrixParam(params, Id("_Color"), 4, 4, 4));
    EXPECT_EQ(params.vectorCount, 1);
}

TEST(BuiltinShaderParamsTest, ProgramTiesSizeFourScaleOffsetVectorsToTheirTexture)
{
    GpuProgram program;
    // Only the first name qualifies: "_BumpMap_ST" has size 3, and "_ST" has no texture name
    // before the suffix.
    program.AddVectorParam(0, 4, "_MainTex_ST");
    program.AddVectorParam(1, 3, "_BumpMap_ST");
    program.AddVectorParam(2, 4, "_ST");
    program.AddVectorParam(3, 4, "_WorldSpaceCameraPos");
    program.AddMatrixParam(4, Id("_Object2World"), 4, 4);
    program.AddMatrixParam(8, Id("_Projector"), 4, 4);

    const auto& vectors = program.GetVectorParams();
    // The camera position went to the built-in parameters, leaving three ordinary vectors in the
    // order they were added.
    ASSERT_EQ(vectors.size(), 3u);
    EXPECT_EQ(vectors[0].texturePropertyId, Id("_MainTex"));
    EXPECT_EQ(vectors[1].texturePropertyId, -1);
    EXPECT_EQ(vectors[2].texturePropertyId, -1);
    EXPECT_EQ(program.GetBuiltinParams().vectorCount, 1);
    // "_Object2World" is built-in matrix 2, bound at register 4; "_Projector" is not built in and
    // stays in the program's own list.
    EXPECT_EQ(program.GetBuiltinParams().matrices[2].reg, 4);
    ASSERT_EQ(program.GetMatrixParams().size(), 1u);
    EXPECT_EQ(program.GetMatrixParams()[0].nameId, Id("_Projector"));
}
