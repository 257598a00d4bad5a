// Trees and wind zones: the zone's stored fields and per-frame smoothing, the wind a zone adds
// at a box, and the "_Wind" entry a tree writes into its mesh renderer's block.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/Tests/LightCameraTestScene.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Tree.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include <cmath>
#include <cstring>

namespace
{
class TreeWindZoneTest : public LightCameraTestScene
{
protected:
    // The zones' step reads the real time from the time manager.
    void SetUp() override
    {
        LightCameraTestScene::SetUp();
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID::TimeManager, 0, nullptr, kCreateObjectDefault));
        ASSERT_NE(m_Time, nullptr);
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = m_Time;
    }
    void TearDown() override
    {
        DestroyObjectNow(m_Time);
        LightCameraTestScene::TearDown();
    }

    WindZone& MakeZone(const Vector3f& position, int32_t mode = WindZone::kModeDirectional)
    {
        WindZone& zone = *MakeObject({"WindZone"}, position).QueryComponent<WindZone>();
        zone.SetMode(mode);
        return zone;
    }

private:
    TimeManager* m_Time = nullptr;
};

// The pulse of a zone with the given phase and magnitude at a box centre.
float Pulse(float phase, float magnitude, const Vector3f& centre)
{
    const float angle = phase + centre.x * 0.1f + centre.z * 0.1f;
    return 1.0f + (std::cos(angle) + std::cos(angle * 0.375f) + std::cos(angle * 0.05f)) * 0.333f * magnitude;
}

TEST_F(TreeWindZoneTest, ZoneFieldsRoundTripAndTheStepSmoothsTowardsTheTargets)
{
    WindZone& zone = MakeZone(Vector3f(0, 0, 0));
    EXPECT_EQ(zone.GetRadius(), 20.0f);
    EXPECT_EQ(zone.GetWindPulseMagnitude(), 0.5f);
    EXPECT_FLOAT_EQ(zone.GetWindPulseFrequency(), 0.01f);
    const std::vector<std::string> fields = ChildrenOf(FieldTree(zone));
    const std::vector<std::string> expected{"m_Mode:int:0",
                                            "m_Radius:float:0",
                                            "m_WindMain:float:0",
                                            "m_WindTurbulence:float:0",
                                            "m_WindPulseMagnitude:float:0",
                                            "m_WindPulseFrequency:float:0"};
    ASSERT_GE(fields.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(fields.end() - static_cast<std::ptrdiff_t>(expected.size()), fields.end()),
              expected);
    zone.SetMode(1);
    zone.SetRadius(7.0f);
    zone.SetWindMain(3.0f);
    zone.SetWindPulseFrequency(0.5f);
    WindZone& copy = MakeZone(Vector3f(0, 0, 0));
    ASSERT_TRUE(ReadFields(copy, WriteFields(zone)));
    EXPECT_EQ(copy.GetMode(), 1);
    EXPECT_EQ(copy.GetRadius(), 7.0f);
    EXPECT_EQ(copy.GetWindMain(), 3.0f);
    EXPECT_EQ(copy.GetWindPulseFrequency(), 0.5f);

    WindZone& fresh = MakeZone(Vector3f(0, 0, 0));
    fresh.Update();
    EXPECT_FLOAT_EQ(fresh.GetSmoothedWindMain(), 0.005f);
    EXPECT_FLOAT_EQ(fresh.GetSmoothedWindTurbulence(), 0.005f);
    fresh.Update();
    EXPECT_FLOAT_EQ(fresh.GetSmoothedWindMain(), 0.005f * 0.995f + 0.005f);
}

TEST_F(TreeWindZoneTest, WindAtABoxSumsTheActiveZones)
{
    const AABB box(Vector3f(10, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(ComputeWindAtBounds(GetWindZoneList(), box), Vector4f(0, 0, 0, 0));

    // A spherical zone that does not reach the box adds nothing.
    WindZone& far = MakeZone(Vector3f(100, 0, 0), 1);
    far.Update();
    EXPECT_EQ(ComputeWindAtBounds(GetWindZoneList(), box), Vector4f(0, 0, 0, 0));

    // A directional zone blows along its forward axis with the pulse.
    WindZone& along = MakeZone(Vector3f(0, 0, 0));
    along.Update();
    const float pulse = Pulse(along.GetPulsePhase(), 0.5f, box.GetCenter());
    const Vector4f wind = ComputeWindAtBounds(GetWindZoneList(), box);
    EXPECT_FLOAT_EQ(wind.z, 0.005f * pulse);
    EXPECT_FLOAT_EQ(wind.w, 0.005f * pulse);
    EXPECT_EQ(wind.x, 0.0f);

    // A spherical zone inside the box applies the full pulse, upwards towards the box's upper half.
    along.SetEnabled(false);
    WindZone& inside = MakeZone(Vector3f(10, 0, 0), 1);
    inside.Update();
    const Vector4f sphere = ComputeWindAtBounds(GetWindZoneList(), box);
    const float insidePulse = Pulse(inside.GetPulsePhase(), 0.5f, box.GetCenter());
    EXPECT_FLOAT_EQ(sphere.y, 0.005f * insidePulse);
    EXPECT_FLOAT_EQ(sphere.w, 0.005f * insidePulse);
}

TEST_F(TreeWindZoneTest, TreeReplacesItsRendererBlockWithTheWind)
{
    // Without a mesh renderer the tree does nothing.
    GameObject& bare = MakeObject({"Tree"}, Vector3f(0, 0, 0));
    bare.QueryComponent<Tree>()->OnWillRenderObject();
    EXPECT_EQ(bare.QueryComponent<Tree>()->GetSupportedMessages(), 16u);

    GameObject& object = MakeObject({"MeshRenderer", "Tree"}, Vector3f(0, 0, 0));
    MeshRenderer& renderer = *object.QueryComponent<MeshRenderer>();
    renderer.GetPropertyBlock().AddFloat(FastPropertyName("_Other").index, 1.0f);
    object.QueryComponent<Tree>()->OnWillRenderObject();

    const MaterialPropertyBlock& block = renderer.GetPropertyBlock();
    ASSERT_EQ(block.GetUsedBytes(), 24);
    int32_t header[2];
    float values[4];
    std::memcpy(header, block.GetBuffer(), sizeof(header));
    std::memcpy(values, block.GetBuffer() + 8, sizeof(values));
    EXPECT_EQ(header[0], FastPropertyName("_Wind").index);
    EXPECT_EQ(header[1], MaterialPropertyBlock::kVectorEntry);
    EXPECT_EQ(Vector4f(values[0], values[1], values[2], values[3]), Vector4f(0, 0, 0, 0));
}
} // namespace
