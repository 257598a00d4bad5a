// Kit-internal Bullet constraint that keeps two anchors between a minimum and a maximum
// distance with one row along the line between them. Soft when asked: then no row holds the
// range and a damped spring force, applied before every substep, pulls the anchors back.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace PhysicsKit
{

class DistanceConstraint : public btTypedConstraint
{
public:
    DistanceConstraint(btRigidBody& bodyA, btRigidBody& bodyB, const btVector3& pivotA, const btVector3& pivotB);

    void SetPivots(const btVector3& pivotA, const btVector3& pivotB);
    void SetLimits(bool minEnabled, float minDistance, bool maxEnabled, float maxDistance);
    void SetSpring(bool enabled, float spring, float damper);
    const btVector3& GetPivotA() const { return m_PivotA; }
    bool IsSoft() const { return m_SpringEnabled && m_Spring > 0.0f; }
    // The spring's impulse over dt on both bodies while the distance is out of range.
    void ApplySpring(float dt);

    void buildJacobian() override {}
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0f; }

private:
    enum class Violation
    {
        None,
        BelowMin,
        AboveMax,
    };
    Violation Check(btVector3& pointA, btVector3& pointB, float& distance) const;

    btVector3 m_PivotA;
    btVector3 m_PivotB;
    bool m_MinEnabled = false;
    bool m_MaxEnabled = false;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    bool m_SpringEnabled = false;
    float m_Spring = 0.0f;
    float m_Damper = 0.0f;
    btVector3 m_LastDirection{1.0f, 0.0f, 0.0f};
};

} // namespace PhysicsKit
