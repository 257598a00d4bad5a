// Contact and trigger events from the comparison of touching pairs between steps.
#include "Platform/PhysicsKit/ContactTracker.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/CollisionOwner.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace PhysicsKit
{

namespace
{

// Turns Bullet's current manifolds into start, touch and end events for actor pairs and enter,
// stay and leave events for triggers. Update collects the touching pairs, sorts them by key and
// walks them alongside the sorted list of the previous step. A key found only in the new list has
// begun, one found only in the old list has ended, and one in both goes on. The new lists then
// become the old ones. Actors and shapes are held by raw pointer between steps, so the Forget
// methods must drop them before they are destroyed.
uint64_t PairKey(uint32_t a, uint32_t b)
{
    return (static_cast<uint64_t>(a) << 32) | b;
}

// The kit shape a manifold point belongs to on one side: the object's single shape, or the
// compound child named by the point's index (the first child when the index is a triangle's).
Shape* ShapeForPoint(const CollisionOwner& owner, int index)
{
    if (owner.shape != nullptr)
        return owner.shape;
    // Indexing by the point relies on the compound's children standing in the same order as this
    // list.
    const std::vector<Shape*>& shapes = owner.actor->GetPhysicalShapes();
    if (shapes.empty())
        return nullptr;
    return index >= 0 && static_cast<size_t>(index) < shapes.size() ? shapes[index] : shapes[0];
}

// A static actor never counts as awake, so a sleeping body resting on static ground goes quiet.
bool IsAwake(const Actor& actor)
{
    return actor.isDynamic() && !actor.isSleeping();
}

template <typename State> bool ByKey(const State& a, const State& b)
{
    return a.key < b.key;
}

} // namespace

void ContactTracker::CollectManifold(const Scene& scene, const btPersistentManifold& manifold)
{
    const CollisionOwner* owner0 = static_cast<const CollisionOwner*>(manifold.getBody0()->getUserPointer());
    const CollisionOwner* owner1 = static_cast<const CollisionOwner*>(manifold.getBody1()->getUserPointer());
    if (owner0 == nullptr || owner1 == nullptr)
        return;
    if (owner0->isTrigger || owner1->isTrigger)
    {
        const bool triggerFirst = owner0->isTrigger;
        const CollisionOwner& trigger = triggerFirst ? *owner0 : *owner1;
        const CollisionOwner& other = triggerFirst ? *owner1 : *owner0;
        // Several points may touch the same shape and add the same entry repeatedly; Update
        // removes the duplicates.
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            const btManifoldPoint& point = manifold.getContactPoint(i);
            Shape* otherShape = ShapeForPoint(other, triggerFirst ? point.m_index1 : point.m_index0);
            if (otherShape != nullptr)
                m_Triggers.push_back({PairKey(trigger.shape->GetId(), otherShape->GetId()), trigger.shape, otherShape});
        }
        return;
    }
    Actor* a = owner0->actor;
    Actor* b = owner1->actor;
    // A group pair without any flags is not tracked at all. If its flags are cleared during a
    // touch, the pair drops out of the list without an end report.
    if (scene.getActorGroupPairFlags(a->getGroup(), b->getGroup()) == 0)
        return;
    // Lower id first, so the key does not depend on Bullet's body order: ids 7 and 3 both ways
    // give 3 in the high half and 7 in the low half.
    if (a->GetId() > b->GetId())
        std::swap(a, b);
    m_Manifolds.push_back({PairKey(a->GetId(), b->GetId()), {a, b}, &manifold});
}

void ContactTracker::Update(const Scene& scene, btDispatcher& dispatcher, float dt, UserContactReport* contacts,
                            UserTriggerReport* triggers)
{
    m_Manifolds.clear();
    m_Triggers.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i)
    {
        // Bullet can keep a manifold for a pair that is merely close, so one without points is no
        // touch.
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() > 0)
            CollectManifold(scene, *manifold);
    }
    // Stable: the manifolds of one pair keep Bullet's order, so reports are reproducible.
    std::stable_sort(m_Manifolds.begin(), m_Manifolds.end(), ByKey<ManifoldRef>);
    // Entries with equal keys hold the same shapes, so their order does not matter here. Sorting
    // puts them side by side, which std::unique needs.
    std::sort(m_Triggers.begin(), m_Triggers.end(), ByKey<TriggerState>);
    m_Triggers.erase(std::unique(m_Triggers.begin(), m_Triggers.end(),
                                 [](const TriggerState& x, const TriggerState& y) { return x.key == y.key; }),
                     m_Triggers.end());
    ReportPairs(scene, dt, contacts);
    ReportTriggers(triggers);
}

void ContactTracker::BuildPoints(size_t first, size_t last, float dt, ContactPair& pair)
{
    m_Points.clear();
    btVector3 normalForce(0.0f, 0.0f, 0.0f);
    btVector3 frictionForce(0.0f, 0.0f, 0.0f);
    // Turns impulses into forces: an impulse of 2 over 0.02 s is a force of 100. A zero step
    // yields zero forces instead of a division by zero.
    const float inverseDt = dt > 0.0f ? 1.0f / dt : 0.0f;
    for (size_t m = first; m < last; ++m)
    {
        const btPersistentManifold& manifold = *m_Manifolds[m].manifold;
        const CollisionOwner& owner0 = *static_cast<const CollisionOwner*>(manifold.getBody0()->getUserPointer());
        const CollisionOwner& owner1 = *static_cast<const CollisionOwner*>(manifold.getBody1()->getUserPointer());
        // Bullet's normal points from body 1 to body 0; the report's from actors[1] to actors[0].
        const bool swapped = owner0.actor != pair.actors[0];
        const float sign = swapped ? -1.0f : 1.0f;
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            const btManifoldPoint& point = manifold.getContactPoint(i);
            ContactPoint contact;
            Shape* shape0 = ShapeForPoint(owner0, point.m_index0);
            Shape* shape1 = ShapeForPoint(owner1, point.m_index1);
            contact.shapes[0] = swapped ? shape1 : shape0;
            contact.shapes[1] = swapped ? shape0 : shape1;
            contact.point = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            contact.normal = FromBullet(point.m_normalWorldOnB * sign);
            contact.separation = point.getDistance();
            m_Points.push_back(contact);
            normalForce += point.m_normalWorldOnB * (sign * point.m_appliedImpulse * inverseDt);
            frictionForce += (point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                              point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) *
                             (sign * inverseDt);
        }
    }
    // The pair borrows the shared buffer, which the next call refills, so a report must copy
    // points it wants to keep.
    pair.points = m_Points.data();
    pair.pointCount = static_cast<uint32_t>(m_Points.size());
    pair.sumNormalForce = FromBullet(normalForce);
    pair.sumFrictionForce = FromBullet(frictionForce);
}

// Merges two sorted lists: with previous keys 3, 5 and current keys 5, 8, pair 3 ends, 5 goes on
// and 8 starts.
void ContactTracker::ReportPairs(const Scene& scene, float dt, UserContactReport* report)
{
    m_Pairs.clear();
    size_t previous = 0;
    size_t m = 0;
    while (m < m_Manifolds.size() || previous < m_PreviousPairs.size())
    {
        // An exhausted list yields the largest key, so the other list's remaining entries are
        // handled first.
        const uint64_t currentKey = m < m_Manifolds.size() ? m_Manifolds[m].key : UINT64_MAX;
        const uint64_t previousKey = previous < m_PreviousPairs.size() ? m_PreviousPairs[previous].key : UINT64_MAX;
        if (previousKey < currentKey)
        {
            const PairState& ended = m_PreviousPairs[previous++];
            const uint32_t flags =
                scene.getActorGroupPairFlags(ended.actors[0]->getGroup(), ended.actors[1]->getGroup());
            if (report != nullptr && (flags & kNotifyOnEndTouch))
            {
                // The touch is over, so the pair carries its actors but no points are built for
                // it.
                ContactPair pair;
                pair.actors[0] = ended.actors[0];
                pair.actors[1] = ended.actors[1];
                report->onContactNotify(pair, kNotifyOnEndTouch);
            }
            continue;
        }
        // Takes the whole run of manifolds with this key, so a pair gets one report covering all
        // its points.
        size_t last = m;
        while (last < m_Manifolds.size() && m_Manifolds[last].key == currentKey)
            ++last;
        const bool isNew = previousKey != currentKey;
        if (!isNew)
            ++previous;
        Actor* const* actors = m_Manifolds[m].actors;
        // Recorded even when nothing is reported; otherwise the pair would look new again in the
        // next step.
        m_Pairs.push_back({currentKey, {actors[0], actors[1]}});
        const uint32_t flags = scene.getActorGroupPairFlags(actors[0]->getGroup(), actors[1]->getGroup());
        uint32_t events = isNew ? static_cast<uint32_t>(kNotifyOnStartTouch) : 0u;
        // Resting pairs of sleeping bodies keep touching but stop reporting it.
        if (isNew || IsAwake(*actors[0]) || IsAwake(*actors[1]))
            events |= kNotifyOnTouch;
        // Keeps only the events the groups ask for. With none left, the points are not built.
        events &= flags;
        if (report != nullptr && events != 0)
        {
            ContactPair pair;
            pair.actors[0] = actors[0];
            pair.actors[1] = actors[1];
            BuildPoints(m, last, dt, pair);
            report->onContactNotify(pair, events);
        }
        m = last;
    }
    // Pairs were added in key order, so the list is already sorted for the next merge.
    m_PreviousPairs.swap(m_Pairs);
}

// The same merge as for pairs, but the trigger shape's own flags choose the events instead of the
// group flags.
void ContactTracker::ReportTriggers(UserTriggerReport* report)
{
    size_t previous = 0;
    size_t current = 0;
    while (current < m_Triggers.size() || previous < m_PreviousTriggers.size())
    {
        const uint64_t currentKey = current < m_Triggers.size() ? m_Triggers[current].key : UINT64_MAX;
        const uint64_t previousKey =
            previous < m_PreviousTriggers.size() ? m_PreviousTriggers[previous].key : UINT64_MAX;
        if (previousKey < currentKey)
        {
            const TriggerState& left = m_PreviousTriggers[previous++];
            if (report != nullptr && left.trigger->getFlag(kShapeTriggerOnLeave))
                report->onTrigger(*left.trigger, *left.other, kTriggerLeave);
            continue;
        }
        const TriggerState& state = m_Triggers[current++];
        const bool isNew = previousKey != currentKey;
        if (!isNew)
            ++previous;
        // Checked after both positions have advanced, so the walk still finishes and the state
        // stays current without a report.
        if (report == nullptr)
            continue;
        if (isNew && state.trigger->getFlag(kShapeTriggerOnEnter))
            report->onTrigger(*state.trigger, *state.other, kTriggerEnter);
        else if (!isNew && state.trigger->getFlag(kShapeTriggerOnStay) &&
                 (IsAwake(state.trigger->getActor()) || IsAwake(state.other->getActor())))
            report->onTrigger(*state.trigger, *state.other, kTriggerStay);
    }
    m_PreviousTriggers.swap(m_Triggers);
}

// Drops the actor's remembered touches without sending end or leave events. Erasing keeps the
// remaining entries in order, as the merge requires.
void ContactTracker::ForgetActor(const Actor& actor)
{
    std::erase_if(m_PreviousPairs,
                  [&](const PairState& pair) { return pair.actors[0] == &actor || pair.actors[1] == &actor; });
    std::erase_if(m_PreviousTriggers, [&](const TriggerState& state) {
        return &state.trigger->getActor() == &actor || &state.other->getActor() == &actor;
    });
}

// Remembered pairs name only actors, so a shape has to be removed from the trigger list alone.
void ContactTracker::ForgetShape(const Shape& shape)
{
    std::erase_if(m_PreviousTriggers,
                  [&](const TriggerState& state) { return state.trigger == &shape || state.other == &shape; });
}

} // namespace PhysicsKit
