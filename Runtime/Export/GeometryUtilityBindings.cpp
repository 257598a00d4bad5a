// Internal calls of VorixEngine.GeometryUtility: the frustum planes of a matrix and the test of
// a box against a set of planes.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"

#include <cmath>
#include <cstdint>

// The managed side passes an array of six planes.
void GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes(MonoArray* planes, const Matrix4x4f* worldToClip)
{
    ExtractFrustumPlanes(*worldToClip, reinterpret_cast<Plane*>(mono_array_addr_with_size(planes, sizeof(Plane), 0)));
}

// Six planes are tested as a frustum; otherwise the first 32 of them. A box touching a plane is
// inside it.
MonoBoolean GeometryUtility_INTERNAL_CALL_TestPlanesAABB(MonoArray* planes, const AABB* bounds)
{
    constexpr size_t kMaxTestedPlanes = 32;
    const size_t count = planes != nullptr ? mono_array_length(planes) : 0;
    const size_t tested = count < kMaxTestedPlanes ? count : kMaxTestedPlanes;
    const auto* plane =
        tested > 0 ? reinterpret_cast<const Plane*>(mono_array_addr_with_size(planes, sizeof(Plane), 0)) : nullptr;
    const Vector3f& center = bounds->GetCenter();
    const Vector3f& extent = bounds->GetExtent();
    for (size_t i = 0; i < tested; ++i)
    {
        const Vector3f& n = plane[i].normal;
        const float reach = std::fabs(n.x) * extent.x + std::fabs(n.y) * extent.y + std::fabs(n.z) * extent.z;
        if (Dot(n, center) + plane[i].d + reach < 0.0f)
            return false;
    }
    return true;
}
