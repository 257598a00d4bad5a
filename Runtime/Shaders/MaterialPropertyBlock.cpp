// Per-draw property overrides: appending entries and applying them to a material's sheet.
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <cstring>

namespace
{
// Name ID and entry type, 4 bytes each: 8 bytes.
constexpr int kHeaderBytes = 2 * int(sizeof(int32_t));

// Copies the bytes out, since reading a T through a cast pointer into the byte buffer could break
// alignment and aliasing rules.
template <class T> T ReadAt(const uint8_t* buffer, int offset)
{
    T value;
    std::memcpy(&value, buffer + offset, sizeof(T));
    return value;
}
} // namespace

// All or nothing: an entry that does not fit returns false and leaves the buffer and m_Used as
// they were.
bool MaterialPropertyBlock::AppendEntry(const void* bytes, int length)
{
    if (length < 0 || m_Used + length > kBufferSize)
        return false;
    std::memcpy(m_Buffer + m_Used, bytes, size_t(length));
    m_Used += length;
    return true;
}

// Assembles header and values locally and appends them in one go, so a full block never holds half
// an entry. The local array has room for 16 floats, so count must be 0 to 16; a float entry takes
// 12 bytes, a vector 24, a matrix 72.
bool MaterialPropertyBlock::AddEntry(int nameId, EntryType type, const float* values, int count)
{
    uint8_t entry[kHeaderBytes + 16 * sizeof(float)];
    const int32_t header[2] = {nameId, type};
    std::memcpy(entry, header, kHeaderBytes);
    std::memcpy(entry + kHeaderBytes, values, size_t(count) * sizeof(float));
    return AppendEntry(entry, kHeaderBytes + count * int(sizeof(float)));
}

bool MaterialPropertyBlock::AddFloat(int nameId, float value)
{
    return AddEntry(nameId, kFloatEntry, &value, 1);
}

bool MaterialPropertyBlock::AddVector(int nameId, const Vector4f& value)
{
    const float values[4] = {value.x, value.y, value.z, value.w};
    return AddEntry(nameId, kVectorEntry, values, 4);
}

bool MaterialPropertyBlock::AddMatrix(int nameId, const Matrix4x4f& value)
{
    return AddEntry(nameId, kMatrixEntry, value.m_Data, 16);
}

// Writes to the run-time sheet only, in the order the entries were added; the saved values stay
// unchanged. An unknown type or a cut-off entry ends the loop, because the start of the next entry
// is then unknown.
void ApplyMaterialPropertyBlock(const MaterialPropertyBlock& block, Vorix::Material& material)
{
    PropertySheet& sheet = material.GetProperties();
    const uint8_t* buffer = block.GetBuffer();
    const int used = block.GetUsedBytes();
    int offset = 0;
    // Each entry is checked to lie inside the used bytes before it is read.
    while (offset + kHeaderBytes <= used)
    {
        // A float followed by a vector uses 36 bytes: offset goes 0, 12, 36, and the loop ends as
        // 36 + 8 exceeds 36.
        const int32_t nameId = ReadAt<int32_t>(buffer, offset);
        const int32_t type = ReadAt<int32_t>(buffer, offset + 4);
        const int values = offset + kHeaderBytes;
        if (type == MaterialPropertyBlock::kVectorEntry && values + 16 <= used)
        {
            sheet.SetVectorComponents(nameId, ReadAt<float>(buffer, values), ReadAt<float>(buffer, values + 4),
                                      ReadAt<float>(buffer, values + 8), ReadAt<float>(buffer, values + 12));
            offset = values + 16;
        }
        else if (type == MaterialPropertyBlock::kMatrixEntry && values + 64 <= used)
        {
            Matrix4x4f matrix;
            std::memcpy(matrix.m_Data, buffer + values, 64);
            sheet.SetMatrix(nameId, matrix);
            offset = values + 64;
        }
        else if (type == MaterialPropertyBlock::kFloatEntry && values + 4 <= used)
        {
            sheet.SetFloat(nameId, ReadAt<float>(buffer, values));
            offset = values + 4;
        }
        else
            break;
    }
}
