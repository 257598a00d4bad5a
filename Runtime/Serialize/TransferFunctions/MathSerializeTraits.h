// The field lists of the math value types in serialized data: vectors, quaternions, colours,
// rectangles, bounding boxes and matrices. The math headers stay free of serialization.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

#include <cstddef>

// Values whose memory is their stored form: floats (or one packed word) in field order.
template <class T, int32_t kSize, TransferMetaFlags kNodeFlags = 0> struct PlainMathSerializeTraits
{
    // The size check rules out padding and extra members, and trivial copyability lets a reader
    // fill the object by copying bytes. None of the three conditions sees the order of the fields,
    // so the specializations with several fields assert their offsets as well.
    static_assert(sizeof(T) == kSize && std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>,
                  "a plain math type's memory must be exactly its stored fields");
    // Promises that a block copy and the field-by-field Transfer give the same stored bytes, so a
    // change to the members or to a field list has to keep the two in step.
    static constexpr bool kIsPlain = true;
    static constexpr int32_t kStoredSize = kSize;
    // None of these field lists reaches a PPtr, so the remap backend can pass over the value.
    static constexpr bool kMayHoldReferences = false;
    static constexpr TransferMetaFlags kTypeTreeNodeFlags = kNodeFlags;
};

// Vector-like node flag the type tree records on vectors, quaternions and colours.
inline constexpr TransferMetaFlags kVectorNodeMetaFlag = 0x2000;

// Takes the default node flags of 0, where the three- and four-component vectors pass
// kVectorNodeMetaFlag.
template <> struct SerializeTraits<Vector2f> : PlainMathSerializeTraits<Vector2f, 8>
{
    // With y at 4 in an 8-byte type, x can only sit at 0, which is the order Transfer visits them
    // in.
    static_assert(offsetof(Vector2f, y) == 4);
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> static void Transfer(Vector2f& value, TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
    }
};

// Twelve bytes with no fourth float as padding: in an array the second vector starts at byte 12,
// not 16.
template <> struct SerializeTraits<Vector3f> : PlainMathSerializeTraits<Vector3f, 12, kVectorNodeMetaFlag>
{
    static_assert(offsetof(Vector3f, y) == 4 && offsetof(Vector3f, z) == 8);
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> static void Transfer(Vector3f& value, TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.z, "z");
    }
};

template <> struct SerializeTraits<Vector4f> : PlainMathSerializeTraits<Vector4f, 16, kVectorNodeMetaFlag>
{
    static_assert(offsetof(Vector4f, y) == 4 && offsetof(Vector4f, z) == 8 && offsetof(Vector4f, w) == 12);
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> static void Transfer(Vector4f& value, TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.z, "z");
        transfer.Transfer(value.w, "w");
    }
};

template <> struct SerializeTraits<Quaternionf> : PlainMathSerializeTraits<Quaternionf, 16, kVectorNodeMetaFlag>
{
    // A quaternion type that held w first would fail here instead of loading its components into
    // the wrong members.
    static_assert(offsetof(Quaternionf, y) == 4 && offsetof(Quaternionf, z) == 8 && offsetof(Quaternionf, w) == 12);
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction> static void Transfer(Quaternionf& value, TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.z, "z");
        transfer.Transfer(value.w, "w");
    }
};

template <> struct SerializeTraits<ColorRGBAf> : PlainMathSerializeTraits<ColorRGBAf, 16, kVectorNodeMetaFlag>
{
    static_assert(offsetof(ColorRGBAf, g) == 4 && offsetof(ColorRGBAf, b) == 8 && offsetof(ColorRGBAf, a) == 12);
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> static void Transfer(ColorRGBAf& value, TransferFunction& transfer)
    {
        // The 1 is a metaflag on each channel; the binary backends ignore metaflags, so the stored
        // form is still four bare floats.
        transfer.Transfer(value.r, "r", 1);
        transfer.Transfer(value.g, "g", 1);
        transfer.Transfer(value.b, "b", 1);
        transfer.Transfer(value.a, "a", 1);
    }
};

// The packed colour: one little-endian word whose bytes are r, g, b, a.
template <> struct SerializeTraits<ColorRGBA32> : PlainMathSerializeTraits<ColorRGBA32, 4, kVectorNodeMetaFlag>
{
    // The same type string as ColorRGBAf, though the stored forms differ: 4 bytes here against 16
    // there. The version and the field list tell them apart.
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> static void Transfer(ColorRGBA32& value, TransferFunction& transfer)
    {
        // SetVersion is empty in the binary and remap backends, so the 2 adds no bytes to the
        // stored value.
        transfer.SetVersion(2);
        // Transferred as one word, not four bytes: r=1, g=2, b=3, a=4 is the value 0x04030201,
        // stored as 01 02 03 04.
        transfer.TransferUInt32(value.rgba, "rgba");
    }
};

template <> struct SerializeTraits<Rectf> : PlainMathSerializeTraits<Rectf, 16>
{
    // The last two floats are a size, not a second corner, and have to follow the position
    // directly.
    static_assert(offsetof(Rectf, y) == 4 && offsetof(Rectf, width) == 8 && offsetof(Rectf, height) == 12);
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> static void Transfer(Rectf& value, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.width, "width");
        transfer.Transfer(value.height, "height");
    }
};

template <> struct SerializeTraits<AABB> : PlainMathSerializeTraits<AABB, 24>
{
    // Offset 12 in a 24-byte type leaves exactly one Vector3f on each side, the centre first.
    static_assert(offsetof(AABB, m_Extent) == 12);
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction> static void Transfer(AABB& value, TransferFunction& transfer)
    {
        // Each half goes through the Vector3f field list, so centre (1,2,3) and extent (4,5,6) are
        // stored as the floats 1 to 6.
        transfer.Transfer(value.m_Center, "m_Center");
        transfer.Transfer(value.m_Extent, "m_Extent");
    }
};

// Held column by column, stored row by row: "e01" is row 0, column 1. Not plain.
template <> struct SerializeTraits<Matrix4x4f>
{
    // A block copy would store the transpose: the second float in memory is row 1, column 0, while
    // the second one stored is row 0, column 1.
    static constexpr bool kIsPlain = false;
    // Sixteen 4-byte floats.
    static constexpr int32_t kStoredSize = 64;
    static constexpr bool kMayHoldReferences = false;
    static constexpr TransferMetaFlags kTypeTreeNodeFlags = 0;

    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <class TransferFunction> static void Transfer(Matrix4x4f& value, TransferFunction& transfer)
    {
        // Listed in stored order, so row 1, column 2 picks index 1 * 4 + 2 = 6, "e12".
        static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                   "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
        {
            // The column has to be the inner loop to give row order; when reading, the value lands
            // in the matrix through what Get returns.
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(value.Get(row, column), kNames[row * 4 + column]);
        }
    }
};
