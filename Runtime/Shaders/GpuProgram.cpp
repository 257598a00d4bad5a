// A built sub-program's parameters.
#include "Runtime/Shaders/GpuProgram.h"

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GpuProgramCache.h"

// Collects the parameters of one sub-program and holds its share of a cached program object.
// Matrices and vectors are offered to the built-in tables first and join the material lists only
// when refused; textures go straight to their list. The constructor adds no reference: it takes
// over the caller's, which the destructor gives back, and a null entry is accepted.
GpuProgram::GpuProgram(GpuProgramObject* cacheEntry) : m_CacheEntry(cacheEntry)
{
    ResetBuiltinParams(m_BuiltinParams);
}

GpuProgram::~GpuProgram()
{
    GetGpuProgramCache().Release(m_CacheEntry);
}

void GpuProgram::AddMatrixParam(int reg, int nameId, int rows, int columns)
{
    if (BindBuiltinMatrixParam(m_BuiltinParams, nameId, reg, rows, columns))
        return;
    m_MatrixParams.push_back(MaterialMatrixParam{reg, nameId, rows, columns});
}

void GpuProgram::AddVectorParam(int reg, int size, const std::string& name)
{
    const int nameId = FastPropertyName(name.c_str()).index;
    if (BindBuiltinVectorParam(m_BuiltinParams, nameId, reg, size))
        return;
    MaterialVectorParam param{reg, nameId, size, -1};
    // "_MainTex_ST" carries the scale and offset of the texture property "_MainTex".
    constexpr size_t kSuffixLength = 3;
    // Only a four-component vector qualifies, and the length test keeps a bare "_ST" from
    // registering an empty texture name.
    if (size == 4 && name.size() > kSuffixLength &&
        name.compare(name.size() - kSuffixLength, kSuffixLength, "_ST") == 0)
        param.texturePropertyId = FastPropertyName(name.substr(0, name.size() - kSuffixLength).c_str()).index;
    m_VectorParams.push_back(param);
}

void GpuProgram::AddTextureParam(int unit, int nameId, int dimension)
{
    m_TextureParams.push_back(TextureParam{unit, nameId, dimension});
}
