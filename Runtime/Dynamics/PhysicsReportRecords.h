// The records that the kit's report callbacks append during a step and that the physics
// manager turns into trigger, collision and joint-break messages after the step.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Collider;
class Rigidbody;

struct TriggerRecord
{
    // The kit's trigger status: 1 enter, 2 leave, 4 stay.
    int32_t status = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

struct ContactPointRecord
{
    // Null for a side whose shape the kit marks as deleted.
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f point;
    Vector3f normal;
};

// One reported actor pair; the same record travels as the collision message's value, with
// the receiver side telling which of the two sides the message is delivered to.
struct ContactRecord
{
    // The kit's pair events: 2 start of touch, 4 end of touch, 8 touch.
    int32_t events = 0;
    uint8_t receiverSide = 0;
    // Null for a static actor.
    Rigidbody* rigidbodyA = nullptr;
    Rigidbody* rigidbodyB = nullptr;
    // The first collider of each actor.
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f sumNormalForce;
    Vector3f sumFrictionForce;
    // Velocity of actor A minus velocity of actor B (static and kinematic actors count as 0).
    Vector3f relativeVelocity;
    std::vector<ContactPointRecord> points;
};

struct BrokenJointRecord
{
    float breakingImpulse = 0.0f;
    // An instance ID, so that a joint destroyed meanwhile resolves to nothing.
    int32_t jointInstanceID = 0;
};

// The contact buffer keeps its records (and their point arrays) from step to step: clearing
// only resets the count, so a steady stream of contacts allocates nothing.
class ContactRecordList
{
public:
    ContactRecord& Append()
    {
        if (m_Count == m_Records.size())
            m_Records.emplace_back();
        ContactRecord& record = m_Records[m_Count++];
        record.points.clear();
        return record;
    }
    void Clear() { m_Count = 0; }
    size_t Size() const { return m_Count; }
    ContactRecord& operator[](size_t index) { return m_Records[index]; }

private:
    std::vector<ContactRecord> m_Records;
    size_t m_Count = 0;
};
