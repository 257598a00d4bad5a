// Shader property lookups that fall back from a material's sheet to the global sheet, as the
// passes read their values; a null sheet reads the global sheet alone.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <utility>

class PropertySheet;
class TexEnv;

// Where the value is stored, null when neither sheet has it.
const float* LocateShaderPropertyFloat(const PropertySheet* sheet, int nameId);
const Vector4f* LocateShaderPropertyVector(const PropertySheet* sheet, int nameId);

float GetShaderPropertyFloat(const PropertySheet* sheet, int nameId);
// (0, 0, 0, 0) when neither sheet has the vector.
Vector4f GetShaderPropertyVector(const PropertySheet* sheet, int nameId);
// The identity when neither sheet has the matrix.
Matrix4x4f GetShaderPropertyMatrix(const PropertySheet* sheet, int nameId);
// (dimension, texgen mode) of the property's environment, (-1, -1) when there is none.
std::pair<int, int> GetShaderPropertyTexGen(const PropertySheet* sheet, int nameId);
// The environment a stage of the property binds for the dimension (5 = any); never null.
TexEnv& GetShaderPropertyTexEnv(const PropertySheet* sheet, int nameId, int dimension);
// What GetShaderPropertyTexEnv answers for any dimension, in two parts that hold while neither
// sheet adds a name: own, the sheet's environment of the property (null when it has none),
// answers while it has a texture assigned; fallback (never null) answers otherwise.
void LocateShaderPropertyTexEnv(const PropertySheet* sheet, int nameId, TexEnv*& own, TexEnv*& fallback);
