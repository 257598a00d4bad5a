// Kit-internal contact and trigger tracking: after each step the touching pairs are read
// from Bullet's persistent manifolds and compared with the previous step's, which gives the
// start, touch and end events of actor pairs and the enter, stay and leave events of triggers.
#pragma once

#include "Platform/PhysicsKit/UserReports.h"

#include <cstdint>
#include <vector>

class btDispatcher;
class btPersistentManifold;

namespace PhysicsKit
{

class Scene;

class ContactTracker
{
public:
    // Reads the manifolds of the finished step and calls the reports; dt is the last substep.
    void Update(const Scene& scene, btDispatcher& dispatcher, float dt, UserContactReport* contacts,
                UserTriggerReport* triggers);
    // Pairs of a released actor or shape end without a report.
    void ForgetActor(const Actor& actor);
    void ForgetShape(const Shape& shape);

private:
    struct ManifoldRef
    {
        uint64_t key;
        Actor* actors[2];
        const btPersistentManifold* manifold;
    };
    struct PairState
    {
        uint64_t key;
        Actor* actors[2];
    };
    struct TriggerState
    {
        uint64_t key;
        Shape* trigger;
        Shape* other;
    };

    void CollectManifold(const Scene& scene, const btPersistentManifold& manifold);
    void ReportPairs(const Scene& scene, float dt, UserContactReport* report);
    void ReportTriggers(UserTriggerReport* report);
    void BuildPoints(size_t first, size_t last, float dt, ContactPair& pair);

    std::vector<ManifoldRef> m_Manifolds;
    std::vector<PairState> m_Pairs;
    std::vector<PairState> m_PreviousPairs;
    std::vector<TriggerState> m_Triggers;
    std::vector<TriggerState> m_PreviousTriggers;
    std::vector<ContactPoint> m_Points;
};

} // namespace PhysicsKit
