// The GPU programs of one program type of a pass, in sub-program order, shared by reference.
// A set counts as usable only when it was offered programs and the device refused none.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class GpuProgram;
class PropertySheet;
class VertexChannelBindings;

class ProgramVariants
{
public:
    ProgramVariants();
    ProgramVariants(const ProgramVariants&) = delete;
    ProgramVariants& operator=(const ProgramVariants&) = delete;

    // Takes the program; one the device cannot run is deleted and marks the set refused.
    void Add(std::unique_ptr<GpuProgram> program);
    bool IsValid() const { return m_Offered && !m_Refused; }

    void Retain() { ++m_RefCount; }
    // Deletes the set (and its programs) when the last reference goes.
    void Release();

    // Notes whether the programs depend on the shadow keywords, then merges their vertex
    // channel needs into the pass's channels.
    void Prepare(VertexChannelBindings& passChannels);

    const std::vector<std::unique_ptr<GpuProgram>>& GetPrograms() const { return m_Programs; }
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    int GetRefCount() const { return m_RefCount; }

private:
    friend uint32_t GetShadowKeywordMasks(ProgramVariants& variants);
    ~ProgramVariants();

    int m_RefCount = 1;
    std::vector<std::unique_ptr<GpuProgram>> m_Programs;
    bool m_Offered = false;
    bool m_Refused = false;
    bool m_UsesShadowKeywords = false;
};

// The bits of SHADOWS_SCREEN and SHADOWS_CUBE; notes whether any program lists a shadow keyword.
uint32_t GetShadowKeywordMasks(ProgramVariants& variants);

// Binds the texture coordinates a fragment-only pass needs for the program's textures.
void BindSubprogramChannels(const GpuProgram& program, VertexChannelBindings& passChannels, const PropertySheet* sheet);

// The number of set bits of a 32-bit word. Counted in place: without a popcnt instruction in
// the build's baseline, std::popcount calls the compiler's runtime library, whose code is
// cold by the time the render loop asks.
inline int CountBits(uint32_t mask)
{
    mask = mask - ((mask >> 1) & 0x55555555u);
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    return static_cast<int>((((mask + (mask >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}
