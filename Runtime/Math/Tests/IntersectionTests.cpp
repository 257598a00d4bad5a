#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

#include <cmath>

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
