#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/PackedFrustum.h"
#include "Runtime/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
}

TEST(Intersection, BoxAndSphere)
{
    struct Case
    {
        Vector3f center;
        float radius;
        bool expected;
    };
    const Case cases[] = {
        {Vector3f(2, 0, 0), 1.0f, false}, // touching a face: distance squared 1 is not below 1
        {Vector3f(2, 0, 0), 1.001f, true},   {Vector3f(0, 0, 0), 0.1f, true},  // centre inside
        {Vector3f(0.5f, 0, 0), 0.0f, false}, {Vector3f(0, 0, 0), 10.0f, true}, // sphere around the box
        {Vector3f(2, 2, 2), 1.7f, false},                                      // corner at distance sqrt(3)
        {Vector3f(2, 2, 2), 1.74f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntersectAABBSphere(kUnitBox, c.center, c.radius), c.expected) << c.center << " r " << c.radius;
}

TEST(Intersection, BoxAndPlanes)
{
    const Plane planes[3] = {
        Plane(Vector3f(1, 0, 0), -1.0f), // x >= 1: the box touches it from the front
        Plane(Vector3f(1, 0, 0), -1.5f), // x >= 1.5: the box is entirely behind
        Plane(Vector3f(0, 0, -1), 5.0f), // z <= 5: the box is in front
    };
    struct Case
    {
        uint32_t mask;
        bool expected;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {4, true}, {5, true}, {7, false}, {6, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IntersectAABBFrustum(kUnitBox, planes, c.mask), c.expected) << c.mask;

    EXPECT_TRUE(IntersectAABBPlaneBounds(kUnitBox, planes, 1));
    EXPECT_FALSE(IntersectAABBPlaneBounds(kUnitBox, planes, 2));
    EXPECT_TRUE(IntersectAABBPlaneBounds(kUnitBox, planes, 0));

    // A tilted plane is tested against the box's projected radius.
    const Vector3f n = NormalizeVector3(Vector3f(1, 1, 0));
    const float reach = std::sqrt(2.0f);
    const Plane grazing(n, -reach + 0.001f), beyond(n, -reach - 0.001f);
    EXPECT_TRUE(IntersectAABBFrustum(kUnitBox, &grazing, 1));
    EXPECT_FALSE(IntersectAABBFrustum(kUnitBox, &beyond, 1));
}

TEST(Intersection, BoxAndSixPlanes)
{
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(Vector3f(0, 1, 0), 10.0f);
    EXPECT_TRUE(IntersectAABBPlanes(kUnitBox, planes));
    planes[5] = Plane(Vector3f(0, -1, 0), -2.0f); // y <= -2
    EXPECT_FALSE(IntersectAABBPlanes(kUnitBox, planes));
    EXPECT_EQ(IntersectAABBPlaneBounds(kUnitBox, planes, 6), IntersectAABBFrustum(kUnitBox, planes, 63));
}

// The lane-wise test answers as the plane-by-plane one for boxes inside, outside, across
// and exactly on the planes, and for non-finite boxes, with the sixth plane's distance
// changed per box as the culler changes it per layer.
TEST(Intersection, PackedFrustumAnswersAsThePlanesOneByOne)
{
    const Vector3f side = NormalizeVector3(Vector3f(0.8f, 0.1f, 0.6f));
    Plane planes[6] = {Plane(side, 3.0f),
                       Plane(Vector3f(-side.x, side.y, side.z), 3.0f),
                       Plane(NormalizeVector3(Vector3f(0.05f, 0.9f, 0.4f)), 2.5f),
                       Plane(NormalizeVector3(Vector3f(-0.05f, -0.9f, 0.4f)), 2.5f),
                       Plane(Vector3f(0, 0, 1), -0.3f),
                       Plane(Vector3f(0, 0, -1), 0.0f)};
    const PackedFrustum packed(planes);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<AABB> boxes = {
        AABB(Vector3f(inf, 0, 5), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 5), Vector3f(inf, 1, 1)),
        AABB(Vector3f(nan, 0, 5), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 5), Vector3f(0, nan, 0)),
        AABB(Vector3f(0, 0, 0.3f), Vector3f(0, 0, 0))}; // on the near plane
    for (int x = -6; x <= 6; ++x)
        for (int y = -6; y <= 6; ++y)
            for (int z = -2; z <= 14; z += 2)
                boxes.emplace_back(Vector3f(x * 0.9f, y * 0.7f, z * 1.3f),
                                   Vector3f(0.25f * (x & 3), 0.5f, 0.1f * (z & 7)));
    int inside = 0;
    int outside = 0;
    for (float far : {10.0f, 4.0f, 0.3f})
    {
        planes[5].d = far;
        for (const AABB& box : boxes)
        {
            const bool expected = IntersectAABBPlanes(box, planes);
            ASSERT_EQ(packed.Intersects(box, far), expected) << box.m_Center << " " << box.m_Extent << " far " << far;
            (expected ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
}

TEST(Intersection, BoxAndBox)
{
    struct Case
    {
        AABB other;
        bool expected;
    };
    const Case cases[] = {
        {AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), false}, // touching faces
        {AABB(Vector3f(1.999f, 0, 0), Vector3f(1, 1, 1)), true},
        {AABB(Vector3f(0, 0, -3), Vector3f(1, 1, 2.5f)), true},
        {AABB(Vector3f(0, 0, 0), Vector3f(0.1f, 0.1f, 0.1f)), true}, // inside
        {AABB(Vector3f(1.5f, 1.5f, 3), Vector3f(1, 1, 1)), false},   // overlaps on x and y only
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBAABB(kUnitBox, c.other), c.expected) << c.other.m_Center;
        EXPECT_EQ(IntersectAABBAABB(c.other, kUnitBox), c.expected) << c.other.m_Center;
    }
}

TEST(Intersection, RayAndBox)
{
    struct Case
    {
        Vector3f origin, direction;
        bool hit;
        float nearT, farT;
    };
    const Case cases[] = {
        {Vector3f(0, 0, -5), Vector3f(0, 0, 1), true, 4, 6},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 1), true, -1, 1},
        {Vector3f(0, 0, 5), Vector3f(0, 0, 1), false, 0, 0}, // box behind the ray
        {Vector3f(0, 0, 5), Vector3f(0, 0, -2), true, 2, 3},
        {Vector3f(-3, -3, -3), Vector3f(1, 1, 1), true, 2, 4},
        {Vector3f(0, 3, -5), Vector3f(0, 0, 1), false, 0, 0}, // parallel, outside the y slab
        {Vector3f(-5, 0.5f, 0), Vector3f(1, 0.5f, 0), false, 0, 0},
        // Parallel to a slab with the origin on its face: inside the slab, no NaN.
        {Vector3f(1, 0, -5), Vector3f(0, 0, 1), true, 4, 6},
        {Vector3f(-1, 1, -5), Vector3f(0, 0, 1), true, 4, 6},
        {Vector3f(1, 1, 1), Vector3f(0, 0, -1), true, 0, 2},
        {Vector3f(1.0001f, 0, -5), Vector3f(0, 0, 1), false, 0, 0},
        {Vector3f(-5, 1, 0), Vector3f(-0.0f, 0, 1), false, 0, 0}, // negative zero component, outside in x
    };
    for (const Case& c : cases)
    {
        float nearT = 123, farT = 456;
        const Ray ray(c.origin, c.direction);
        ASSERT_EQ(IntersectRayAABB(ray, kUnitBox, &nearT, &farT), c.hit) << c.origin << " " << c.direction;
        if (!c.hit)
            continue;
        EXPECT_FLOAT_EQ(nearT, c.nearT) << c.origin << " " << c.direction;
        EXPECT_FLOAT_EQ(farT, c.farT) << c.origin << " " << c.direction;
        float onlyNear = 0;
        EXPECT_TRUE(IntersectRayAABB(ray, kUnitBox, &onlyNear));
        EXPECT_EQ(onlyNear, nearT);
    }
}
