// Per-draw property overrides: a small fixed buffer of (name id, type, values) entries that a
// renderer writes into its material's run-time sheet before each pass.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Threads/RefCounter.h"

#include <cstddef>
#include <cstdint>

namespace Vorix
{
class Material;
}

class MaterialPropertyBlock
{
public:
    static constexpr int kBufferSize = 144;
    // Entry types: two int32 words (name id, type), then the values.
    enum EntryType : int32_t
    {
        kFloatEntry = 0,
        kVectorEntry = 1,
        kMatrixEntry = 2
    };

    // False, and nothing appended, when the entry does not fit.
    bool AppendEntry(const void* bytes, int length);
    bool AddFloat(int nameId, float value);
    bool AddVector(int nameId, const Vector4f& value);
    bool AddMatrix(int nameId, const Matrix4x4f& value);
    void Clear() { m_Used = 0; }

    const uint8_t* GetBuffer() const { return m_Buffer; }
    int GetUsedBytes() const { return m_Used; }

    // Blocks that scripts make live on the heap and are shared with the renderers that draw
    // with them: a new block has one holder, and the last holder's release frees it.
    void Retain() { m_References.Retain(); }
    void Release()
    {
        if (m_References.Release() == 0)
            delete this;
    }

private:
    bool AddEntry(int nameId, EntryType type, const float* values, int count);

    uint8_t m_Buffer[kBufferSize] = {};
    int m_Used = 0;
    RefCounter m_References{1};
};

// Writes the block's values into the material's run-time sheet (not its saved properties).
void ApplyMaterialPropertyBlock(const MaterialPropertyBlock& block, Vorix::Material& material);
