/*
 * Checks how an object's name is serialized and when renaming marks the object dirty.
 */
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// NamedObject is abstract in the registry; a plain subclass serves the field-list tests.
class TestAsset : public NamedObject
{
public:
    TestAsset() : NamedObject(nullptr, kCreateObjectDefault) {}
};
} // namespace

TEST(NamedObject, NameIsAnAlignedStringUnderBase)
{
    TestAsset asset;
    asset.SetName("ab");
    // The length 2 takes four bytes, lowest first, then come the two characters and two zero bytes
    // that pad the data to a multiple of four.
    EXPECT_EQ(WriteFields(asset), (std::vector<uint8_t>{2, 0, 0, 0, 'a', 'b', 0, 0}));

    TestAsset copy;
    EXPECT_TRUE(ReadFields(copy, WriteFields(asset)));
    EXPECT_STREQ(copy.GetName(), "ab");

    const TypeTree tree = FieldTree(asset);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "NamedObject");
    EXPECT_EQ(ChildrenOf(tree), (std::vector<std::string>{"m_Name:string:1"}));
}

TEST(NamedObject, RenamingToTheSameTextKeepsTheDirtyBit)
{
    TestAsset asset;
    asset.SetName("fish");
    // Clears what construction and the first naming left behind, so the next check sees only the
    // effect of the repeated name.
    asset.ClearDirty();
    asset.SetName("fish");
    EXPECT_FALSE(asset.IsDirty());
    asset.SetName("eel");
    EXPECT_TRUE(asset.IsDirty());
    EXPECT_STREQ(asset.GetName(), "eel");
}
