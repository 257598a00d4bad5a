/*
 * Exercises the Transform component with GoogleTest: world and local conversions, scale flags,
 * reparenting, change messages, cached matrices, path lookup, destruction, pooled allocation and
 * the stored field list. The fixture's Make builds game objects with a transform, and optionally a
 * listener that writes what it hears into the shared SceneEvents() list. The message tests clear
 * that list, make one change and compare the strings in order, so setup noise must be cleared
 * first. Several tests run a table of cases on the same objects, where each case starts from the
 * state the previous ones left. TearDown then destroys the roots still alive.
 */
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/SceneTestClasses.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Utilities/ObjectPoolAllocator.h"
#include "Runtime/Utilities/TempBlockAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;
constexpr float kTolerance = 1e-5f;

::testing::AssertionResult Near(const Vector3f& actual, const Vector3f& expected)
{
    // The comparison is strict and per component. A NaN in either vector makes its test false, so
    // it ends in the failure branch instead of passing unnoticed.
    if (std::fabs(actual.x - expected.x) < kTolerance && std::fabs(actual.y - expected.y) < kTolerance &&
        std::fabs(actual.z - expected.z) < kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// With these quaternions a positive quarter turn about y takes x to -z and z to x. The
// hand-computed positions in the tests below rest on that: AboutY(90) turns (1, 0, 0) into (0, 0,
// -1).
Quaternionf AboutY(float degrees)
{
    return AxisAngleToQuaternion(Vector3f(0, 1, 0), Deg2Rad(degrees));
}

// Game objects with a transform (and, when asked, a listener of transform changes).
class TransformTest : public ::testing::Test
{
protected:
    // The event list lives outside the fixture, so entries from an earlier test would otherwise
    // show up in the first comparison of the next one.
    void SetUp() override { SceneEvents().clear(); }
    void TearDown() override
    {
        // Roots only: destroying a root destroys its subtree.
        for (GameObject* gameObject : m_Made)
        {
            // A test may already have destroyed the object, so the pointer is compared with what
            // its saved instance ID finds now before it is dereferenced. The object must also have
            // its transform at this point, because the result of the query is used without a null
            // check; a test that moves a transform away has to bring it back.
            if (InstanceIDToObject(m_MadeIDs[gameObject]) == gameObject &&
                gameObject->QueryComponent<Transform>()->GetParent() == nullptr)
                DestroyObjectNow(gameObject);
        }
    }

    // The order of steps matters. The game object is made inactive, the listener gets its tag, the
    // father is set with the local values kept, and activation comes last, so that messages sent
    // on the way already carry the right name. With active set to false the caller can still
    // change the listener before activating.
    Transform* Make(const char* name, Transform* father = nullptr, bool listens = false, bool active = true)
    {
        GameObject* gameObject = listens ? MakeGameObject(name, {ClassID::Transform, SceneTestClassID::Listener}, false)
                                         : MakeGameObject(name, {ClassID::Transform}, false);
        // The components are created in the order of the list, transform first, so the listener
        // sits at index 1. The cast is unchecked and depends on that order.
        if (listens)
            static_cast<TestListenerComponent&>(gameObject->GetComponentAtIndex(1)).tag = name;
        m_Made.push_back(gameObject);
        // The ID is saved while the object is alive, as TearDown cannot ask a destroyed object for
        // it.
        m_MadeIDs[gameObject] = gameObject->GetInstanceID();
        Transform* transform = gameObject->QueryComponent<Transform>();
        if (father != nullptr)
            transform->SetParent(father, false);
        if (active)
            gameObject->Activate();
        return transform;
    }

    std::vector<GameObject*> m_Made;
    std::map<GameObject*, int32_t> m_MadeIDs;
};
} // namespace

// The types are bits: 1 for no scale, 2 for uniform, 4 for non-uniform, with 8 added for
// mirroring. So (1, -2, 3) gives 4 + 8 = 12. A uniform negative scale such as (-1, -1, -1) is also
// 12 and not 2, as is a scale with a zero axis, while a NaN gives plain 4. The comparison with 1
// has a tolerance: 1.00005 still counts as unscaled.
TEST_F(TransformTest, ScaleTypesClassifyTheLocalScale)
{
    struct Case
    {
        Vector3f scale;
        uint32_t type;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{1, 1, 1}, 1},   {{1, 1, 1.00005f}, 1}, {{2, 2, 2}, 2},  {{-1, -1, -1}, 12}, {{1, 2, 3}, 4},
        {{1, -2, 3}, 12}, {{0, 0, 0}, 12},       {{1, 0, 1}, 12}, {{nan, 1, 1}, 4},   {{0.5f, 0.5f, 0.5f}, 2},
    };
    Transform* transform = Make("T");
    for (const Case& c : cases)
    {
        transform->SetLocalScale(c.scale);
        EXPECT_EQ(transform->GetScaleType(), c.type) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformTest, ARootsWorldValuesAreItsLocalValues)
{
    Transform* root = Make("Root");
    root->SetLocalPosition(Vector3f(1, 2, 3));
    root->SetLocalRotation(AboutY(30));
    EXPECT_TRUE(Near(root->GetPosition(), Vector3f(1, 2, 3)));
    EXPECT_TRUE(CompareApproximately(root->GetRotation(), AboutY(30)));
    // The expected matrix is built from position and rotation alone. With a scale of one, the full
    // matrix and the one without scale must both equal it.
    Matrix4x4f expected;
    expected.SetTRMatrix(Vector3f(1, 2, 3), AboutY(30));
    EXPECT_TRUE(CompareApproximately(root->GetLocalToWorldMatrix(), expected));
    EXPECT_EQ(root->GetLocalToWorldMatrixType(), static_cast<uint32_t>(Transform::ScaleNone));
    EXPECT_TRUE(CompareApproximately(root->GetLocalToWorldMatrixNoScale(), expected));
    EXPECT_EQ(root->GetDepth(), 0);
    EXPECT_EQ(&root->GetRoot(), root);
}

TEST_F(TransformTest, WorldAndLocalConversionsMatchHandComputedValues)
{
    // Father at (1, 2, 3), turned 90 degrees about y (x goes to -z), scaled by 2.
    Transform* father = Make("Father");
    father->SetLocalPosition(Vector3f(1, 2, 3));
    father->SetLocalRotation(AboutY(90));
    father->SetLocalScale(Vector3f(2, 2, 2));
    Transform* child = Make("Child", father);
    child->SetLocalPosition(Vector3f(1, 0, 0));
    child->SetLocalRotation(AboutY(90));

    // The local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved by (1, 2, 3),
    // which gives (1, 2, 1). In the same way (0, 1, 1) becomes (0, 2, 2), then (2, 2, 0), then (3,
    // 4, 3).
    EXPECT_TRUE(Near(child->GetPosition(), Vector3f(1, 2, 1)));
    EXPECT_TRUE(Near(father->TransformPoint(Vector3f(0, 1, 1)), Vector3f(3, 4, 3)));
    EXPECT_TRUE(Near(father->InverseTransformPoint(Vector3f(3, 4, 3)), Vector3f(0, 1, 1)));
    // Directions take the rotation but neither the scale nor the position. The two quarter turns
    // add up to 180 degrees, so x becomes -x with its length still 1 in spite of the father's
    // scale of 2.
    EXPECT_TRUE(Near(child->TransformDirection(Vector3f(1, 0, 0)), Vector3f(-1, 0, 0)));
    EXPECT_TRUE(Near(child->InverseTransformDirection(Vector3f(-1, 0, 0)), Vector3f(1, 0, 0)));
    // A quaternion and its negative stand for the same rotation, and the product of two quarter
    // turns may come out with either sign.
    EXPECT_TRUE(CompareApproximately(child->GetRotation(), AboutY(180)) ||
                CompareApproximately(child->GetRotation(), -AboutY(180)));
    EXPECT_TRUE(Near(child->GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, 1)), Vector3f(1, 2, -1)));
    // The flags of the chain are combined: the child adds 1 for its own unit scale and the father
    // adds 2, so the result is 3. ScaleNone in a world type therefore doesn't mean that the matrix
    // is free of scale.
    EXPECT_EQ(child->GetLocalToWorldMatrixType(),
              static_cast<uint32_t>(Transform::ScaleNone | Transform::ScaleUniform));

    // Setting world values stores the local values that give them.
    child->SetPosition(Vector3f(1, 4, 3));
    // The setter runs the father's transform backwards: (1, 4, 3) minus (1, 2, 3) is (0, 2, 0),
    // the turn about y leaves it alone, and dividing by 2 gives (0, 1, 0).
    EXPECT_TRUE(Near(child->GetLocalPosition(), Vector3f(0, 1, 0)));
    EXPECT_TRUE(Near(child->GetPosition(), Vector3f(1, 4, 3)));
    child->SetRotation(Quaternionf::identity());
    EXPECT_TRUE(CompareApproximately(child->GetLocalRotation(), AboutY(-90)));
    child->SetPositionAndRotation(Vector3f(1, 2, 3), AboutY(90));
    EXPECT_TRUE(Near(child->GetLocalPosition(), Vector3f(0, 0, 0)));
    EXPECT_TRUE(CompareApproximately(child->GetLocalRotation(), Quaternionf::identity()));

    // World-to-local undoes local-to-world.
    const Matrix4x4f product = child->GetWorldToLocalMatrix() * child->GetLocalToWorldMatrix();
    EXPECT_TRUE(CompareApproximately(product, Matrix4x4f::identity, 1e-4f));
    Matrix4x4f scaleMatrix;
    EXPECT_EQ(child->GetWorldScaleMatrix(scaleMatrix) & Transform::ScaleUniform, Transform::ScaleUniform);
    EXPECT_TRUE(Near(scaleMatrix.MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(2, 2, 2)));
    float uniformScale = 0;
    Matrix4x4f world;
    child->GetWorldMatrixAndUniformScale(world, uniformScale);
    EXPECT_EQ(uniformScale, 2.0f);
    EXPECT_TRUE(CompareApproximately(world, child->GetLocalToWorldMatrix()));
}

TEST_F(TransformTest, NonUniformScaleChainsConvertBothWays)
{
    Transform* father = Make("Father");
    father->SetLocalScale(Vector3f(1, 2, 3));
    father->SetLocalRotation(AboutY(90));
    Transform* child = Make("Child", father);
    child->SetLocalPosition(Vector3f(1, 1, 1));
    child->SetLocalRotation(AboutY(-90));
    // (1, 1, 1) scaled to (1, 2, 3), then turned: x -> -z, z -> x.
    EXPECT_TRUE(Near(child->GetPosition(), Vector3f(3, 2, -1)));
    // The child's quarter turn back lays its x axis along the father's z axis, so it picks up the
    // factor 3, and its z axis picks up the factor 1. The father's (1, 2, 3) thus reads as (3, 2,
    // 1) along the child's axes.
    EXPECT_TRUE(Near(child->GetWorldScaleLossy(), Vector3f(3, 2, 1)));
    EXPECT_TRUE(Near(father->InverseTransformPoint(Vector3f(3, 2, -1)), Vector3f(1, 1, 1)));
    EXPECT_EQ(child->GetLocalToWorldMatrixType(),
              static_cast<uint32_t>(Transform::ScaleNone | Transform::ScaleNonUniform));
    EXPECT_TRUE(CompareApproximately(child->GetWorldToLocalMatrix() * child->GetLocalToWorldMatrix(),
                                     Matrix4x4f::identity, 1e-4f));
    float uniformScale = 0;
    Matrix4x4f world;
    // The flags are 1 from the child and 4 from the father. Once a chain is non-uniform there is
    // no single factor to report: the uniform scale comes back as 1 and the matrix holds the pose
    // without scale, unlike the uniform case, where the matrix is the full one.
    EXPECT_EQ(child->GetWorldMatrixAndUniformScale(world, uniformScale), 5u);
    EXPECT_EQ(uniformScale, 1.0f);
    EXPECT_TRUE(CompareApproximately(world, child->GetLocalToWorldMatrixNoScale()));

    // A zero father scale makes the local component 0 instead of dividing by it.
    father->SetLocalRotation(Quaternionf::identity());
    father->SetLocalScale(Vector3f(2, 0, 2));
    child->SetPosition(Vector3f(4, 5, 6));
    // The father is at the origin and no longer turned, so x is 4 / 2 = 2 and z is 6 / 2 = 3. The
    // y of 5 can't be reached through a scale of 0 and is stored as 0, which keeps infinities out
    // of the local position.
    EXPECT_TRUE(Near(child->GetLocalPosition(), Vector3f(2, 0, 3)));
}

TEST_F(TransformTest, MirroredFlagsFollowTheCountOfNegativeAxes)
{
    Transform* father = Make("Father");
    Transform* child = Make("Child", father);
    father->SetLocalScale(Vector3f(-1, 1, 1));
    // The child adds 1, the father 4 for its non-uniform scale and 8 for one negative axis, which
    // makes 13. With two negative axes the mirroring cancels out and 5 remains.
    EXPECT_EQ(child->GetLocalToWorldMatrixType(), 13u);
    father->SetLocalScale(Vector3f(-1, -1, 1));
    EXPECT_EQ(child->GetLocalToWorldMatrixType(), 5u);
    Matrix4x4f pose;
    EXPECT_EQ(child->GetWorldPoseMatrixAndType(pose), 5u);

    father->SetLocalScale(Vector3f(1, 1, 1));
    Matrix4x4f scaleMatrix;
    // With both scales at one the combined flags are just 1, and the scale matrix has to be the
    // identity.
    EXPECT_EQ(child->GetWorldScaleMatrix(scaleMatrix), 1u);
    EXPECT_TRUE(scaleMatrix.IsIdentity());
    EXPECT_EQ(child->GetWorldNonUniformScaleMatrix(scaleMatrix), 1u);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues)
{
    Transform* a = Make("A");
    a->SetLocalPosition(Vector3f(10, 0, 0));
    a->SetLocalRotation(AboutY(90));
    a->SetLocalScale(Vector3f(2, 2, 2));
    Transform* b = Make("B");
    Transform* c = Make("C");
    c->SetLocalPosition(Vector3f(1, 2, 3));
    c->SetLocalRotation(AboutY(45));

    // Keeping the world pose means solving for new local values. The offset from a is (-9, 2, 3);
    // turned back by 90 degrees and halved it gives a local position of (-1.5, 1, -4.5), and the
    // local scale becomes 1 / 2 to cancel the father's 2.
    EXPECT_TRUE(c->SetParent(a, true));
    EXPECT_EQ(c->GetParent(), a);
    EXPECT_TRUE(Near(c->GetPosition(), Vector3f(1, 2, 3)));
    EXPECT_TRUE(CompareApproximately(c->GetRotation(), AboutY(45)));
    EXPECT_TRUE(Near(c->GetWorldScaleLossy(), Vector3f(1, 1, 1)));
    EXPECT_TRUE(Near(c->GetLocalScale(), Vector3f(0.5f, 0.5f, 0.5f)));

    const Vector3f local = c->GetLocalPosition();
    EXPECT_TRUE(c->SetParent(b, false));
    EXPECT_TRUE(Near(c->GetLocalPosition(), local));
    // b still has its initial pose, so values that were local to a now read the same in world
    // space. The world position changes, as the second argument false asks for.
    EXPECT_TRUE(Near(c->GetPosition(), local));
    EXPECT_EQ(a->GetChildrenCount(), 0);

    // No transform becomes its own descendant; nothing changes then.
    Transform* d = Make("D", c);
    // d hangs below c, which hangs below b, so this link would close a loop, and a walk towards
    // the root would never end. The call reports false and leaves b a root.
    EXPECT_FALSE(b->SetParent(d));
    EXPECT_FALSE(b->SetParent(b));
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_TRUE(d->IsChildOf(*b));
    EXPECT_FALSE(b->IsChildOf(*d));
    EXPECT_EQ(d->GetDepth(), 2);
    EXPECT_EQ(&d->GetRoot(), b);

    // The same father again moves the child to the end.
    Transform* e = Make("E", c);
    EXPECT_EQ(c->ChildPosition(d), 0u);
    EXPECT_TRUE(d->SetParent(c));
    EXPECT_EQ(c->ChildPosition(e), 0u);
    EXPECT_EQ(c->ChildPosition(d), 1u);
    // For a transform that isn't a child, ChildPosition returns the number of children, here 2.
    // Callers must compare the result with the count before using it as an index.
    EXPECT_EQ(c->ChildPosition(a), 2u);
}

TEST_F(TransformTest, ChangesNotifyListeningComponentsDownTheSubtree)
{
    Transform* father = Make("father", nullptr, true);
    Transform* child = Make("child", father, true);
    // A transform without a listener sits between two that have one. It shows that the walk goes
    // on through such a transform and doesn't stop at it.
    Transform* quiet = Make("quiet", child);
    Make("grandchild", quiet, true);
    // Activation announces the pose to listeners, so building the tree has already filled the
    // list.
    SceneEvents().clear();

    struct Case
    {
        std::function<void()> change;
        Events events;
    };
    // A position change is announced as 1, a rotation as 2 and a scale change as 11, which is 1 +
    // 2 + 8. Below the changed transform a rotation arrives as 3, since turning a father also
    // moves its children. The cases depend on their order: those that write held values rely on
    // the pose set silently to (5, 5, 5) and 30 degrees, and on the child's scale of 2 set
    // earlier. An axis as short as 0.001 is ignored, so that rotation announces nothing.
    const Case cases[] = {
        {[&] { father->SetLocalPosition(Vector3f(1, 0, 0)); },
         {"father OnTransformChanged 1", "child OnTransformChanged 1", "grandchild OnTransformChanged 1"}},
        {[&] { father->SetLocalRotation(AboutY(10)); },
         {"father OnTransformChanged 2", "child OnTransformChanged 3", "grandchild OnTransformChanged 3"}},
        {[&] { father->SetPositionAndRotation(Vector3f(0, 1, 0), AboutY(20)); },
         {"father OnTransformChanged 3", "child OnTransformChanged 3", "grandchild OnTransformChanged 3"}},
        {[&] { child->SetLocalScale(Vector3f(2, 2, 2)); },
         {"child OnTransformChanged 11", "grandchild OnTransformChanged 11"}},
        {[&] { father->RotateAround(Vector3f(0, 0.001f, 0), 1.0f); }, {}},
        {[&] { father->RotateAroundLocal(Vector3f(0, 1, 0), 1.0f); },
         {"father OnTransformChanged 2", "child OnTransformChanged 3", "grandchild OnTransformChanged 3"}},
        // Activating the father's game object announces the father's pose to its listeners.
        {[&] {
             // The events of both calls are compared together, so the expected list also states
             // that deactivation itself announces no change.
             father->GetGameObject().Deactivate(kNormalDeactivate);
             father->GetGameObject().Activate();
         },
         {"father OnTransformChanged 11", "child OnTransformChanged 11", "grandchild OnTransformChanged 11"}},
        {[&] { father->SetPositionAndRotationSilently(Vector3f(5, 5, 5), AboutY(30)); }, {}},
        // Writing the values held changes nothing and announces nothing; one new value in a pair
        // announces the pair.
        {[&] { father->SetLocalPosition(Vector3f(5, 5, 5)); }, {}},
        {[&] { father->SetLocalRotation(AboutY(30)); }, {}},
        {[&] { child->SetLocalScale(Vector3f(2, 2, 2)); }, {}},
        {[&] { father->SetPositionAndRotation(Vector3f(5, 5, 5), AboutY(30)); }, {}},
        {[&] { father->SetPositionAndRotation(Vector3f(5, 5, 6), AboutY(30)); },
         {"father OnTransformChanged 3", "child OnTransformChanged 3", "grandchild OnTransformChanged 3"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SceneEvents().clear();
        cases[i].change();
        EXPECT_EQ(SceneEvents(), cases[i].events) << i;
    }
    // The mask that routes the change messages: only game objects with a listener have bit 8.
    EXPECT_EQ(father->GetGameObject().GetSupportedMessages(), static_cast<uint32_t>(kSupportsTransformChanged));
    // An empty mask only keeps messages from this game object. The grandchild below it was still
    // reached in the cases above.
    EXPECT_EQ(quiet->GetGameObject().GetSupportedMessages(), 0u);

    // Any message down the hierarchy, in pre-order.
    SceneEvents().clear();
    // The message goes to each listener under the father, fathers before their children. The game
    // object without a listener adds no entry but doesn't cut off the grandchild.
    MessageData data;
    father->SendMessageToHierarchy(GetEngineMessages().layersChanged, &data);
    EXPECT_EQ(SceneEvents(), (Events{"father OnLayersChanged", "child OnLayersChanged", "grandchild OnLayersChanged"}));
}

// Each transform keeps a copy of its game object's listener state for the change walk; the
// messages must follow the game object as listeners come and go and as the transform moves.
TEST_F(TransformTest, ChangeMessagesFollowTheGameObjectsCurrentListeners)
{
    Transform* transform = Make("moved");
    GameObject& first = transform->GetGameObject();
    // Each move goes somewhere new: writing the position held announces nothing.
    float x = 0.0f;
    const auto move = [&] {
        SceneEvents().clear();
        x += 1.0f;
        transform->SetLocalPosition(Vector3f(x, 0, 0));
        return SceneEvents();
    };
    EXPECT_EQ(move(), Events{});

    // A listener added later hears the changes, and nothing does once it is gone again.
    TestListenerComponent* added = AddTestComponent<TestListenerComponent>(first);
    added->tag = "added";
    EXPECT_EQ(move(), (Events{"added OnTransformChanged 1"}));
    // Removing only detaches the component; it remains an object of its own and has to be
    // destroyed separately.
    first.RemoveComponent(added, kNormalDeactivate);
    DestroyObjectNow(added);
    EXPECT_EQ(move(), Events{});

    // An inactive game object's listeners still hear them.
    first.Deactivate(kNormalDeactivate);
    TestListenerComponent* inactive = AddTestComponent<TestListenerComponent>(first);
    inactive->tag = "inactive";
    EXPECT_EQ(move(), (Events{"inactive OnTransformChanged 1"}));
    first.RemoveComponent(inactive, kNormalDeactivate);
    DestroyObjectNow(inactive);
    EXPECT_EQ(move(), Events{});
    first.Activate();

    // Taken to a game object with a listener, the transform announces itself there and sends
    // its changes there.
    GameObject* second = MakeGameObject("second", {SceneTestClassID::Listener});
    static_cast<TestListenerComponent&>(second->GetComponentAtIndex(0)).tag = "second";
    first.RemoveComponent(transform, kNormalDeactivate);
    // Only the events of the arrival are compared. They come in a fixed order: the full change 11
    // first, then the notice that a component was added.
    SceneEvents().clear();
    second->AddComponentInternal(transform);
    EXPECT_EQ(SceneEvents(), (Events{"second OnTransformChanged 11", "second OnDidAddComponent Transform"}));
    EXPECT_EQ(move(), (Events{"second OnTransformChanged 1"}));
    // The transform goes back to its first game object before the second is destroyed. Otherwise
    // it would go down with the second one, and TearDown would find no transform on the first.
    second->RemoveComponent(transform, kNormalDeactivate);
    first.AddComponentInternal(transform);
    EXPECT_EQ(move(), Events{});
    DestroyObjectNow(second);
}

// Listeners that read the changes later from the cached world matrix hear a change once: a
// change of no new kind is skipped until the matrix is computed again. A game object with one
// other listener still hears every change.
TEST_F(TransformTest, ListenersThatReadLaterHearEachKindOfChangeOnceUntilTheMatrixIsRead)
{
    Transform* father = Make("father", nullptr, true, false);
    Transform* child = Make("child", father, true, false);
    // The flag is set while the game objects are still inactive, and the masks are refreshed after
    // activation, because the supported messages are derived from what the listeners report. The
    // assertions on the masks stop the test early if that setup didn't take, as the cases would
    // then mean nothing.
    for (Transform* transform : {father, child})
        static_cast<TestListenerComponent&>(transform->GetGameObject().GetComponentAtIndex(1)).readsLater = true;
    for (Transform* transform : {father, child})
    {
        transform->GetGameObject().Activate();
        transform->GetGameObject().RefreshSupportedMessages();
    }
    ASSERT_EQ(child->GetGameObject().GetSupportedMessages(),
              static_cast<uint32_t>(kSupportsTransformChanged | kTransformChangesReadLater));
    ASSERT_EQ(father->GetGameObject().GetSupportedMessages(),
              static_cast<uint32_t>(kSupportsTransformChanged | kTransformChangesReadLater));
    // Reading both matrices marks what was announced during setup as read, so the first case
    // starts with nothing pending on either transform.
    father->GetLocalToWorldMatrix();
    child->GetLocalToWorldMatrix();

    struct Case
    {
        std::function<void()> change;
        Events events;
    };
    // A change is sent when it has a bit that isn't pending yet, and then it is sent whole. After
    // the first case both have 1 pending, so a second move is skipped. The rotation reaches the
    // child as 3: bit 2 is new, so the full 3 is sent although 1 was pending. The child's own
    // rotation is then already covered and skipped. The scale change 11 gets through to both
    // because of its new bit 8. Pending bits carry over from case to case, so the order can't be
    // changed.
    const Case cases[] = {
        {[&] { father->SetLocalPosition(Vector3f(1, 0, 0)); },
         {"father OnTransformChanged 1", "child OnTransformChanged 1"}},
        {[&] { father->SetLocalPosition(Vector3f(2, 0, 0)); }, {}},
        {[&] { father->SetLocalRotation(AboutY(10)); }, {"father OnTransformChanged 2", "child OnTransformChanged 3"}},
        {[&] { child->SetLocalRotation(AboutY(5)); }, {}},
        // Reading the father's matrix brings only the father's listener up to date: the child's
        // matrix is still to be computed.
        {[&] {
             EXPECT_TRUE(Near(father->GetPosition(), Vector3f(2, 0, 0)));
             father->SetLocalPosition(Vector3f(3, 0, 0));
         },
         {"father OnTransformChanged 1"}},
        {[&] { father->SetLocalScale(Vector3f(2, 2, 2)); },
         {"father OnTransformChanged 11", "child OnTransformChanged 11"}},
        // A silent change sends nothing, and leaves what was told unread.
        {[&] { father->SetPositionSilently(Vector3f(4, 0, 0)); }, {}},
        {[&] {
             EXPECT_TRUE(Near(father->GetPosition(), Vector3f(4, 0, 0)));
             EXPECT_TRUE(Near(child->GetPosition(), Vector3f(4, 0, 0)));
             father->SetLocalPosition(Vector3f(5, 0, 0));
             child->SetLocalPosition(Vector3f(0, 1, 0));
         },
         {"father OnTransformChanged 1", "child OnTransformChanged 1"}},
        // A listener that reads at once joins the father: the father's game object hears every
        // change again, the child, told and not read, neither of them.
        {[&] {
             // The new listener makes its game object one that reads at once, so both of the
             // father's listeners hear both moves, in component order. The child has had 1 pending
             // since the case before and is told nothing.
             AddTestComponent<TestListenerComponent>(father->GetGameObject())->tag = "eager";
             SceneEvents().clear();
             father->SetLocalPosition(Vector3f(6, 0, 0));
             father->SetLocalPosition(Vector3f(7, 0, 0));
         },
         {"father OnTransformChanged 1", "eager OnTransformChanged 1", "father OnTransformChanged 1",
          "eager OnTransformChanged 1"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SceneEvents().clear();
        cases[i].change();
        EXPECT_EQ(SceneEvents(), cases[i].events) << i;
    }
}

// Reading the field list replaces the game object link and the children: the changes then
// reach the game object and the children that were read.
TEST_F(TransformTest, ReadFieldsDecideWhereTheChangesGo)
{
    Transform* father = Make("father", nullptr, true);
    Make("child", father, true);
    Transform* quiet = Make("quiet");
    // The fields are saved before the first move, while the position is still the initial one.
    // Reading them back later restores the links and also makes the next write of (1, 0, 0) a real
    // change again.
    const std::vector<uint8_t> quietFields = WriteFields(*quiet);
    const auto move = [&] {
        SceneEvents().clear();
        quiet->SetLocalPosition(Vector3f(1, 0, 0));
        return SceneEvents();
    };
    EXPECT_EQ(move(), Events{});

    // The transform now names the father's game object and child as its own. Its move is therefore
    // heard by their listeners, although the father's transform didn't change.
    ASSERT_TRUE(ReadFields(*quiet, WriteFields(*father)));
    EXPECT_EQ(move(), (Events{"father OnTransformChanged 1", "child OnTransformChanged 1"}));
    // For a while two transforms claim the same game object and child. The original links are put
    // back before anything is reparented or destroyed, so that each object has one owner again.
    ASSERT_TRUE(ReadFields(*quiet, quietFields));
    EXPECT_EQ(quiet->GetChildrenCount(), 0);
    EXPECT_EQ(move(), Events{});

    // The last child leaving ends the walk at the father; a new child extends it again.
    Transform* child = &father->GetChild(0);
    EXPECT_TRUE(child->SetParent(nullptr, false));
    // Anything the reparenting itself announced is dropped, so the comparison sees just the
    // father's move.
    SceneEvents().clear();
    father->SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(SceneEvents(), (Events{"father OnTransformChanged 1"}));
    EXPECT_TRUE(child->SetParent(father, false));
    SceneEvents().clear();
    father->SetLocalPosition(Vector3f(3, 0, 0));
    EXPECT_EQ(SceneEvents(), (Events{"father OnTransformChanged 1", "child OnTransformChanged 1"}));
}

TEST_F(TransformTest, SilentSettersStillInvalidateTheCachedMatrices)
{
    Transform* father = Make("Father");
    Transform* child = Make("Child", father);
    child->SetLocalPosition(Vector3f(0, 1, 0));
    // This read is more than a check: it fills the cached matrices. Without it the silent change
    // below would have no cached value to make stale, and the test would prove little.
    EXPECT_TRUE(Near(child->GetPosition(), Vector3f(0, 1, 0)));

    father->ClearDirty();
    // Silent means no message and no dirty mark, yet matrices further down still have to be
    // recomputed. The child's (0, 1, 0) must read as (5, 1, 0) straight away.
    father->SetPositionSilently(Vector3f(5, 0, 0));
    EXPECT_FALSE(father->IsDirty());
    EXPECT_TRUE(Near(child->GetPosition(), Vector3f(5, 1, 0)));
    EXPECT_TRUE(Near(child->GetLocalToWorldMatrix().GetPosition(), Vector3f(5, 1, 0)));

    father->SetPositionAndRotationSilently(Vector3f(0, 0, 0), AboutY(90));
    EXPECT_FALSE(father->IsDirty());
    child->SetLocalPosition(Vector3f(1, 0, 0));
    // The silent quarter turn of the father takes the child's local (1, 0, 0) to (0, 0, -1). A
    // leftover matrix from the earlier pose would give a different position.
    EXPECT_TRUE(Near(child->GetPosition(), Vector3f(0, 0, -1)));
}

TEST_F(TransformTest, DeepChildrenReadTheRootsChangeThroughTheCache)
{
    std::vector<Transform*> chain{Make("0")};
    for (int depth = 1; depth < 6; ++depth)
    {
        chain.push_back(Make(std::to_string(depth).c_str(), chain.back()));
        chain.back()->SetLocalPosition(Vector3f(0, 1, 0));
        chain.back()->SetLocalRotation(AboutY(90));
    }
    // Each of the five lower levels adds 1 in y, and turns about y don't disturb that. The read
    // also caches the chain before the root changes.
    EXPECT_TRUE(Near(chain.back()->GetPosition(), Vector3f(0, 5, 0)));
    chain.front()->SetLocalScale(Vector3f(3, 3, 3));
    chain.front()->SetLocalPosition(Vector3f(1, 0, 0));
    // The root's scale of 3 stretches the five steps to 15 and the two steps of chain[2] to 6, and
    // its move adds 1 in x. Both are read after two changes to the root alone, so the stale state
    // must be noticed from up to five levels below.
    EXPECT_TRUE(Near(chain[5]->GetPosition(), Vector3f(1, 15, 0)));
    EXPECT_TRUE(Near(chain[2]->GetPosition(), Vector3f(1, 6, 0)));
    // The cached path and the walking path agree.
    EXPECT_TRUE(Near(chain[5]->TransformPoint(Vector3f(0, 0, 0)), Vector3f(1, 15, 0)));
    // A point off the axis also tests the rotation. Five quarter turns are 450 degrees, the same
    // as 90, so (1, 0, 0) should come out at (1, 15, -3) on both paths.
    EXPECT_TRUE(Near(chain[5]->GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(1, 0, 0)),
                     chain[5]->TransformPoint(Vector3f(1, 0, 0))));
}

// The cached world matrix is the father's times the local matrix to the bit, whatever the
// scales and signs, and the one the renderers walk up the chain for is the local matrices
// multiplied on from the left: saved state and pictures must not depend on how the products
// are formed.
TEST_F(TransformTest, CachedWorldMatricesAreExactlyTheFathersTimesTheLocalMatrix)
{
    struct Pose
    {
        Quaternionf rotation;
        Vector3f position;
        Vector3f scale;
    };
    const Quaternionf tilted = Normalize(Quaternionf(0.3f, -0.5f, 0.1f, 0.8f));
    // The poses mix unit, uniform, non-uniform, negative and zero scales with negative zeros and
    // large values. These are the inputs where a shortcut in the multiplication would change a
    // last bit or the sign of a zero.
    const std::vector<Pose> poses = {
        {Quaternionf::identity(), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
        {AboutY(37), Vector3f(-0.0f, 2.5f, -7.125f), Vector3f(1, 1, 1)},
        {tilted, Vector3f(1e-3f, -3, 1e4f), Vector3f(2, 2, 2)},
        {AboutY(-120), Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.5f, 3, -1)},
        {tilted, Vector3f(-0.0f, -0.0f, -0.0f), Vector3f(0, 1, 1)},
        // A column of positive elements turned negative by the scale: the local matrix's zero
        // below it must stay +0 for the product's bottom row to keep its signs.
        {FromToQuaternion(Vector3f(0, 0, 1), NormalizeVector3(Vector3f(1, 1, 1))), Vector3f(4, -2, 1),
         Vector3f(1, 2, -1)},
    };
    // The unit scale takes the simpler form without a scale. The choice has to match the one the
    // transform makes, because the two ways of filling the matrix need not agree to the bit.
    const auto localMatrix = [](const Pose& pose) {
        Matrix4x4f matrix;
        if (pose.scale == Vector3f::one)
            matrix.SetTRMatrix(pose.position, pose.rotation);
        else
            matrix.SetTRSMatrix(pose.position, pose.rotation, pose.scale);
        return matrix;
    };
    const auto setPose = [](Transform& transform, const Pose& pose) {
        transform.SetLocalRotation(pose.rotation);
        transform.SetLocalPosition(pose.position);
        transform.SetLocalScale(pose.scale);
    };
    for (size_t f = 0; f < poses.size(); ++f)
    {
        for (size_t c = 0; c < poses.size(); ++c)
        {
            SCOPED_TRACE("father pose " + std::to_string(f) + ", child pose " + std::to_string(c));
            Transform* grandfather = Make("grandfather");
            Transform* father = Make("father", grandfather);
            Transform* child = Make("child", father);
            // The grandfather's pose is picked from the other two indices, which varies it without
            // a third loop: father 4 and child 5 give 9 % 6 = 3. The 36 combinations build 108
            // objects, which stay until TearDown.
            setPose(*grandfather, poses[(f + c) % poses.size()]);
            setPose(*father, poses[f]);
            setPose(*child, poses[c]);
            Pose stored = poses[c];
            // The setter normalises the rotation, which can change its last bits. The expected
            // matrix must start from the stored value, or the byte comparison could fail on that
            // difference alone.
            stored.rotation = child->GetLocalRotation();
            Matrix4x4f expected;
            MultiplyMatrices4x4(father->GetLocalToWorldMatrix(), localMatrix(stored), expected);
            // Comparing bytes is stricter than comparing floats: +0 and -0 are equal as numbers
            // but differ here.
            EXPECT_EQ(std::memcmp(child->GetLocalToWorldMatrix().m_Data, expected.m_Data, sizeof(expected.m_Data)), 0);

            Matrix4x4f walked;
            float uniformScale = 0.0f;
            const uint32_t flags = child->GetWorldMatrixAndUniformScale(walked, uniformScale);
            // For a non-uniform chain this call returns the matrix without scale, so the product
            // below doesn't apply. Only the first three poses are unit or uniform, which leaves
            // six of the 36 combinations for the rest of the loop, for instance father 1 and child
            // 1 with grandfather 2.
            if ((flags & Transform::ScaleNonUniform) != 0)
                continue;
            Pose storedFather = poses[f];
            storedFather.rotation = father->GetLocalRotation();
            Pose storedGrandfather = poses[(f + c) % poses.size()];
            storedGrandfather.rotation = grandfather->GetLocalRotation();
            Matrix4x4f fatherTimesChild;
            // Floating-point products depend on grouping. The walk starts at the child and goes
            // up, so the expected value is grandfather times (father times child), while the
            // cached matrix is (grandfather times father) times child. The two may differ in the
            // last bits, so each is compared with its own form.
            MultiplyMatrices4x4(localMatrix(storedFather), localMatrix(stored), fatherTimesChild);
            MultiplyMatrices4x4(localMatrix(storedGrandfather), fatherTimesChild, expected);
            EXPECT_EQ(std::memcmp(walked.m_Data, expected.m_Data, sizeof(expected.m_Data)), 0);
        }
    }
}

TEST_F(TransformTest, RotationsAndEulerAngles)
{
    Transform* t = Make("T");
    t->SetLocalEulerAngles(Vector3f(0, 90, 0));
    EXPECT_TRUE(CompareApproximately(t->GetLocalRotation(), AboutY(90)));
    EXPECT_TRUE(Near(t->GetLocalEulerAngles(), Vector3f(0, 90, 0)));

    // A quaternion of length zero can't be normalised, and the setter falls back to the identity
    // instead of storing NaNs. The unnormalised setter stores its input as it is, here with a
    // length of 2.
    t->SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf::identity());
    t->SetLocalRotationUnnormalized(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf(0, 0, 0, 2));

    t->SetLocalRotation(Quaternionf::identity());
    // The axis needn't have unit length, since (0, 2, 0) turns just like (0, 1, 0). Angles are in
    // radians.
    t->RotateAround(Vector3f(0, 2, 0), Deg2Rad(90));
    EXPECT_TRUE(CompareApproximately(t->GetLocalRotation(), AboutY(90)));
    const Quaternionf before = t->GetLocalRotation();
    t->ClearDirty();
    // An axis this short has no reliable direction, so the call does nothing: the rotation stays
    // equal to the bit and the transform isn't marked dirty.
    t->RotateAround(Vector3f(0.001f, 0, 0), 1.0f);
    EXPECT_EQ(t->GetLocalRotation(), before);
    EXPECT_FALSE(t->IsDirty());
    t->RotateAroundLocalUnitAxis(Vector3f(0, 1, 0), Deg2Rad(-90));
    EXPECT_TRUE(CompareApproximately(t->GetLocalRotation(), Quaternionf::identity()));

    // Local values at once: normalised, not marked dirty.
    t->ClearDirty();
    t->SetLocalValues(Quaternionf(0, 0, 0, 3), Vector3f(1, 1, 1), Vector3f(2, 3, 4));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf::identity());
    EXPECT_EQ(t->GetScaleType(), static_cast<uint32_t>(Transform::ScaleNonUniform));
    EXPECT_FALSE(t->IsDirty());
    t->Reset();
    EXPECT_TRUE(Near(t->GetLocalScale(), Vector3f(1, 1, 1)));
    EXPECT_TRUE(Near(t->GetPosition(), Vector3f(0, 0, 0)));
}

TEST_F(TransformTest, PathsAreFoundFromTransformsAndFromTheRoots)
{
    // The tree is built to be ambiguous: two siblings share the name twin, with the leaf under the
    // second, another a lies deep below the root a, and one child is inactive.
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    Transform* c = Make("c", b);
    Transform* twin1 = Make("twin", a);
    Transform* twin2 = Make("twin", a);
    Transform* leaf = Make("leaf", twin2);
    Transform* nestedA = Make("a", c);
    Transform* off = Make("off", a, false, false);

    struct Case
    {
        const char* path;
        Transform* found;
    };
    // A path is followed step by step without going back. "twin" settles on the first of the
    // twins, so "twin/leaf" finds nothing although the second has a leaf. ".." steps to the father
    // and gives null above a root, while "..b" is an ordinary name. A leading slash starts at the
    // roots, so "/a/b" works from a. An inactive child is found here, unlike in the search from
    // the roots.
    const Case fromA[] = {
        {"b", b},         {"b/c", c},        {"b/c/..", b},   {"b/c/../c", c},
        {"..", nullptr},  {"../a", nullptr}, {"twin", twin1}, {"twin/leaf", nullptr},
        {"..b", nullptr}, {"b/x", nullptr},  {"/a/b", b},     {"off", off},
    };
    for (const Case& c2 : fromA)
        EXPECT_EQ(Transform::FindByPath(*a, c2.path), c2.found) << c2.path;
    EXPECT_EQ(Transform::FindByPath(*leaf, "../.."), a);

    EXPECT_EQ(FindGameObjectByPath("a/b/c"), c);
    EXPECT_EQ(FindGameObjectByPath("a"), a);
    EXPECT_EQ(FindGameObjectByPath("/a"), a);
    EXPECT_EQ(FindGameObjectByPath(""), nullptr);
    EXPECT_EQ(FindGameObjectByPath("/"), nullptr);
    // An inactive object under the path gives null.
    EXPECT_EQ(FindGameObjectByPath("a/off"), nullptr);

    // Without the slash, objects that have a father match too; with it, only roots.
    a->GetGameObject().SetName("root");
    EXPECT_EQ(FindGameObjectByPath("a"), nestedA);
    EXPECT_EQ(FindGameObjectByPath("/a"), nullptr);
    // An inactive root is not searched.
    a->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(FindGameObjectByPath("root"), nullptr);
}

TEST_F(TransformTest, DestroyingATransformsGameObjectDestroysTheSubtreeAndLeavesTheFather)
{
    Transform* root = Make("root");
    Transform* middle = Make("middle", root);
    Transform* leaf = Make("leaf", middle);
    // The ID is taken beforehand because the leaf's pointer dangles once the subtree is gone.
    const int32_t leafID = leaf->GetGameObject().GetInstanceID();
    Transform* sibling = Make("sibling", root);

    DestroyObjectNow(middle->GetGameObjectPtr());
    EXPECT_EQ(InstanceIDToObject(leafID), nullptr);
    ASSERT_EQ(root->GetChildrenCount(), 1);
    EXPECT_EQ(&root->GetChild(0), sibling);

    // A child without a game object still leaves the array when its father goes.
    Transform* orphan = static_cast<Transform*>(Object::Produce(ClassID::Transform, 0, nullptr, kCreateObjectDefault));
    orphan->Reset();
    orphan->SetParent(sibling);
    DestroyObjectNow(sibling->GetGameObjectPtr());
    EXPECT_EQ(orphan->GetParent(), nullptr);
    DestroyObjectNow(orphan);
    EXPECT_EQ(root->GetChildrenCount(), 0);
}

// Transforms made one after the other sit in consecutive aligned slots of their own pool (so the
// walks over a hierarchy stream through memory), and a destroyed one gives its slot back.
TEST_F(TransformTest, TransformsComeFromTheirPoolInCreationOrder)
{
    ObjectPoolAllocator& pool = static_cast<ObjectPoolAllocator&>(Transform::GetObjectPool());
    EXPECT_LE(sizeof(Transform), 192u);
    // Transforms from elsewhere may already live in the pool, so the counts are compared with this
    // starting value and not with zero.
    const size_t liveBefore = pool.GetLiveCount();
    Transform* first = Make("first");
    Transform* second = Make("second", first);
    EXPECT_EQ(first->GetAllocator(), &pool);
    EXPECT_EQ(pool.GetLiveCount(), liveBefore + 2);
    const auto address = [](const Transform* t) { return reinterpret_cast<uintptr_t>(t); };
    EXPECT_EQ(address(first) % ObjectPoolAllocator::kSlotAlignment, 0u);
    // A pool that has had slots returned may hand out a lower address second. The distance is
    // checked only when the addresses rise, where it must be exactly one slot.
    if (address(second) > address(first))
    {
        EXPECT_EQ(address(second) - address(first), pool.GetSlotSize());
    }

    // The second transform is a child of the first and goes with it, so both slots come back.
    DestroyObjectNow(first->GetGameObjectPtr());
    EXPECT_EQ(pool.GetLiveCount(), liveBefore);
    // A transform made with another allocator stays with it.
    TemporaryAllocator temporary(GetTempBlockAllocator());
    Object* elsewhere = Object::Produce(ClassID::Transform, 0, &temporary, kCreateObjectDefault);
    EXPECT_EQ(elsewhere->GetAllocator(), &temporary);
    EXPECT_EQ(pool.GetLiveCount(), liveBefore);
    DestroyObjectNow(elsewhere);
}

TEST_F(TransformTest, TheFieldListStoresLocalValuesAndTheTreeLinks)
{
    Transform* father = Make("Father");
    Transform* child = Make("Child", father);
    Transform* other = Make("Other", father);
    child->SetLocalScale(Vector3f(2, 2, 2));
    child->SetLocalPosition(Vector3f(1, 2, 3));

    const TypeTree tree = FieldTree(*child);
    EXPECT_EQ(tree.m_Type, "Transform");
    // Each entry is name, type and flags. The order and the flags are part of the stored format,
    // so a change here means that data written earlier may be read differently.
    EXPECT_EQ(ChildrenOf(tree),
              (std::vector<std::string>{"m_GameObject:PPtr<GameObject>:65633", "m_LocalRotation:Quaternionf:2048",
                                        "m_LocalPosition:Vector3f:2048", "m_LocalScale:Vector3f:2048",
                                        "m_Children:vector:65633", "m_Father:PPtr<Transform>:65665"}));
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_LocalRotation")),
              (std::vector<std::string>{"x:float:2048", "y:float:2048", "z:float:2048", "w:float:2048"}));

    // Read into a fresh transform: the scale type follows the stored scale.
    Transform* copy = static_cast<Transform*>(Object::Produce(ClassID::Transform, 0, nullptr, kCreateObjectDefault));
    // The scale type isn't among the stored fields, so reading has to work it out again from the
    // scale (2, 2, 2). The father link is taken over as stored, which doesn't add the copy to the
    // father's children.
    EXPECT_TRUE(ReadFields(*copy, WriteFields(*child)));
    EXPECT_EQ(copy->GetScaleType(), static_cast<uint32_t>(Transform::ScaleUniform));
    EXPECT_TRUE(Near(copy->GetLocalPosition(), Vector3f(1, 2, 3)));
    EXPECT_EQ(copy->GetParent(), father);
    copy->ClearCopiedLinks();

    // Remapping visits the children and the father only.
    RecordingIDFunctor functor;
    RemapFields(*father, functor, false);
    // The visits follow the field order: the game object's link, each child in turn, then the
    // father, whose ID is 0 because this transform is a root.
    const std::vector<std::pair<int32_t, TransferMetaFlags>> expected = {{father->GetGameObjectInstanceID(), 65633},
                                                                         {child->GetInstanceID(), 65633},
                                                                         {other->GetInstanceID(), 65633},
                                                                         {0, 65665}};
    EXPECT_EQ(functor.visited, expected);
    // The copy is not its father's child: it only believes it is.
    EXPECT_EQ(father->ChildPosition(copy), 2u);
    static_cast<Transform*>(copy)->SetParent(nullptr, false);
    DestroyObjectNow(copy);
}
