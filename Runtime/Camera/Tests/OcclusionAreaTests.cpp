// The occlusion area: its defaults, its stored field list and the script setters.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/Tests/RenderTestScene.h"

namespace
{
// Tests an occlusion area as plain data: what Reset gives it, how its fields are stored and what
// its setters touch. MakeArea produces areas by themselves, without a game object, and records
// their ids; TearDown destroys them before the render scene is taken down. The tests use the scene
// only to see that editing an area leaves its visibility data alone.
class OcclusionAreaTest : public RenderTestScene
{
protected:
    // Reset fills in the defaults, so each test starts from the same values. The fixture keeps
    // ownership, and the reference is good until TearDown.
    OcclusionArea& MakeArea()
    {
        auto* area =
            static_cast<OcclusionArea*>(Object::Produce(ClassID::OcclusionArea, 0, nullptr, kCreateObjectDefault));
        m_Areas.push_back(area->GetInstanceID());
        area->Reset();
        return *area;
    }
    void TearDown() override
    {
        for (int32_t id : m_Areas)
            DestroyObjectNow(InstanceIDToObject(id));
        RenderTestScene::TearDown();
    }

private:
    std::vector<int32_t> m_Areas;
};

TEST_F(OcclusionAreaTest, ResetGivesAUnitBoxThatIsBothKindsOfVolume)
{
    const OcclusionArea& area = MakeArea();
    EXPECT_EQ(area.GetSize(), Vector3f(1, 1, 1));
    EXPECT_EQ(area.GetCenter(), Vector3f(0, 0, 0));
    EXPECT_TRUE(area.IsViewVolume());
    EXPECT_TRUE(area.IsTargetVolume());
    EXPECT_EQ(area.GetTargetResolution(), 0);
}

TEST_F(OcclusionAreaTest, FieldsAreStoredInOrderAndRoundTrip)
{
    OcclusionArea& area = MakeArea();
    const TypeTree tree = FieldTree(area);
    EXPECT_EQ(tree.m_Version, 2);
    const std::vector<std::string> fields = ChildrenOf(tree);
    ASSERT_EQ(fields.size(), 6u);
    // The first field is the game object reference, which is not the area's own, so the comparison
    // starts after it.
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 1, fields.end()),
              (std::vector<std::string>{"m_Size:Vector3f:0", "m_Center:Vector3f:0", "m_IsViewVolume:bool:0",
                                        "m_IsTargetVolume:bool:0", "m_TargetResolution:int:0"}));

    area.SetSize(Vector3f(4, 5, 6));
    area.SetCenter(Vector3f(-1, 2, 3));
    const std::vector<uint8_t> bytes = WriteFields(area);
    // Game object reference, two vectors, two flags padded to four bytes, the resolution.
    EXPECT_EQ(bytes.size(), 8u + 24u + 4u + 4u);
    OcclusionArea& copy = MakeArea();
    // Differs from both the default and the written size, so a match afterwards can only come from
    // the bytes read.
    copy.SetSize(Vector3f(9, 9, 9));
    ASSERT_TRUE(ReadFields(copy, bytes));
    EXPECT_EQ(copy.GetSize(), Vector3f(4, 5, 6));
    EXPECT_EQ(copy.GetCenter(), Vector3f(-1, 2, 3));
    EXPECT_TRUE(copy.IsViewVolume());
}

TEST_F(OcclusionAreaTest, SettersMarkDirtyAndLeaveTheOtherFieldAndTheScene)
{
    OcclusionArea& area = MakeArea();
    // Making the area may already have marked it dirty. Clearing before each setter ties the mark
    // to that one call.
    area.ClearDirty();
    area.SetCenter(Vector3f(1, 2, 3));
    EXPECT_TRUE(area.IsDirty());
    EXPECT_EQ(area.GetSize(), Vector3f(1, 1, 1));
    area.ClearDirty();
    area.SetSize(Vector3f(2, 2, 2));
    EXPECT_TRUE(area.IsDirty());
    EXPECT_EQ(area.GetCenter(), Vector3f(1, 2, 3));
    // Changing an area does not build visibility data; the scene still has neither the data nor a
    // runtime for it.
    EXPECT_TRUE(scene->GetPVSData().empty());
    EXPECT_EQ(scene->GetPVSRuntime(), nullptr);
}
} // namespace
