// A set of shader property values keyed by property name id. For now it holds the float and
// vector values; the global sheet holds the values engine code sets for every shader (fog).
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Math/Vector4.h"

class PropertySheet
{
public:
    // Insert the value when the name is missing, else overwrite it.
    void SetFloat(int32_t nameId, float value) { m_Floats[nameId] = value; }
    void SetVector(int32_t nameId, const Vector4f& value) { m_Vectors[nameId] = value; }

    // Null when the sheet has no value of the name.
    const float* GetFloat(int32_t nameId) const;
    const Vector4f* GetVector(int32_t nameId) const;

private:
    std::map<int32_t, float> m_Floats;
    std::map<int32_t, Vector4f> m_Vectors;
};

// The global sheet, made on first use; it lives for the whole run.
PropertySheet& GetGlobalPropertySheet();
