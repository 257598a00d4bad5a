// One built sub-program of a pass: its parameter bindings (built-in state and material
// properties), textures, vertex channels and shader keywords, and its shared program object.
#pragma once

#include "Runtime/Shaders/BuiltinShaderParams.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <cstdint>
#include <string>
#include <vector>

class GpuProgramObject;

class GpuProgram
{
public:
    struct TextureParam
    {
        int unit = 0;
        int nameId = -1;
        int dimension = 0;
    };

    explicit GpuProgram(GpuProgramObject* cacheEntry = nullptr);
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
    // Releases the shared program object.
    ~GpuProgram();

    void AddMatrixParam(int reg, int nameId, int rows, int columns);
    void AddVectorParam(int reg, int size, const std::string& name);
    void AddTextureParam(int unit, int nameId, int dimension);

    const BuiltinShaderParams& GetBuiltinParams() const { return m_BuiltinParams; }
    const std::vector<MaterialMatrixParam>& GetMatrixParams() const { return m_MatrixParams; }
    const std::vector<MaterialVectorParam>& GetVectorParams() const { return m_VectorParams; }
    const std::vector<TextureParam>& GetTextureParams() const { return m_TextureParams; }
    GpuProgramObject* GetCacheEntry() const { return m_CacheEntry; }

    VertexChannelBindings channels;
    // Bit k for each shader keyword k the sub-program lists.
    uint32_t keywordMask = 0;

private:
    BuiltinShaderParams m_BuiltinParams;
    std::vector<MaterialMatrixParam> m_MatrixParams;
    std::vector<MaterialVectorParam> m_VectorParams;
    std::vector<TextureParam> m_TextureParams;
    GpuProgramObject* m_CacheEntry = nullptr;
};
