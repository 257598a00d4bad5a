// Components added to a game object fit themselves to its local bounds: the primitive, ray and
// wheel colliders, the character controller and a joint's anchor; without a mesh they take
// their defaults.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <functional>
#include <vector>

namespace
{
// What one component took from the bounds, as a list of numbers.
struct FittingCase
{
    // Serves as the class name to add, the name of the test object and the label in failure
    // messages.
    const char* component;
    // Must return its numbers in the order and count used by the two lists below, because they are
    // compared index by index.
    std::function<std::vector<float>(GameObject&)> read;
    std::vector<float> fitted;
    std::vector<float> defaults;
};

// A free function, so the readers in Cases can use it outside the fixture. The component must be
// present, as the query result is dereferenced unchecked.
template <class T> T& Get(GameObject& gameObject)
{
    return *gameObject.QueryComponent<T>();
}

// Puts the vector's three components first and the extra numbers after them; an empty list leaves
// just the three.
std::vector<float> Concat(const Vector3f& v, std::initializer_list<float> rest)
{
    std::vector<float> values{v.x, v.y, v.z};
    values.insert(values.end(), rest);
    return values;
}

// Keeps one mesh for all the objects of a test. It is made on first use and remembered by instance
// ID, where zero means not made yet.
class ColliderFittingTests : public DynamicsTestWorld
{
protected:
    void TearDown() override
    {
        // The world is torn down first, so the mesh its filters name is destroyed only afterwards.
        DynamicsTestWorld::TearDown();
        DestroyObjectNow(InstanceIDToObject(m_MeshID));
    }

    // A game object whose filter names a mesh with bounds centre (1, 2, 3), extent (0.5, 2, 1.5).
    GameObject& MakeObjectWithMesh(const char* name)
    {
        if (m_MeshID == 0)
        {
            auto* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
            // The second vector is half the size, so the box spans 0.5 to 1.5 in x, 0 to 4 in y
            // and 1.5 to 4.5 in z.
            mesh->SetBounds(AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 2.0f, 1.5f)));
            m_MeshID = mesh->GetInstanceID();
        }
        // The object stands at x = 10, yet no expected value contains that offset: the fit uses
        // local bounds.
        GameObject& object = MakeObject(name, Vector3f(10.0f, 0.0f, 0.0f), {"MeshFilter"});
        Get<MeshFilter>(object).SetSharedMesh(PPtr<Mesh>::FromInstanceID(m_MeshID));
        return object;
    }

private:
    int32_t m_MeshID = 0;
};

const std::vector<FittingCase>& Cases()
{
    // Built once and shared by both tests. A box takes twice the extent as its size, giving (1, 4,
    // 3), and a sphere takes the largest extent, 2, as its radius.
    static const std::vector<FittingCase> cases = {
        {"BoxCollider",
         [](GameObject& o) { return Concat(Get<BoxCollider>(o).GetSize(), {}); },
         {1.0f, 4.0f, 3.0f},
         {1.0f, 1.0f, 1.0f}},
        {"BoxCollider",
         [](GameObject& o) { return Concat(Get<BoxCollider>(o).GetCenter(), {}); },
         {1.0f, 2.0f, 3.0f},
         {0.0f, 0.0f, 0.0f}},
        {"SphereCollider",
         [](GameObject& o) { return Concat(Get<SphereCollider>(o).GetCenter(), {Get<SphereCollider>(o).GetRadius()}); },
         {1.0f, 2.0f, 3.0f, 2.0f},
         {0.0f, 0.0f, 0.0f, 0.5f}},
        {"CapsuleCollider",
         [](GameObject& o) {
             // The radius is the larger of the x and z extents, 1.5, and the height is twice the y
             // extent, 4.
             const CapsuleCollider& c = Get<CapsuleCollider>(o);
             return Concat(c.GetCenter(), {c.GetRadius(), c.GetHeight()});
         },
         {1.0f, 2.0f, 3.0f, 1.5f, 4.0f},
         {0.0f, 0.0f, 0.0f, 0.5f, 1.0f}},
        {"RaycastCollider",
         [](GameObject& o) {
             return Concat(Get<RaycastCollider>(o).GetCenter(), {Get<RaycastCollider>(o).GetLength()});
         },
         {1.0f, 2.0f, 3.0f, 2.0f},
         {0.0f, 0.0f, 0.0f, 1.0f}},
        {"WheelCollider",
         [](GameObject& o) {
             // The expected suspension distance is a tenth of the radius in both lists: 0.2 for 2
             // and 0.1 for 1.
             const WheelCollider& w = Get<WheelCollider>(o);
             return Concat(w.GetCenter(), {w.GetRadius(), w.GetSuspensionDistance()});
         },
         {1.0f, 2.0f, 3.0f, 2.0f, 0.2f},
         {0.0f, 0.0f, 0.0f, 1.0f, 0.1f}},
        // The controller reaches the far corner from the origin and keeps its centre.
        {"CharacterController",
         [](GameObject& o) {
             // The far corner is centre plus extent, (1.5, 4, 4.5). The radius is the larger of
             // its x and z, 4.5, and the height is twice its y, 8.
             const CharacterController& c = Get<CharacterController>(o);
             return Concat(c.GetCenter(), {c.GetRadius(), c.GetHeight()});
         },
         {0.0f, 0.0f, 0.0f, 4.5f, 8.0f},
         {0.0f, 0.0f, 0.0f, 0.5f, 2.0f}},
        // The anchor sits in the middle of the top face.
        {"HingeJoint",
         [](GameObject& o) { return Concat(Get<HingeJoint>(o).GetAnchor(), {}); },
         {0.0f, 4.0f, 0.0f},
         {0.0f, 0.0f, 0.0f}},
    };
    return cases;
}

void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    // A length mismatch returns from this helper before the loop can index past the shorter list;
    // the calling test carries on with its next case.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " value " << i;
}
} // namespace

TEST_F(ColliderFittingTests, AddedComponentsFitTheMeshBounds)
{
    for (const FittingCase& c : Cases())
    {
        // Each case gets a new object whose filter already names the mesh, because the component
        // takes its fit when it is added.
        GameObject& object = MakeObjectWithMesh(c.component);
        std::string error;
        // Stops the test on failure, since the reader below would dereference the absent
        // component.
        ASSERT_NE(AddComponentFromName(object, c.component, &error), nullptr) << error;
        ExpectValues(c.read(object), c.fitted, c.component);
    }
}

TEST_F(ColliderFittingTests, WithoutBoundsTheDefaultsApply)
{
    for (const FittingCase& c : Cases())
    {
        // A filter without a mesh gives no bounds either.
        GameObject& object = MakeObject(c.component, Vector3f::zero, {"MeshFilter", c.component});
        // The expected defaults also hold with a filter present, so it is the missing mesh that
        // decides, not the missing filter.
        ExpectValues(c.read(object), c.defaults, c.component);
    }
}
