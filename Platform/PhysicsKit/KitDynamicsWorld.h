// Kit-internal Bullet dynamics world that lets the scene run its own work around every
// substep (damping, wheels, joint breaks) and combine materials before the solver.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace PhysicsKit
{

class Scene;

class KitDynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    KitDynamicsWorld(Scene& scene, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                     btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), m_Scene(scene)
    {
    }

    void solveConstraints(btContactSolverInfo& solverInfo) override;

protected:
    void internalSingleStepSimulation(btScalar timeStep) override;

private:
    Scene& m_Scene;
};

} // namespace PhysicsKit
