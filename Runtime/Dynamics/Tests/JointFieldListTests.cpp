// The stored field lists of the constant force, the joints and the raycast collider: the
// top-level fields in file order, and the hinge's limits written min, max, then the bounces.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

// "name:type" of each top-level field, in file order.
template <class T> std::vector<std::string> TopLevelFields()
{
    // The object is made only to have its fields listed. It needs no game object and is destroyed
    // before returning, which is fine because the tree is held separately by value.
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
    const TypeTree tree = FieldTree(*object);
    DestroyObjectNow(object);
    std::vector<std::string> fields;
    // Each child entry carries one more part after its last colon, which is cut off here, leaving
    // only the name and type. An entry without a colon would be kept whole, since substr then
    // takes the full length.
    for (const std::string& child : ChildrenOf(tree))
        fields.push_back(child.substr(0, child.rfind(':')));
    return fields;
}

// Pairs a class with the list it must produce. The template is stored as a plain function pointer,
// which lets rows for unrelated classes share one table.
struct FieldListCase
{
    const char* name;
    std::vector<std::string> (*fields)();
    std::vector<std::string> expected;
};

// Uses the physics world fixture for its registered classes and its manager; no scene objects are
// built.
class JointFieldLists : public DynamicsTestWorld, public ::testing::WithParamInterface<FieldListCase>
{
};

TEST_P(JointFieldLists, TopLevelFieldsAreInFileOrder)
{
    // Whole lists are compared, so a field that is missing, added, renamed, retyped or moved fails
    // the row of its class.
    EXPECT_EQ(GetParam().fields(), GetParam().expected);
}

// The two fields the joint rows start with. The constant force and the raycast collider have no
// connected body and spell out their lists in full.
const std::vector<std::string> kJointHead = {"m_GameObject:PPtr<GameObject>", "m_ConnectedBody:PPtr<Rigidbody>"};

// Takes the first list by value, so appending to it leaves the shared joint head unchanged. For
// the fixed joint, two head fields and two break values give four entries in that order.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The rows mirror stored data, so a change here means that the layout of saved objects has changed
// too. Every joint row ends with break force and break torque, and the hinge test below counts
// back over those two. Nested records such as the hinge's limits appear as a single entry, so the
// order inside them needs that separate test. Of these classes only the constant force stores an
// enabled flag.
INSTANTIATE_TEST_SUITE_P(
    Classes, JointFieldLists,
    ::testing::Values(FieldListCase{"ConstantForce",
                                    &TopLevelFields<ConstantForce>,
                                    {"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Force:Vector3f",
                                     "m_RelativeForce:Vector3f", "m_Torque:Vector3f", "m_RelativeTorque:Vector3f"}},
                      FieldListCase{"FixedJoint", &TopLevelFields<FixedJoint>,
                                    Concat(kJointHead, {"m_BreakForce:float", "m_BreakTorque:float"})},
                      FieldListCase{"SpringJoint", &TopLevelFields<SpringJoint>,
                                    Concat(kJointHead, {"m_Anchor:Vector3f", "m_Spring:float", "m_Damper:float",
                                                        "m_MinDistance:float", "m_MaxDistance:float",
                                                        "m_BreakForce:float", "m_BreakTorque:float"})},
                      FieldListCase{"HingeJoint", &TopLevelFields<HingeJoint>,
                                    Concat(kJointHead, {"m_Anchor:Vector3f", "m_Axis:Vector3f", "m_UseSpring:bool",
                                                        "m_Spring:JointSpring", "m_UseMotor:bool", "m_Motor:JointMotor",
                                                        "m_UseLimits:bool", "m_Limits:JointLimits",
                                                        "m_BreakForce:float", "m_BreakTorque:float"})},
                      FieldListCase{
                          "CharacterJoint", &TopLevelFields<CharacterJoint>,
                          Concat(kJointHead, {"m_Anchor:Vector3f", "m_Axis:Vector3f", "m_SwingAxis:Vector3f",
                                              "m_LowTwistLimit:SoftJointLimit", "m_HighTwistLimit:SoftJointLimit",
                                              "m_Swing1Limit:SoftJointLimit", "m_Swing2Limit:SoftJointLimit",
                                              "m_BreakForce:float", "m_BreakTorque:float"})},
                      FieldListCase{"ConfigurableJoint", &TopLevelFields<ConfigurableJoint>,
                                    Concat(kJointHead, {"m_Anchor:Vector3f",
                                                        "m_Axis:Vector3f",
                                                        "m_SecondaryAxis:Vector3f",
                                                        "m_XMotion:int",
                                                        "m_YMotion:int",
                                                        "m_ZMotion:int",
                                                        "m_AngularXMotion:int",
                                                        "m_AngularYMotion:int",
                                                        "m_AngularZMotion:int",
                                                        "m_LinearLimit:SoftJointLimit",
                                                        "m_LowAngularXLimit:SoftJointLimit",
                                                        "m_HighAngularXLimit:SoftJointLimit",
                                                        "m_AngularYLimit:SoftJointLimit",
                                                        "m_AngularZLimit:SoftJointLimit",
                                                        "m_TargetPosition:Vector3f",
                                                        "m_TargetVelocity:Vector3f",
                                                        "m_XDrive:JointDrive",
                                                        "m_YDrive:JointDrive",
                                                        "m_ZDrive:JointDrive",
                                                        "m_TargetRotation:Quaternionf",
                                                        "m_TargetAngularVelocity:Vector3f",
                                                        "m_RotationDriveMode:int",
                                                        "m_AngularXDrive:JointDrive",
                                                        "m_AngularYZDrive:JointDrive",
                                                        "m_SlerpDrive:JointDrive",
                                                        "m_ProjectionMode:int",
                                                        "m_ProjectionDistance:float",
                                                        "m_ProjectionAngle:float",
                                                        "m_ConfiguredInWorldSpace:bool",
                                                        "m_BreakForce:float",
                                                        "m_BreakTorque:float"})},
                      FieldListCase{"RaycastCollider",
                                    &TopLevelFields<RaycastCollider>,
                                    {"m_GameObject:PPtr<GameObject>", "m_Material:PPtr<PhysicMaterial>",
                                     "m_IsTrigger:bool", "m_Center:Vector3f", "m_Length:float"}}),
    [](const ::testing::TestParamInfo<FieldListCase>& info) { return std::string(info.param.name); });

using JointFieldListTests = DynamicsTestWorld;

// Covers what the table cannot show: the order of the values inside the limits record, and which
// of them survive a round trip. The hinge has no game object or body, because writing and reading
// fields does not need a working joint.
TEST_F(JointFieldListTests, HingeLimitsAreWrittenMinMaxThenTheBouncesAndReadBack)
{
    auto* hinge = static_cast<HingeJoint*>(Object::Produce(ClassID::HingeJoint, 0, nullptr, kCreateObjectDefault));
    // In memory the order is min, its bounce, its hardness, then the same three for max. Min, max
    // and the two bounces all differ, so swapping any two of them would show in the bytes.
    hinge->SetLimits({10.0f, 0.1f, 0.5f, 20.0f, 0.2f, 0.5f});
    const std::vector<uint8_t> bytes = WriteFields(*hinge);
    // The file order differs from the memory order: both limits first, then both bounces. The 0.5
    // given for hardness must not appear among them.
    const float expected[4] = {10.0f, 20.0f, 0.1f, 0.2f};
    // The limits are the last record before the two break values.
    const size_t at = bytes.size() - 2 * sizeof(float) - sizeof(expected);
    // The offset is taken from the end: two break values are 8 bytes and the four limits 16, so
    // the record starts 24 bytes before the end. Fields added in front of the limits therefore do
    // not disturb the check, but a field added after them would.
    EXPECT_EQ(std::memcmp(bytes.data() + at, expected, sizeof(expected)), 0);

    auto* copy = static_cast<HingeJoint*>(Object::Produce(ClassID::HingeJoint, 0, nullptr, kCreateObjectDefault));
    // Reads into a fresh hinge, so the values found below can only have come from the bytes and
    // not from the setter.
    EXPECT_TRUE(ReadFields(*copy, bytes));
    EXPECT_EQ(copy->GetLimits().min, 10.0f);
    // The last of the four stored values; it comes out right only if the reader follows the same
    // order as the writer. Exact comparison is fine, as the float is stored and read back without
    // arithmetic.
    EXPECT_EQ(copy->GetLimits().maxBounce, 0.2f);
    // Hardness is not stored.
    EXPECT_EQ(copy->GetLimits().minHardness, 0.0f);
    // Both hinges were produced directly and not through the fixture's helpers, so tear-down does
    // not know them and the test has to destroy them.
    DestroyObjectNow(copy);
    DestroyObjectNow(hinge);
}

} // namespace
