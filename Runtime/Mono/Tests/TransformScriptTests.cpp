// The transform and quaternion members written in managed code, set against the native
// transform and math: turns and moves in self and world space, axes and Euler angles, child
// enumeration and searches, and the members called on destroyed objects.
#include <functional>

#include <gtest/gtest.h>

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// The managed degree conversions, as single-precision constants.
constexpr float kDegreesToRadians = 0.017453292f;
// The first test multiplies native radian angles by this before comparing them with managed
// degrees. At a tolerance of 1e-4 degrees on values near 360, a constant rounded differently from
// the managed one could already make that test fail.
constexpr float kRadiansToDegrees = 57.29578f;

// Angles are scaled in single precision before the native conversion, so 90 becomes about 1.5708.
// The first test compares the managed quaternion with this result without a tolerance, so doing
// the scaling in double, or in another order, could break it.
Quaternionf EulerDegrees(const Vector3f& degrees)
{
    return EulerToQuaternion(degrees * kDegreesToRadians);
}

// The axis need not have unit length: the tests pass (0, 0, 2) and expect the same turn as about
// (0, 0, 1).
Quaternionf AxisAngleDegrees(const Vector3f& axis, float degrees)
{
    return AxisAngleToQuaternionSafe(axis, degrees * kDegreesToRadians);
}

// q and -q are the same rotation.
void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual, const char* what)
{
    // For unit quaternions the absolute dot product is the cosine of half the angle between the
    // rotations, so 0.99999 lets about half a degree through. Both arguments must be normalised,
    // since a longer quaternion would raise the product and hide a difference. A NaN component
    // fails the comparison.
    EXPECT_GT(std::fabs(Dot(expected, actual)), 0.99999f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const char* what)
{
    // The tolerance holds for each axis by itself, not for the distance between the points. A
    // tolerance of 0 asks for equal values, and a NaN on either side fails, which Read relies on.
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The lookup goes by name and argument count, so two overloads with the same count are not told
// apart. A missing class or method gives null, and the callers hand the result to
// mono_runtime_invoke unchecked, so the managed probe must exist with just this signature.
MonoMethod* ProbeMethod(const char* className, const char* method, int argumentCount)
{
    MonoClass* klass = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", className);
    return klass != nullptr ? mono_class_get_method_from_name(klass, method, argumentCount) : nullptr;
}

// The managed results of one Euler-angle case, in the order QuaternionProbes.EulerResults gives them.
std::vector<float> ManagedEulerResults(Vector3f degrees)
{
    MonoMethod* method = ProbeMethod("QuaternionProbes", "EulerResults", 3);
    // Mono takes value-type arguments as pointers to the raw values. The vector is a by-value
    // parameter, so these point into this call's own copy.
    void* arguments[] = {&degrees.x, &degrees.y, &degrees.z};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    // An ASSERT cannot be used in a function that returns a value. The failure is recorded here
    // and an empty vector returned, which the caller's size check then turns into the end of the
    // test.
    EXPECT_EQ(exception, nullptr);
    if (result == nullptr || exception != nullptr)
        return {};
    MonoArray* array = reinterpret_cast<MonoArray*>(result);
    // This points into the managed array's own storage, so the floats are copied into the vector
    // before returning and no native code keeps the address.
    const float* values = reinterpret_cast<const float*>(mono_array_addr_with_size(array, sizeof(float), 0));
    return std::vector<float>(values, values + mono_array_length(array));
}

// Nothing checks the bounds: index + 3 must lie inside the vector. The caller makes sure of 21
// values first, and its highest index here is 14, which reads up to 17.
Quaternionf QuaternionAt(const std::vector<float>& values, size_t index)
{
    return Quaternionf(values[index], values[index + 1], values[index + 2], values[index + 3]);
}

// As with QuaternionAt, the caller guarantees the range; the highest index used is 18, which reads
// the last value, 20.
Vector3f VectorAt(const std::vector<float>& values, size_t index)
{
    return Vector3f(values[index], values[index + 1], values[index + 2]);
}

// Angles about every axis, the gimbal cases at x = +-90 degrees, and angles outside 0..360.
const Vector3f kEulerCases[] = {
    {0.0f, 0.0f, 0.0f},    {30.0f, 0.0f, 0.0f},     {0.0f, 45.0f, 0.0f},      {0.0f, 0.0f, 60.0f},
    {10.0f, 20.0f, 30.0f}, {-10.0f, 0.0f, 0.0f},    {90.0f, 0.0f, 0.0f},      {90.0f, 45.0f, 30.0f},
    {-90.0f, 20.0f, 0.0f}, {270.0f, 10.0f, 20.0f},  {89.99f, 30.0f, 10.0f},   {180.0f, 0.0f, 180.0f},
    {0.0f, 180.0f, 0.0f},  {375.0f, -700.0f, 5.0f}, {135.0f, 225.0f, 315.0f},
};

TEST(QuaternionScript, OperatorsAndEulerConversionsMatchTheNativeMath)
{
    // The second factor turns about all three axes, so that for most cases a product taken in the
    // wrong order gives other components.
    const Quaternionf fixed = EulerDegrees(Vector3f(10.0f, 20.0f, 30.0f));
    const Vector3f point(1.0f, 2.0f, 3.0f);
    for (const Vector3f& degrees : kEulerCases)
    {
        SCOPED_TRACE(::testing::Message() << "angles " << degrees.x << " " << degrees.y << " " << degrees.z);
        const std::vector<float> managed = ManagedEulerResults(degrees);
        // The layout is the quaternion at 0, eulerAngles in degrees at 4, the turned point at 7,
        // the product at 10, the quaternion rebuilt from the read-back angles at 14 and ToEuler in
        // radians at 18: 4 + 3 + 3 + 4 + 4 + 3 = 21. The size must be asserted before any index is
        // read.
        ASSERT_EQ(managed.size(), 21u);
        const Quaternionf q = EulerDegrees(degrees);
        const Quaternionf managedQ = QuaternionAt(managed, 0);
        EXPECT_EQ(managedQ, q) << "the same conversion of degrees";

        // The quaternion is normalised first, and both managed readings are held to this one
        // native result: the radians without tolerance, the degrees within 1e-4 because of the
        // extra multiplication.
        const Vector3f nativeRadians = QuaternionToEuler(NormalizeSafeQuaternion(q));
        ExpectNear(nativeRadians * kRadiansToDegrees, VectorAt(managed, 4), 1e-4f, "eulerAngles");
        ExpectNear(nativeRadians, VectorAt(managed, 18), 0.0f, "ToEuler");
        // The managed degrees must be wrapped into one turn, so an input of -10 cannot come back
        // as -10. Rounding may leave a value a hair below zero, hence the -0.01, while 360 itself
        // is not accepted.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE(managed[4 + i], -0.01f);
            EXPECT_LT(managed[4 + i], 360.0f);
        }

        ExpectNear(RotateVectorByQuat(q, point), VectorAt(managed, 7), 2e-6f, "rotation of a point");
        // The components are compared one by one, so unlike ExpectSameRotation this also fails
        // when the managed product has the opposite sign.
        const Quaternionf product = q * fixed;
        const Quaternionf managedProduct = QuaternionAt(managed, 10);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(managedProduct[i], product[i], 1e-6f) << "product component " << i;
        // Several angle triples describe one rotation; each read back must give the same one.
        ExpectSameRotation(q, QuaternionAt(managed, 14), "Euler of the read-back angles");
    }
}

TEST(QuaternionScript, MembersBuiltOnTheNativeCalls)
{
    MonoObject* exception = nullptr;
    // The probe is static, so it is invoked without an object. It reports through its returned
    // string: an empty one means that all went well, and any text is printed by the failing
    // comparison. The exception is checked first because the result means nothing after one.
    MonoObject* result = mono_runtime_invoke(ProbeMethod("QuaternionProbes", "Api", 0), nullptr, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(ManagedStringToString(reinterpret_cast<MonoString*>(result)), "");
}

// Both members are in world space, though the fixture places the object by its local pose;
// expected poses can therefore be compared directly with GetPosition and GetRotation.
struct Pose
{
    Vector3f position;
    Quaternionf rotation;
};

// A script's transform tilted 30 degrees about x, at (1, 2, 3) under a parent at (5, 0, 0)
// turned a quarter about y, so that self, parent and world axes all differ.
class TransformScriptTest : public ScriptSceneFixture
{
protected:
    // This builds the hierarchy and the script but gives the child no pose of its own, so a test
    // must call ResetPose before it relies on one.
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        GameObject* parentObject = MakeGameObject("Parent");
        parent = parentObject->QueryComponent<Transform>();
        parent->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
        parent->SetRotation(EulerDegrees(Vector3f(0.0f, 90.0f, 0.0f)));
        GameObject* scriptObject = MakeGameObject("Turned");
        self = scriptObject->QueryComponent<Transform>();
        self->SetParent(parent, false);
        probe = AddScript(*scriptObject, "TransformProbe");
    }

    // Writing the local values brings back the same world pose whatever the last operation did, as
    // long as the parent has not moved. The quarter turn takes (1, 2, 3) to (3, 2, -1), which puts
    // the object at (8, 2, -1) in the world. The scale is not reset.
    void ResetPose()
    {
        self->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        self->SetLocalRotation(EulerDegrees(Vector3f(30.0f, 0.0f, 0.0f)));
    }

    void Apply(const char* operation, Vector3f value, Vector3f point, float angle)
    {
        // The string is passed as the object itself and the other three by address, as mono
        // expects for reference and value types. The order must match the managed method's
        // parameters.
        void* arguments[] = {CreateManagedStringFromCString(operation), &value, &point, &angle};
        CallOnScript(*probe, "Apply", arguments, 4);
    }

    Vector3f Read(const char* what)
    {
        void* arguments[] = {CreateManagedStringFromCString(what)};
        MonoObject* boxed = CallOnScript(*probe, "Read", arguments, 1);
        // A call that gives no object becomes a vector of NaN, which fails every ExpectNear it
        // reaches instead of being dereferenced. Otherwise the value is copied out of the box
        // before returning.
        return boxed != nullptr ? *static_cast<Vector3f*>(mono_object_unbox(boxed)) : Vector3f(NAN, NAN, NAN);
    }

    Transform* parent = nullptr;
    Transform* self = nullptr;
    MonoBehaviour* probe = nullptr;
};

TEST_F(TransformScriptTest, RotateAndTranslateInSelfAndWorldSpace)
{
    ResetPose();
    // Every expected pose below is worked out from this start, so it must be taken after ResetPose
    // and the same pose restored before each case.
    const Pose start{self->GetPosition(), self->GetRotation()};
    const Quaternionf parentRotation = parent->GetRotation();
    const Vector3f euler(0.0f, 90.0f, 0.0f);
    // The length of 2 is deliberate input: the turn must be by 40 degrees about z, unaffected by
    // the axis's length.
    const Vector3f axis(0.0f, 0.0f, 2.0f);
    const Vector3f move(1.0f, 0.0f, 0.0f);
    const Vector3f pivot(2.0f, -1.0f, 4.0f);
    const Quaternionf qEuler = EulerDegrees(euler);
    const Quaternionf qAxis = AxisAngleDegrees(axis, 40.0f);
    // Turning the axis into world space and multiplying on the left gives the same rotation as
    // multiplying by the local turn on the right, since (r * q * r^-1) * r = r * q. The table
    // expects the first form of "Rotate axis Self" and the second of "Rotate axis", so the two
    // overloads must agree.
    const Vector3f ownAxis = RotateVectorByQuat(start.rotation, axis);
    const Quaternionf qOwnAxis = AxisAngleDegrees(ownAxis, 40.0f);

    // The angle matters only to the axis operations and is 0 elsewhere. For "RotateAround point"
    // by 40 degrees, the offset from the pivot (6, 3, -5) turns about z to roughly (2.67, 6.15,
    // -5), so the object lands near (4.67, 5.15, -1).
    const struct
    {
        const char* operation;
        Vector3f value;
        float angle;
        Pose expected;
    } cases[] = {
        // About the object's own axes: the turn comes after the current rotation.
        {"Rotate Self", euler, 0.0f, {start.position, start.rotation * qEuler}},
        {"Rotate", euler, 0.0f, {start.position, start.rotation * qEuler}},
        {"Rotate xyz", euler, 0.0f, {start.position, start.rotation * qEuler}},
        // About the world axes: a tilted object turns about the world's y.
        {"Rotate World", euler, 0.0f, {start.position, qEuler * start.rotation}},
        {"Rotate xyz World", euler, 0.0f, {start.position, qEuler * start.rotation}},
        {"Rotate axis Self", axis, 40.0f, {start.position, qOwnAxis * start.rotation}},
        {"Rotate axis", axis, 40.0f, {start.position, start.rotation * qAxis}},
        {"Rotate axis World", axis, 40.0f, {start.position, qAxis * start.rotation}},
        // Along the object's own axes, the world's, or another transform's.
        {"Translate Self", move, 0.0f, {start.position + RotateVectorByQuat(start.rotation, move), start.rotation}},
        {"Translate", move, 0.0f, {start.position + RotateVectorByQuat(start.rotation, move), start.rotation}},
        {"Translate xyz", move, 0.0f, {start.position + RotateVectorByQuat(start.rotation, move), start.rotation}},
        {"Translate World", move, 0.0f, {start.position + move, start.rotation}},
        {"Translate xyz World", move, 0.0f, {start.position + move, start.rotation}},
        {"Translate parent", move, 0.0f, {start.position + RotateVectorByQuat(parentRotation, move), start.rotation}},
        {"Translate xyz parent",
         move,
         0.0f,
         {start.position + RotateVectorByQuat(parentRotation, move), start.rotation}},
        {"Translate null", move, 0.0f, {start.position + move, start.rotation}},
        // Position and orientation turned about the world axis through the pivot.
        {"RotateAround point",
         axis,
         40.0f,
         {pivot + RotateVectorByQuat(qAxis, start.position - pivot), qAxis * start.rotation}},
        {"RotateAround point", axis, 0.0f, start},
        {"set eulerAngles",
         Vector3f(20.0f, 30.0f, 40.0f),
         0.0f,
         {start.position, EulerDegrees(Vector3f(20.0f, 30.0f, 40.0f))}},
        {"set right",
         Vector3f(0.0f, 3.0f, 0.0f),
         0.0f,
         {start.position, FromToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f))}},
        {"set up",
         Vector3f(0.0f, 0.0f, -1.0f),
         0.0f,
         {start.position, FromToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, -1.0f))}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.operation << " angle " << c.angle);
        ResetPose();
        // The pivot goes to every operation because Apply has one fixed signature; only the
        // RotateAround expectations are built from it.
        Apply(c.operation, c.value, pivot, c.angle);
        ExpectNear(c.expected.position, self->GetPosition(), 1e-5f, "position");
        ExpectSameRotation(c.expected.rotation, self->GetRotation(), "rotation");
    }

    // forward = the look rotation with the world's up.
    ResetPose();
    Apply("set forward", Vector3f(1.0f, 1.0f, 0.0f), pivot, 0.0f);
    Quaternionf look;
    // The output is meaningful only when the call succeeds, so the test stops here if it does not.
    // The direction (1, 1, 0) is not of unit length, and both sides receive it as it is.
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1.0f, 1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), &look));
    ExpectSameRotation(look, self->GetRotation(), "forward");
}

TEST_F(TransformScriptTest, AxesEulerAnglesAndConversionsReadTheNativeTransform)
{
    ResetPose();
    // With a scale other than one, a point conversion that left the scale out would differ from
    // the native one. The axes below are expected from the rotation alone, so the scale must not
    // lengthen them.
    self->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    const Quaternionf rotation = self->GetRotation();
    ExpectNear(RotateVectorByQuat(rotation, Vector3f(1.0f, 0.0f, 0.0f)), Read("right"), 1e-6f, "right");
    ExpectNear(RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f)), Read("up"), 1e-6f, "up");
    ExpectNear(RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f)), Read("forward"), 1e-6f, "forward");
    const Vector3f xyz(1.0f, 2.0f, 3.0f);
    ExpectNear(self->TransformPoint(xyz), Read("TransformPoint xyz"), 1e-5f, "point");
    ExpectNear(self->InverseTransformPoint(xyz), Read("InverseTransformPoint xyz"), 1e-5f, "inverse point");
    ExpectNear(self->TransformDirection(xyz), Read("TransformDirection xyz"), 1e-5f, "direction");
    ExpectNear(self->InverseTransformDirection(xyz), Read("InverseTransformDirection xyz"), 1e-5f, "inverse direction");

    // World Euler angles round trip through the engine, gimbal cases included.
    for (const Vector3f& degrees : kEulerCases)
    {
        SCOPED_TRACE(::testing::Message() << "angles " << degrees.x << " " << degrees.y << " " << degrees.z);
        // These are world angles set on a child of a turned parent, so an implementation that
        // wrote them as local angles would fail the comparison that follows.
        Apply("set eulerAngles", degrees, Vector3f(), 0.0f);
        ExpectSameRotation(EulerDegrees(degrees), self->GetRotation(), "set");
        const Vector3f readBack = Read("eulerAngles");
        ExpectNear(QuaternionToEuler(NormalizeSafeQuaternion(self->GetRotation())) * kRadiansToDegrees, readBack, 1e-3f,
                   "read");
        // The angles themselves may differ from those set: 375, -700, 5 is the same turn as 15,
        // 20, 5. Only the rotation they describe is compared.
        ExpectSameRotation(self->GetRotation(), EulerDegrees(readBack), "read back describes the same rotation");
    }
}

TEST_F(TransformScriptTest, ChildEnumerationIsLiveAndSearchesFollowTheHierarchy)
{
    const char* names[] = {"A", "B", "C", "D"};
    for (const char* name : names)
        MakeGameObject(name)->QueryComponent<Transform>()->SetParent(self, false);
    EXPECT_EQ(CallStringOnScript(*probe, "VisitChildren"), "A,B,C,D");
    // The array holds the managed string's own pointer, since a string is a reference type.
    void* nameArgument[] = {CreateManagedStringFromCString("C")};
    EXPECT_EQ(CallStringOnScript(*probe, "FindChildNamed", nameArgument, 1), "C");
    // Detaching each visited child shifts the next one under the index: every second is visited.
    EXPECT_EQ(CallStringOnScript(*probe, "VisitWhileDetaching"), "A,C");
    // With A detached, the list is B, C, D and index 1 is C; with C detached too, B and D remain
    // and index 2 is past the end. An enumerator working on a copy would have emptied the list.
    EXPECT_EQ(self->GetChildrenCount(), 2);
    EXPECT_EQ(CallStringOnScript(*probe, "VisitChildren"), "B,D");
}

TEST_F(TransformScriptTest, ComponentSearchInChildrenAndActivationOfAHierarchy)
{
    // The root starts inactive while its descendants are made with the default, so the first
    // search meets an inactive object above active ones.
    GameObject* root = MakeGameObject("Root", false);
    GameObject* child = MakeGameObject("Child");
    GameObject* grandchild = MakeGameObject("Grandchild");
    child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>(), false);
    grandchild->QueryComponent<Transform>()->SetParent(child->QueryComponent<Transform>(), false);
    AddScript(*root, "MarkerProbe");
    AddScript(*grandchild, "MarkerProbe");
    void* rootArgument[] = {GetOrCreateManagedWrapper(root)};

    // An inactive game object's own components are passed over; its children are searched.
    EXPECT_EQ(CallStringOnScript(*probe, "FindMarker", rootArgument, 1), "Grandchild Grandchild Grandchild Grandchild");
    // Once active, the root's own marker is met before those of its descendants.
    root->Activate();
    EXPECT_EQ(CallStringOnScript(*probe, "FindMarker", rootArgument, 1), "Root Root Root Root");
    void* childArgument[] = {GetOrCreateManagedWrapper(child)};
    // This child carries no marker itself, so the search has to go one level down.
    EXPECT_EQ(CallStringOnScript(*probe, "FindMarker", childArgument, 1),
              "Grandchild Grandchild Grandchild Grandchild");
    // The script's own object has a TransformProbe but no marker, and no children in this test, so
    // all four searches must give null.
    void* leafArgument[] = {GetOrCreateManagedWrapper(&self->GetGameObject())};
    EXPECT_EQ(CallStringOnScript(*probe, "FindMarker", leafArgument, 1), "null null null null");

    // Pre-order, each object's components before its children's; without includeInactive an
    // inactive object's own components are left out while its children are still collected.
    GameObject* sibling = MakeGameObject("Sibling");
    // Attached after Child, the sibling is visited only when Child's whole subtree is finished,
    // which puts Grandchild before Sibling in the lists.
    sibling->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>(), false);
    AddScript(*sibling, "MarkerProbe");
    root->Deactivate(kNormalDeactivate);
    // The flag is passed by address, so its type must have the managed bool's size as mono passes
    // it; a native int would not match.
    MonoBoolean include = 1;
    void* includeInactive[] = {GetOrCreateManagedWrapper(root), &include};
    EXPECT_EQ(CallStringOnScript(*probe, "CollectMarkers", includeInactive, 2),
              "Root,Grandchild,Sibling:Component Root,Grandchild,Sibling:MarkerProbe "
              "Root,Grandchild,Sibling:Component Root,Grandchild,Sibling:MarkerProbe");
    MonoBoolean exclude = 0;
    void* activeOnly[] = {GetOrCreateManagedWrapper(root), &exclude};
    EXPECT_EQ(CallStringOnScript(*probe, "CollectMarkers", activeOnly, 2),
              "Grandchild,Sibling:Component Grandchild,Sibling:MarkerProbe Grandchild,Sibling:Component "
              "Grandchild,Sibling:MarkerProbe Grandchild,Sibling:Component Grandchild,Sibling:MarkerProbe "
              "Grandchild,Sibling:Component Grandchild,Sibling:MarkerProbe");
    // The root is made active again so that the call below has a change to make on every object.
    root->Activate();

    // The deepest children change first, the root last.
    TakeJournal();
    MonoBoolean off = 0;
    void* deactivate[] = {GetOrCreateManagedWrapper(root), &off};
    CallOnScript(*probe, "SetActiveWithChildren", deactivate, 2);
    // Child changes as well, as the checks below show, but it carries no marker and so leaves no
    // entry.
    EXPECT_EQ(TakeJournal(), "Grandchild,Sibling,Root");
    EXPECT_FALSE(root->IsActive());
    EXPECT_FALSE(child->IsActive());
    EXPECT_FALSE(grandchild->IsActive());
    MonoBoolean on = 1;
    void* activate[] = {GetOrCreateManagedWrapper(root), &on};
    CallOnScript(*probe, "SetActiveWithChildren", activate, 2);
    EXPECT_TRUE(root->IsActive());
    EXPECT_TRUE(grandchild->IsActive());
}

TEST_F(TransformScriptTest, MembersOnDestroyedObjectsRaiseNullReference)
{
    MonoObject* exception = nullptr;
    // The null references that the test is named for have to be caught inside the probe, as one
    // that escaped would arrive in exception and end the test. Calls that behave otherwise are
    // expected to be named in the returned text.
    MonoObject* result =
        mono_runtime_invoke(ProbeMethod("TransformProbe", "DestroyedCalls", 0), nullptr, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(ManagedStringToString(reinterpret_cast<MonoString*>(result)), "");
}
} // namespace
