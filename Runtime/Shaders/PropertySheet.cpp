// Shader property values by name id, and the global sheet.
#include "Runtime/Shaders/PropertySheet.h"

const float* PropertySheet::GetFloat(int32_t nameId) const
{
    const auto found = m_Floats.find(nameId);
    return found != m_Floats.end() ? &found->second : nullptr;
}

const Vector4f* PropertySheet::GetVector(int32_t nameId) const
{
    const auto found = m_Vectors.find(nameId);
    return found != m_Vectors.end() ? &found->second : nullptr;
}

PropertySheet& GetGlobalPropertySheet()
{
    static PropertySheet sheet;
    return sheet;
}
