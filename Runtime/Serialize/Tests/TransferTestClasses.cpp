// The transfer test classes' field lists, sample values and registration.
#include "Runtime/Serialize/Tests/TransferTestClasses.h"

#include "Runtime/Serialize/MemoryCacher.h"

// One field list serves reading, writing and type tree building, with the transfer type deciding
// what each call does. The order of the calls is therefore the byte layout and also the order in
// which type tree nodes are numbered, so moving or adding a field changes both.
template <class TransferFunction> void TransferTestObject::Transfer(TransferFunction& transfer)
{
    // EditorExtension has no fields.
    transfer.SetVersion(3);
    TRANSFER(m_Flag);
    TRANSFER(m_Letter);
    TRANSFER(m_Byte);
    // Flag, letter and byte take three bytes, so a write from position 0 pads here to four.
    transfer.Align();
    TRANSFER(m_Short);
    TRANSFER(m_UShort);
    // The two shorts already fill four bytes, so no padding is due, yet the type tree still marks
    // m_UShort as aligned.
    transfer.Align();
    TRANSFER(m_Int);
    // Gives the node the type name SInt32, where the plain transfer of m_Int, also an int32_t,
    // gives int.
    transfer.TransferSInt32(m_Count, "m_Count");
    TRANSFER(m_Mask);
    TRANSFER(m_Float);
    TRANSFER(m_Double);
    transfer.Transfer(m_Name, "m_Name", 1);
    TRANSFER(m_Empty);
    TRANSFER(m_Five);
    TRANSFER(m_Floats);
    TRANSFER(m_Bytes);
    TRANSFER(m_Strings);
    TRANSFER(m_Points);
    transfer.Transfer(m_Nested, "m_Nested", 0x80);
    TRANSFER(m_Pair);
    TRANSFER(m_Map);
    TRANSFER(m_Target);
    TRANSFER(m_None);
    transfer.Transfer(m_Owner, "m_Owner", 0x10081);
    transfer.Transfer(m_Targets, "m_Targets", 0x40);
    TRANSFER(m_UV);
    TRANSFER(m_Rotation);
    TRANSFER(m_Color);
    TRANSFER(m_Packed);
    TRANSFER(m_Rect);
    TRANSFER(m_Bounds);
    TRANSFER(m_Matrix);

    // When reading, the transfer call replaces this size with the stored one. The resize has to
    // come before ReadTypelessData, which fills the vector's buffer.
    int32_t imageSize = static_cast<int32_t>(m_Image.size());
    transfer.TransferTypelessData(imageSize, "m_Image");
    if constexpr (TransferFunction::IsReading())
    {
        m_Image.resize(static_cast<size_t>(imageSize));
        transfer.ReadTypelessData(imageSize, m_Image.data());
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        transfer.WriteTypelessData(imageSize, m_Image.data());
    }
    else if constexpr (TransferFunction::IsTypeTree())
    {
        transfer.TypelessDataDone(imageSize, m_Image.data());
    }
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(TransferTestObject)

void TransferTestObject::FillWithSampleValues()
{
    m_Flag = true;
    m_Letter = 'q';
    m_Byte = 7;
    m_Short = -2;
    m_UShort = 0x1234;
    m_Int = -1;
    m_Count = 3;
    m_Mask = 0x80000001u;
    m_Float = 1.0f;
    m_Double = 1.5;
    m_Name = "ab";
    m_Empty.clear();
    m_Five = "hello";
    m_Floats = {1.0f, -2.0f};
    m_Bytes = {1, 2, 3, 4, 5};
    m_Strings = {"a", ""};
    m_Points = {Vector3f(1.0f, 2.0f, 3.0f)};
    m_Nested.m_Short = 5;
    m_Nested.m_Byte = 9;
    // The sample instance IDs are even because TransferTestFiles maps 2 * n to local ID n: 0x30 is
    // 48 and becomes local ID 24. An odd ID would be rounded down by the division and come back
    // changed.
    m_Nested.m_Link = PPtr<Object>::FromInstanceID(0x30);
    m_Nested.m_Label = "xyz";
    m_Pair = {7, "p"};
    m_Map = {{"x", 1}, {"yz", 2}};
    m_Target = PPtr<Object>::FromInstanceID(0x1234);
    m_None = PPtr<Object>();
    m_Owner.SetInstanceID(0x56);
    m_Targets = {PPtr<Object>::FromInstanceID(0x10), PPtr<Object>()};
    m_UV = Vector2f(0.5f, 2.0f);
    m_Rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_Color = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    m_Packed = ColorRGBA32(1, 2, 3, 4);
    m_Rect = Rectf(1.0f, 2.0f, 3.0f, 0.5f);
    m_Bounds = AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 0.5f, 0.5f));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_Matrix = Matrix4x4f(identity);
    // The identity alone is symmetric. With 2 at (1, 0) and 0 left at (0, 1), swapped rows and
    // columns show up.
    m_Matrix.Get(1, 0) = 2.0f;
    m_Matrix.Get(0, 3) = 5.0f;
    m_Matrix.Get(1, 3) = 6.0f;
    m_Matrix.Get(2, 3) = 7.0f;
    m_Image = {0xAA, 0xBB, 0xCC};
}

template <class TransferFunction> void TransferTestComponent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GameObject, "m_GameObject", 0x10061);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    // Eight bytes of reference and one of flag make nine, padded here to twelve.
    transfer.Align();
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(TransferTestComponent)

template <class TransferFunction> void TransferTestHeapOwner::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Color);
    // Dereferenced without a check: the constructor allocates m_Heap, and it must stay non-null
    // for as long as the object is transferred.
    transfer.Transfer(*m_Heap, "m_Heap");
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(TransferTestHeapOwner)

void RegisterTransferTestClasses()
{
    RegisterClassCallbacksOf<TransferTestObject>();
    RegisterClassCallbacksOf<TransferTestComponent>();
    RegisterClassCallbacksOf<TransferTestHeapOwner>();
}

std::vector<uint8_t> WriteObjectBytes(Object& object, uint32_t flags)
{
    std::vector<uint8_t> bytes;
    MemoryCacher cache(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.SetupWrite(cache, 0);
    object.VirtualTransferWrite(transfer);
    // The cached writer has to be ended before the vector it writes to is handed back.
    transfer.GetCachedWriter().End();
    return bytes;
}

ReadOutcome ReadObjectBytes(Object& object, const std::vector<uint8_t>& bytes, uint32_t flags)
{
    // The cacher takes a vector it may modify, so it gets a copy and the caller's bytes stay as
    // they are.
    std::vector<uint8_t> source = bytes;
    MemoryCacher cache(source);
    BinaryReadTransfer transfer(flags);
    transfer.SetupRead(cache, 0, static_cast<int64_t>(source.size()));
    object.VirtualTransferRead(transfer);
    ReadOutcome outcome;
    // Bad data is reported through the outcome instead of failing here. Comparing endPosition with
    // the size of the input shows whether the object used all of it.
    outcome.endPosition = transfer.GetCachedReader().End();
    outcome.corrupt = transfer.GetCachedReader().IsCorrupt();
    return outcome;
}
