// Distance limit row: J v = the distance's rate of change, target -(erp / h) times the violation.
#include "Platform/PhysicsKit/DistanceConstraint.h"

namespace PhysicsKit
{

// Holds two body anchors inside a distance range, by a solver row or by a spring impulse. Check
// places the anchors in the world and classifies their distance, and both paths start from its
// result. IsSoft chooses the path: getInfo1 and getInfo2 give no row to a soft constraint, whose
// owner calls ApplySpring instead. Pivots are in the bodies' centre-of-mass frames.
DistanceConstraint::DistanceConstraint(btRigidBody& bodyA, btRigidBody& bodyB, const btVector3& pivotA,
                                       const btVector3& pivotB)
    : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, bodyA, bodyB), m_PivotA(pivotA), m_PivotB(pivotB)
{
}

void DistanceConstraint::SetPivots(const btVector3& pivotA, const btVector3& pivotB)
{
    m_PivotA = pivotA;
    m_PivotB = pivotB;
}

void DistanceConstraint::SetLimits(bool minEnabled, float minDistance, bool maxEnabled, float maxDistance)
{
    m_MinEnabled = minEnabled;
    m_MinDistance = minDistance;
    m_MaxEnabled = maxEnabled;
    m_MaxDistance = maxDistance;
}

void DistanceConstraint::SetSpring(bool enabled, float spring, float damper)
{
    m_SpringEnabled = enabled;
    m_Spring = spring;
    m_Damper = damper;
}

DistanceConstraint::Violation DistanceConstraint::Check(btVector3& pointA, btVector3& pointB, float& distance) const
{
    pointA = m_rbA.getCenterOfMassTransform() * m_PivotA;
    pointB = m_rbB.getCenterOfMassTransform() * m_PivotB;
    distance = (pointB - pointA).length();
    // The comparisons are strict, so a distance exactly on a limit counts as within range.
    if (m_MaxEnabled && distance > m_MaxDistance)
        return Violation::AboveMax;
    if (m_MinEnabled && distance < m_MinDistance)
        return Violation::BelowMin;
    return Violation::None;
}

void DistanceConstraint::getInfo1(btConstraintInfo1* info)
{
    btVector3 a, b;
    float distance;
    // The solver reserves this many rows before it calls getInfo2, so both methods must decide
    // alike from the same transforms.
    info->m_numConstraintRows = IsSoft() || Check(a, b, distance) == Violation::None ? 0 : 1;
    info->nub = 6 - info->m_numConstraintRows;
}

void DistanceConstraint::getInfo2(btConstraintInfo2* info)
{
    btVector3 pointA, pointB;
    float distance;
    const Violation violation = Check(pointA, pointB, distance);
    if (violation == Violation::None || IsSoft())
        return;
    // Coincident anchors have no line between them; the last direction stands in and avoids a
    // division by zero.
    btVector3 direction = distance > 1e-6f ? (pointB - pointA) / distance : m_LastDirection;
    m_LastDirection = direction;
    const btVector3 rA = pointA - m_rbA.getCenterOfMassPosition();
    const btVector3 rB = pointB - m_rbB.getCenterOfMassPosition();
    // The signs follow from the rate n.(vB + wB x rB - vA - wA x rA), with n.(w x r) rewritten as
    // w.(r x n).
    const btVector3 angularA = -rA.cross(direction);
    const btVector3 angularB = rB.cross(direction);
    for (int i = 0; i < 3; ++i)
    {
        info->m_J1linearAxis[i] = -direction[i];
        info->m_J1angularAxis[i] = angularA[i];
        info->m_J2linearAxis[i] = direction[i];
        info->m_J2angularAxis[i] = angularB[i];
    }
    const float error = distance - (violation == Violation::AboveMax ? m_MaxDistance : m_MinDistance);
    // At distance 5.5 with maximum 5, erp 0.2 and 60 steps a second this is -0.2 * 60 * 0.5 = -6,
    // a closing speed.
    info->m_constraintError[0] = -info->erp * info->fps * error;
    if (violation == Violation::AboveMax)
    {
        // Past the maximum the row may only pull the anchors together, below the minimum only push
        // them apart.
        info->m_lowerLimit[0] = -SIMD_INFINITY;
        info->m_upperLimit[0] = 0.0f;
    }
    else
    {
        info->m_lowerLimit[0] = 0.0f;
        info->m_upperLimit[0] = SIMD_INFINITY;
    }
}

// Force = -spring * (distance - nearest limit) - damper * (rate of change of the distance),
// along the line between the anchors.
void DistanceConstraint::ApplySpring(float dt)
{
    btVector3 pointA, pointB;
    float distance;
    const Violation violation = Check(pointA, pointB, distance);
    if (violation == Violation::None || distance <= 1e-6f)
        return;
    const btVector3 direction = (pointB - pointA) / distance;
    const btVector3 rA = pointA - m_rbA.getCenterOfMassPosition();
    const btVector3 rB = pointB - m_rbB.getCenterOfMassPosition();
    const float rate = direction.dot(m_rbB.getVelocityInLocalPoint(rB) - m_rbA.getVelocityInLocalPoint(rA));
    const float error = distance - (violation == Violation::AboveMax ? m_MaxDistance : m_MinDistance);
    // With spring 100, damper 5, 0.5 past the maximum and separating at 1, the force is -50 - 5 =
    // -55, a pull.
    const float force = -m_Spring * error - m_Damper * rate;
    // A positive force pushes the anchors apart.
    const btVector3 impulse = direction * (force * dt);
    m_rbA.applyImpulse(-impulse, rA);
    m_rbB.applyImpulse(impulse, rB);
    // A sleeping body would not move with its new velocity. Bodies of zero inverse mass, such as
    // the fixed world body, are skipped.
    for (btRigidBody* body : {&m_rbA, &m_rbB})
        if (body->getInvMass() > 0.0f && !body->isActive())
            body->activate();
}

} // namespace PhysicsKit
