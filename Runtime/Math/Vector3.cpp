// Vector functions that rotate or renormalise: orthonormal bases, move-towards, slerp and
// rotate-towards.
#include "Runtime/Math/Vector3.h"

#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cosines beyond these bounds count as parallel or opposite directions.
constexpr float kParallelCosine = 0.99999f;

// axis must have unit length, which each caller below ensures, and angle is in radians.
Vector3f RotateAboutAxis(const Vector3f& v, const Vector3f& axis, float angle)
{
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    return rotation.MultiplyVector3(v);
}
} // namespace

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    // For a unit n the chosen pair of components has a length of at least about 0.707, so the
    // division is well conditioned. Without the branch, the z axis would reach the x-y formula and
    // divide 0 by 0.
    if (std::fabs(n.z) > 0.70710677f)
    {
        float length = std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z / length, n.y / length);
    }
    float length = std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y / length, n.x / length, 0.0f);
}

void OrthoNormalizeVectors(Vector3f& a, Vector3f& b)
{
    float length = Magnitude(a);
    a = length > kEpsilon ? a / length : Vector3f::xAxis;

    // a must already be normalised: only then is Dot(a, b) the length of b's part along a.
    b -= a * Dot(a, b);
    length = Magnitude(b);
    // A b that was zero or parallel to a has no direction left, so one is derived from the
    // normalised a.
    b = length < kEpsilon ? OrthoNormalVectorFast(a) : b / length;
}

void OrthoNormalizeVectors(Vector3f& normal, Vector3f& tangent, Vector3f& binormal)
{
    // This goes first because the projections below need normal and tangent to be unit length and
    // perpendicular.
    OrthoNormalizeVectors(normal, tangent);

    binormal -= tangent * Dot(tangent, binormal);
    binormal -= normal * Dot(normal, binormal);
    float length = Magnitude(binormal);
    // A usable binormal keeps its own side: with normal z and tangent x, (0, -1, 0) stays,
    // although the cross product is (0, 1, 0).
    binormal = length > kEpsilon ? binormal / length : Cross(normal, tangent);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    Vector3f delta = target - current;
    float sqrDistance = SqrMagnitude(delta);
    // Returning target itself avoids rounding drift on arrival, and also catches a zero distance
    // before the division below.
    if (sqrDistance <= maxDistance * maxDistance)
        return target;
    float distance = std::sqrt(sqrDistance);
    if (distance > kEpsilon)
        return current + delta / distance * maxDistance;
    return current;
}

Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    float lengthA = Magnitude(a);
    float lengthB = Magnitude(b);
    if (lengthA < kEpsilon || lengthB < kEpsilon)
        return Lerp(a, b, t);

    Vector3f unitA = a / lengthA;
    Vector3f unitB = b / lengthB;
    float cosine = Dot(unitA, unitB);
    // Nearly parallel directions give a cross product too short to normalise reliably, and
    // rounding may lift the cosine above 1, where acos returns NaN.
    if (cosine > kParallelCosine)
        return Lerp(a, b, t);

    float length = lengthA * (1.0f - t) + lengthB * t;
    // Opposite directions define no turning plane, so a perpendicular of unitA serves as the axis
    // and t covers a half turn.
    if (cosine < -kParallelCosine)
        return RotateAboutAxis(unitA, OrthoNormalVectorFast(unitA), t * kPI) * length;

    // The operand order makes a positive angle turn unitA towards unitB.
    Vector3f axis = NormalizeVector3(Cross(unitA, unitB));
    return RotateAboutAxis(unitA, axis, t * std::acos(cosine)) * length;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadians, float maxMagnitude)
{
    float lengthCurrent = Magnitude(current);
    float lengthTarget = Magnitude(target);
    // A vector without length has no direction to turn; that case and nearly equal directions drop
    // through to the straight move at the end.
    if (lengthCurrent > kEpsilon && lengthTarget > kEpsilon)
    {
        Vector3f unitCurrent = current / lengthCurrent;
        Vector3f unitTarget = target / lengthTarget;
        float cosine = Dot(unitCurrent, unitTarget);
        if (cosine <= kParallelCosine)
        {
            Vector3f direction;
            if (cosine < -kParallelCosine)
            {
                direction = RotateAboutAxis(unitCurrent, OrthoNormalVectorFast(unitCurrent), maxRadians);
            }
            else
            {
                // The smaller angle keeps the turn from passing the target.
                float angle = std::min(std::acos(cosine), maxRadians);
                direction = RotateAboutAxis(unitCurrent, NormalizeVector3(Cross(unitCurrent, unitTarget)), angle);
            }
            // The scalar overload changes the length separately from the turn: 1 towards 3 by at
            // most 1 gives 2.
            return direction * MoveTowards(lengthCurrent, lengthTarget, maxMagnitude);
        }
    }
    return MoveTowards(current, target, maxMagnitude);
}
