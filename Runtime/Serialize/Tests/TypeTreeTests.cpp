/*
 * Checks the type trees built from field lists: the names, types, sizes, flags, versions, offsets
 * and addresses of their nodes, then path lookup and copying. Whole objects go through
 * GenerateTypeTreeOfObject, single values through TreeOf, and Find then picks nodes by dotted
 * path. The expected values follow from the Transfer methods of the test classes, so a change to a
 * field list there has to be matched here. Nodes hold raw pointers to the fields they describe, so
 * the tests compare those addresses before they destroy the object.
 */
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

namespace
{
const TypeTree& Find(const TypeTree& root, const char* path)
{
    // Stands in for a node that is not found, so that the test records a failure and goes on
    // instead of dereferencing null. It is static because the function returns a reference.
    static const TypeTree missing;
    const TypeTree* node = TypeTree::FindByPath(root, path);
    EXPECT_NE(node, nullptr) << path;
    return node != nullptr ? *node : missing;
}

// The expected m_ByteOffset of a field: its distance in bytes from the start of the object. It
// only has meaning for a field stored inside the object itself, not for one in a heap block.
int32_t OffsetInObject(const Object& object, const void* field)
{
    return static_cast<int32_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&object));
}

// A value transferred on its own: the root is the value's node.
template <class T> TypeTree TreeOf(T& value, TransferMetaFlags metaFlags = 0)
{
    // The flags given here land on the root and are inherited by the nodes below it, which the
    // alignment test relies on.
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.Transfer(value, "Base", metaFlags);
    return tree;
}

// No Align call between the fields: the serialized size is 1 + 4 = 5, although the compiler
// normally pads the struct itself to 8.
struct FlagAndNumber
{
    bool m_On = false;
    int32_t m_Value = 0;

    static const char* GetTypeString() { return "FlagAndNumber"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_On);
        TRANSFER(m_Value);
    }
};

// A bool aligned inside a nested value inside another.
struct AlignedInner
{
    bool m_On = false;
    static const char* GetTypeString() { return "AlignedInner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_On);
        transfer.Align();
    }
};
// m_Before comes ahead of the aligned value, so the test can tell a mark on the enclosing nodes
// from one that leaks to a sibling.
struct AlignedOuter
{
    int32_t m_Before = 0;
    AlignedInner m_Inner;
    static const char* GetTypeString() { return "AlignedOuter"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Before);
        TRANSFER(m_Inner);
    }
};
} // namespace

TEST(TypeTree, TheRootOfAnObjectIsBaseTypedWithItsClass)
{
    TransferTestObject* object = ProduceTransferTestObject<TransferTestObject>();
    TypeTree tree;
    GenerateTypeTreeOfObject(*object, tree);

    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "TransferTestObject");
    EXPECT_EQ(tree.m_Index, 0);
    EXPECT_EQ(tree.m_ByteOffset, 0);
    EXPECT_EQ(tree.m_Father, nullptr);
    // The version comes from the SetVersion call in the object's Transfer; a node whose type sets
    // none has version 1.
    EXPECT_EQ(tree.m_Version, 3);
    // -1 stands for a variable size; the strings and vectors among the fields make the whole
    // object variable.
    EXPECT_EQ(tree.m_ByteSize, -1);
    EXPECT_EQ(tree.m_DirectPtr, object);
    EXPECT_EQ(tree.m_MetaFlag, kMetaFlagAnyChildUsesAlignBytes);

    // Indices count nodes in creation order.
    EXPECT_EQ(Find(tree, "m_Flag").m_Index, 1);
    EXPECT_EQ(Find(tree, "m_Letter").m_Index, 2);
    // A string takes several nodes: m_Name itself, then Array, then size, hence two further on.
    EXPECT_EQ(Find(tree, "m_Name.Array.size").m_Index, Find(tree, "m_Name").m_Index + 2);

    // Fields inside the object have their offset; parts of containers do not.
    EXPECT_EQ(Find(tree, "m_Color").m_ByteOffset, OffsetInObject(*object, &object->m_Color));
    EXPECT_EQ(Find(tree, "m_Color.b").m_ByteOffset, OffsetInObject(*object, &object->m_Color.b));
    EXPECT_EQ(Find(tree, "m_Color.b").m_DirectPtr, &object->m_Color.b);
    EXPECT_EQ(Find(tree, "m_Nested.m_Byte").m_ByteOffset, OffsetInObject(*object, &object->m_Nested.m_Byte));
    // The elements live in the vector's own heap storage, so no offset from the object could reach
    // them.
    EXPECT_EQ(Find(tree, "m_Floats.Array").m_ByteOffset, -1);
    EXPECT_EQ(Find(tree, "m_Floats.Array.data").m_ByteOffset, -1);
    DestroyObjectNow(object);
}

// Compares one table row per node with the tree of an object that has every kind of field. The
// flags in a row are the field's own combined with those inherited from its father: m_Nested is
// transferred with 0x80 and its m_Link with 0x2, so m_Link carries 0x82. A field followed by Align
// also carries kMetaFlagAlignBytes, as m_Byte does.
TEST(TypeTree, NodesCarryTheTypeSizeAndFlagsOfTheirField)
{
    TransferTestObject* object = ProduceTransferTestObject<TransferTestObject>();
    TypeTree tree;
    GenerateTypeTreeOfObject(*object, tree);

    struct Case
    {
        const char* path;
        const char* type;
        int32_t byteSize;
        uint32_t metaFlags;
        // Set on the node that holds size and data. For containers that is the Array child, but
        // m_Image has no such child and is the array node itself.
        int32_t isArray;
        int32_t version;
    };
    const Case cases[] = {
        {"m_Flag", "bool", 1, 0, 0, 1},
        {"m_Letter", "char", 1, 0, 0, 1},
        {"m_Byte", "UInt8", 1, kMetaFlagAlignBytes, 0, 1},
        {"m_Short", "SInt16", 2, 0, 0, 1},
        {"m_UShort", "UInt16", 2, kMetaFlagAlignBytes, 0, 1},
        {"m_Int", "int", 4, 0, 0, 1},
        {"m_Count", "SInt32", 4, 0, 0, 1},
        {"m_Mask", "unsigned int", 4, 0, 0, 1},
        {"m_Double", "double", 8, 0, 0, 1},
        {"m_Name", "string", -1, 0x1 | kMetaFlagAnyChildUsesAlignBytes, 0, 1},
        {"m_Name.Array", "Array", -1, 0x1 | kMetaFlagAlignBytes, 1, 1},
        {"m_Name.Array.size", "SInt32", 4, 0x1, 0, 1},
        {"m_Name.Array.data", "char", 1, 0x1, 0, 1},
        {"m_Floats", "vector", -1, 0, 0, 1},
        {"m_Floats.Array.data", "float", 4, 0, 0, 1},
        {"m_Bytes", "vector", -1, kMetaFlagAnyChildUsesAlignBytes, 0, 1},
        {"m_Bytes.Array", "Array", -1, kMetaFlagAlignBytes, 1, 1},
        {"m_Strings.Array.data", "string", -1, kMetaFlagAnyChildUsesAlignBytes, 0, 1},
        {"m_Points.Array.data", "Vector3f", 12, 0x2000, 0, 1},
        {"m_Points.Array.data.z", "float", 4, 0x2000, 0, 1},
        {"m_Nested", "TransferTestNested", -1, 0x80 | kMetaFlagAnyChildUsesAlignBytes, 0, 1},
        {"m_Nested.m_Byte", "UInt8", 1, 0x80 | kMetaFlagAlignBytes, 0, 1},
        {"m_Nested.m_Link", "PPtr<Object>", 8, 0x82, 0, 1},
        {"m_Pair", "pair", -1, kMetaFlagAnyChildUsesAlignBytes, 0, 1},
        {"m_Pair.first", "int", 4, 0, 0, 1},
        {"m_Map", "map", -1, kMetaFlagAnyChildUsesAlignBytes, 0, 1},
        {"m_Map.Array.data", "pair", -1, kMetaFlagAnyChildUsesAlignBytes, 0, 1},
        {"m_Map.Array.data.second", "int", 4, 0, 0, 1},
        {"m_Target", "PPtr<Object>", 8, 0, 0, 1},
        {"m_Target.m_FileID", "SInt32", 4, 0x1, 0, 1},
        {"m_Target.m_PathID", "SInt32", 4, 0x1, 0, 1},
        {"m_Owner", "PPtr<Object>", 8, 0x10081, 0, 1},
        {"m_Targets.Array.data", "PPtr<Object>", 8, 0x40, 0, 1},
        {"m_UV", "Vector2f", 8, 0, 0, 1},
        {"m_Rotation", "Quaternionf", 16, 0x2000, 0, 1},
        {"m_Color", "ColorRGBA", 16, 0x2000, 0, 1},
        {"m_Color.a", "float", 4, 0x2001, 0, 1},
        {"m_Packed", "ColorRGBA", 4, 0x2000, 0, 2},
        {"m_Packed.rgba", "UInt32", 4, 0x2000, 0, 1},
        {"m_Rect", "Rectf", 16, 0, 0, 2},
        {"m_Rect.height", "float", 4, 0, 0, 1},
        {"m_Bounds", "AABB", 24, 0, 0, 1},
        {"m_Bounds.m_Extent", "Vector3f", 12, 0x2000, 0, 1},
        {"m_Matrix", "Matrix4x4f", 64, 0, 0, 1},
        {"m_Matrix.e32", "float", 4, 0, 0, 1},
        {"m_Image", "TypelessData", -1, kMetaFlagAlignBytes, 1, 1},
        {"m_Image.size", "SInt32", 4, 0, 0, 1},
        {"m_Image.data", "UInt8", 1, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        // All rows share the same assertions, so the trace is what names the failing path.
        SCOPED_TRACE(c.path);
        const TypeTree& node = Find(tree, c.path);
        EXPECT_EQ(node.m_Type, c.type);
        EXPECT_EQ(node.m_ByteSize, c.byteSize);
        EXPECT_EQ(node.m_MetaFlag, c.metaFlags);
        EXPECT_EQ(node.m_IsArray, c.isArray);
        EXPECT_EQ(node.m_Version, c.version);
    }
    // The matrix's parts come row by row.
    EXPECT_EQ(Find(tree, "m_Matrix").m_Children.front().m_Name, "e00");
    EXPECT_EQ(std::next(Find(tree, "m_Matrix").m_Children.begin())->m_Name, "e01");
    DestroyObjectNow(object);
}

// A fixed size is the sum of the children's sizes: three floats give 12. TransferTestNested has
// fixed parts of 2, 1 and 8 bytes, but its string turns the total into -1.
TEST(TypeTree, SizesAddUpWithoutPaddingAndAnyArrayMakesThemVariable)
{
    Vector3f vector;
    EXPECT_EQ(TreeOf(vector).m_ByteSize, 12);
    FlagAndNumber flagAndNumber;
    EXPECT_EQ(TreeOf(flagAndNumber).m_ByteSize, 5);
    TransferTestNested withString;
    EXPECT_EQ(TreeOf(withString).m_ByteSize, -1);
}

TEST(TypeTree, AlignmentMarksTheLastFieldAndEveryEnclosingNode)
{
    AlignedOuter outer;
    const TypeTree tree = TreeOf(outer, 0x800);
    // Align is called after m_On, so that node gets the mark itself. The two nodes around it only
    // record that something below them is aligned.
    EXPECT_EQ(Find(tree, "m_Inner.m_On").m_MetaFlag, 0x800 | kMetaFlagAlignBytes);
    EXPECT_EQ(Find(tree, "m_Inner").m_MetaFlag, 0x800 | kMetaFlagAnyChildUsesAlignBytes);
    EXPECT_EQ(tree.m_MetaFlag, 0x800 | kMetaFlagAnyChildUsesAlignBytes);
    // Children inherit their father's flags, but not the alignment mark.
    EXPECT_EQ(Find(tree, "m_Before").m_MetaFlag, 0x800u);

    TypeTree marked;
    TypeTreeTransfer transfer(marked, 0, nullptr, 0);
    // Opened by hand so that the father already carries 0x8000 before its first child exists. The
    // child takes over 0x800 and adds its own 0x1, giving 0x801, while 0x8000 is left behind.
    transfer.BeginTransfer("Base", "Marked", nullptr, 0x8800);
    int32_t value = 0;
    transfer.Transfer(value, "m_Value", 0x1);
    transfer.EndTransfer();
    EXPECT_EQ(Find(marked, "m_Value").m_MetaFlag, 0x801u);
}

TEST(TypeTree, AFieldOutsideTheObjectKeepsItsAddressButHasNoOffset)
{
    TransferTestHeapOwner* owner = ProduceTransferTestObject<TransferTestHeapOwner>();
    TypeTree tree;
    GenerateTypeTreeOfObject(*owner, tree);
    EXPECT_EQ(Find(tree, "m_Color.g").m_ByteOffset, OffsetInObject(*owner, &owner->m_Color.g));
    // The Vector3f is in a separate allocation. An offset from the object would be meaningless
    // there, so the node has -1 and only m_DirectPtr leads to the value.
    EXPECT_EQ(Find(tree, "m_Heap").m_ByteOffset, -1);
    EXPECT_EQ(Find(tree, "m_Heap").m_DirectPtr, owner->m_Heap.get());
    EXPECT_EQ(Find(tree, "m_Heap.y").m_DirectPtr, &owner->m_Heap->y);
    DestroyObjectNow(owner);
}

TEST(TypeTree, DottedPathsNameFieldsExactly)
{
    TransferTestHeapOwner* owner = ProduceTransferTestObject<TransferTestHeapOwner>();
    TypeTree tree;
    GenerateTypeTreeOfObject(*owner, tree);
    const TypeTree& color = Find(tree, "m_Color");
    // Compares addresses, since the lookup has to return the node in the tree itself and not an
    // equal one.
    EXPECT_EQ(TypeTree::FindByPath(tree, "m_Color.r"), &color.m_Children.front());
    EXPECT_EQ(TypeTree::FindByPath(tree, "m_Color"), &color);
    // In turn: a trailing dot, wrong case, a name cut short, a name too long, a step below a leaf,
    // a leading dot, an empty path, and a child named without its father.
    for (const char* missing : {"m_Color.", "m_color", "m_Colo", "m_ColorX", "m_Color.r.x", ".m_Color", "", "r"})
        EXPECT_EQ(TypeTree::FindByPath(tree, missing), nullptr) << '"' << missing << '"';
    DestroyObjectNow(owner);
}

TEST(TypeTree, ACopyOwnsItsSubtree)
{
    TransferTestHeapOwner* owner = ProduceTransferTestObject<TransferTestHeapOwner>();
    TypeTree copy;
    {
        // The source tree ends with this scope, so the checks after it would meet dangling nodes
        // if the copy still shared any with it.
        TypeTree tree;
        GenerateTypeTreeOfObject(*owner, tree);
        copy = tree;
        // Moving changes the root's address, so the children's m_Father has to be pointed at the
        // new root. The copy is taken first, while the source still holds its nodes.
        TypeTree moved(std::move(tree));
        EXPECT_EQ(Find(moved, "m_Heap").m_Father, &moved);
    }
    const TypeTree& heap = Find(copy, "m_Heap");
    EXPECT_EQ(heap.m_Father, &copy);
    // Checked one level further down as well: each copied node must point to its copied father,
    // not just the root's direct children.
    EXPECT_EQ(Find(copy, "m_Heap.z").m_Father, &heap);
    EXPECT_EQ(Find(copy, "m_Heap.z").m_Type, "float");
    DestroyObjectNow(owner);
}
