// The built-in state a GPU program may read (transformation matrices, the first four lights,
// camera, screen and ambient values) and the parameter record that sorts a program's declared
// parameters into built-in and material parameters.
#pragma once

#include <cstdint>
#include <vector>

enum
{
    kBuiltinMatrixParamCount = 15,
    kBuiltinVectorParamCount = 38
};

struct BuiltinVectorParam
{
    int16_t reg = -1;
    uint8_t index = 0;
    uint8_t size = 0;
};

struct BuiltinMatrixParam
{
    int16_t reg = -1;
    uint8_t rows = 0;
    uint8_t columns = 0;
};

struct MaterialMatrixParam
{
    int reg = -1;
    int nameId = -1;
    int rows = 0;
    int columns = 4;
};

struct MaterialVectorParam
{
    int reg = -1;
    int nameId = -1;
    int size = 0;
    // The texture property whose scale and offset this "_ST" vector carries, or -1.
    int texturePropertyId = -1;
};

struct BuiltinShaderParams
{
    // Bit i set when built-in vector i is used (two 32-bit words).
    uint32_t vectorMask[2] = {};
    BuiltinVectorParam vectors[kBuiltinVectorParamCount];
    int vectorCount = 0;
    BuiltinMatrixParam matrices[kBuiltinMatrixParamCount];
};

// The name ids of the built-in matrices and vectors, in their fixed index order.
const int* GetBuiltinMatrixParamNames();
const int* GetBuiltinVectorParamNames();

void ResetBuiltinParams(BuiltinShaderParams& params);
bool BindBuiltinMatrixParam(BuiltinShaderParams& params, int nameId, int reg, int rows, int columns);
bool BindBuiltinVectorParam(BuiltinShaderParams& params, int nameId, int reg, int size);
