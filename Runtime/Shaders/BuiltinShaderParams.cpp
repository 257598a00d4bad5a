// The built-in parameter name tables and their binding into a program's parameter record.
#include "Runtime/Shaders/BuiltinShaderParams.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/StringUtility.h"

#include <string>

namespace
{
// Decides whether a parameter declared by a GPU program is built-in engine state. The constructor
// registers each built-in name and keeps its id at a fixed slot; Tables() builds the arrays once,
// on first use, and the two getters expose them. The bind functions search them for a name id and
// record the register under the slot number, not under the id. A false result leaves the parameter
// to the caller, and ResetBuiltinParams empties a record for fresh binding.
struct BuiltinNameTables
{
    BuiltinNameTables()
    {
        static const char* const kFixedMatrices[] = {"glstate_matrix_mvp",
                                                     "glstate_matrix_modelview0",
                                                     "_Object2World",
                                                     "glstate_matrix_projection",
                                                     "_World2Object",
                                                     "glstate_matrix_transpose_modelview0",
                                                     "glstate_matrix_invtrans_modelview0"};
        int m = 0;
        for (const char* name : kFixedMatrices)
            matrices[m++] = FastPropertyName(name).index;
        // The texture matrices follow the seven fixed ones: unit 3 lands in slot 7 + 3 = 10 and
        // unit 7 in slot 14, which fills the 15 slots exactly.
        for (int unit = 0; unit < 8; ++unit)
            matrices[m++] = FastPropertyName(FormatToString("glstate_matrix_texture%d", unit).c_str()).index;

        int v = 0;
        // The kind is the outer loop, so the four lights of one kind lie side by side:
        // glstate_light2_position gets slot 1 * 4 + 2 = 6.
        for (const char* kind : {"diffuse", "position", "spotDirection", "attenuation"})
        {
            for (int light = 0; light < 4; ++light)
                vectors[v++] = FastPropertyName(FormatToString("glstate_light%d_%s", light, kind).c_str()).index;
        }
        // These 22 names take slots 16 to 37. A name added here without raising
        // kBuiltinVectorParamCount would be written past the end of the array.
        static const char* const kOtherVectors[] = {"glstate_lightmodel_ambient",
                                                    "_WorldSpaceLightPos0",
                                                    "_LightColor0",
                                                    "_WorldSpaceCameraPos",
                                                    "_ProjectionParams",
                                                    "_ScreenParams",
                                                    "_ZBufferParams",
                                                    "_LightPositionRange",
                                                    "vorix_Ambient",
                                                    "vorix_LightmapFade",
                                                    "_LightShadowData",
                                                    "vorix_LightShadowBias",
                                                    "_LightSplitsNear",
                                                    "_LightSplitsFar",
                                                    "vorix_Scale",
                                                    "vorix_SHAr",
                                                    "vorix_SHAg",
                                                    "vorix_SHAb",
                                                    "vorix_SHBr",
                                                    "vorix_SHBg",
                                                    "vorix_SHBb",
                                                    "vorix_SHC"};
        for (const char* name : kOtherVectors)
            vectors[v++] = FastPropertyName(name).index;
    }

    int matrices[kBuiltinMatrixParamCount];
    int vectors[kBuiltinVectorParamCount];
};

const BuiltinNameTables& Tables()
{
    // Guarded one-time initialisation.
    static const BuiltinNameTables tables;
    return tables;
}

int IndexOf(const int* table, int count, int nameId)
{
    for (int i = 0; i < count; ++i)
    {
        if (table[i] == nameId)
            return i;
    }
    return -1;
}
} // namespace

const int* GetBuiltinMatrixParamNames()
{
    return Tables().matrices;
}

const int* GetBuiltinVectorParamNames()
{
    return Tables().vectors;
}

void ResetBuiltinParams(BuiltinShaderParams& params)
{
    params.vectorMask[0] = params.vectorMask[1] = 0;
    // Dropping the count retires the vector entries without clearing them. The matrices have no
    // count, so each slot must go back to reg -1.
    params.vectorCount = 0;
    for (BuiltinMatrixParam& matrix : params.matrices)
        matrix = BuiltinMatrixParam();
}

bool BindBuiltinMatrixParam(BuiltinShaderParams& params, int nameId, int reg, int rows, int columns)
{
    const int index = IndexOf(GetBuiltinMatrixParamNames(), kBuiltinMatrixParamCount, nameId);
    if (index < 0)
        return false;
    // Matrices are stored by slot, so binding the same name again overwrites the earlier register.
    BuiltinMatrixParam& slot = params.matrices[index];
    slot.reg = static_cast<int16_t>(reg);
    slot.rows = static_cast<uint8_t>(rows);
    slot.columns = static_cast<uint8_t>(columns);
    return true;
}

bool BindBuiltinVectorParam(BuiltinShaderParams& params, int nameId, int reg, int size)
{
    const int index = IndexOf(GetBuiltinVectorParamNames(), kBuiltinVectorParamCount, nameId);
    // With the list full, a built-in name still returns true, though nothing is recorded, so the
    // caller does not file it as a material parameter.
    if (index < 0 || params.vectorCount >= kBuiltinVectorParamCount)
        return index >= 0;
    BuiltinVectorParam& entry = params.vectors[params.vectorCount++];
    entry.reg = static_cast<int16_t>(reg);
    entry.index = static_cast<uint8_t>(index);
    entry.size = static_cast<uint8_t>(size);
    // Index 37 sets bit 5 of word 1. A name bound twice has one bit here but two entries in the
    // list.
    params.vectorMask[index / 32] |= 1u << (index % 32);
    return true;
}
