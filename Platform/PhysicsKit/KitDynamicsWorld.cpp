// Substep hooks of the kit's dynamics world.
#include "Platform/PhysicsKit/KitDynamicsWorld.h"

#include "Platform/PhysicsKit/Scene.h"

namespace PhysicsKit
{

// Runs the scene's hooks around Bullet's substep. Bullet calls solveConstraints inside
// internalSingleStepSimulation, after collision detection, so materials are combined on that
// substep's contacts before the solver reads them.
void KitDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo)
{
    m_Scene.CombineContactMaterials();
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

void KitDynamicsWorld::internalSingleStepSimulation(btScalar timeStep)
{
    m_Scene.BeforeSubstep(timeStep);
    btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
    m_Scene.AfterSubstep(timeStep);
}

} // namespace PhysicsKit
