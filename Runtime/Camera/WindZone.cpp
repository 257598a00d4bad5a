// Wind zones: defaults, the per-frame smoothing and pulse, and the wind a zone adds at a box.
#include "Runtime/Camera/WindZone.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;
// The two factors sum to 1, so a steady target is approached without overshoot.
constexpr float kSmoothingKeep = 0.995f;
constexpr float kSmoothingTake = 0.005f;
} // namespace

WindZone::WindZone(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode), m_ZoneLink(this)
{
}

WindZone::~WindZone()
{
    // Unlinks the node before its memory goes, or the process-wide list would keep a dangling
    // entry.
    m_ZoneLink.RemoveFromList();
}

void WindZone::Reset()
{
    Super::Reset();
    // The smoothed strengths and the phase are left alone, so a reset zone eases on from its
    // current wind.
    m_Mode = kModeDirectional;
    m_Radius = 20.0f;
    m_WindMain = 1.0f;
    m_WindTurbulence = 1.0f;
    m_WindPulseMagnitude = 0.5f;
    m_WindPulseFrequency = 0.01f;
}

void WindZone::Update()
{
    const float t = static_cast<float>(GetTimeManager().GetRealtimeSinceStartup());
    // Derived from absolute time rather than accumulated, so a changed frequency makes the phase
    // jump. At 0.01 a full turn takes 200 seconds.
    m_PulsePhase = t * kPi * m_WindPulseFrequency;
    // The step is per call, not per second: from 0 towards 1 it gives 0.005, then 0.009975.
    m_SmoothedWindMain = m_SmoothedWindMain * kSmoothingKeep + m_WindMain * kSmoothingTake;
    m_SmoothedWindTurbulence = m_SmoothedWindTurbulence * kSmoothingKeep + m_WindTurbulence * kSmoothingTake;
}

void WindZone::AddToManager()
{
    GetWindZoneList().PushBack(m_ZoneLink);
}

void WindZone::RemoveFromManager()
{
    m_ZoneLink.RemoveFromList();
}

Vector4f WindZone::AddWindAtBounds(const Vector4f& sum, const AABB& box) const
{
    const Vector3f& c = box.GetCenter();
    // Boxes apart in x or z pulse out of step, by one radian per 10 units; height has no effect.
    const float angle = m_PulsePhase + c.x * 0.1f + c.z * 0.1f;
    float pulse =
        1.0f + (std::cos(angle) + std::cos(angle * 0.375f) + std::cos(angle * 0.05f)) * 0.333f * m_WindPulseMagnitude;

    Transform* transform = GetGameObject().QueryComponent<Transform>();
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f direction;
    if (m_Mode != kModeDirectional)
    {
        // Quadratic falloff from the box, not its centre: radius 20 and distance 10 give 1 -
        // 100/400 = 0.75.
        const float f = 1.0f - CalculateSqrDistance(p, box) / (m_Radius * m_Radius);
        // Written as a negation so that NaN, from a zero radius at zero distance, also leaves the
        // sum unchanged.
        if (!(f > 0.0f))
            return sum;
        // Aims halfway between the box's centre and its top.
        direction = Vector3f(c.x - p.x, c.y + box.GetExtent().y * 0.5f - p.y, c.z - p.z);
        pulse *= f;
    }
    else
    {
        direction = transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                         : Vector3f(0.0f, 0.0f, 1.0f);
    }
    // A zero direction (a spherical zone evaluated at its own position) blows nowhere.
    const float length = Magnitude(direction);
    direction = length > 0.0f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f wind = direction * (m_SmoothedWindMain * pulse);
    // Turbulence has no direction, so it is added even when the direction is zero.
    return Vector4f(sum.x + wind.x, sum.y + wind.y, sum.z + wind.z, sum.w + pulse * m_SmoothedWindTurbulence);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(WindZone)

WindZoneList& GetWindZoneList()
{
    static WindZoneList zones;
    return zones;
}

void UpdateWindZones()
{
    for (ListNode<WindZone>& node : GetWindZoneList())
        node.GetData()->Update();
}

Vector4f ComputeWindAtBounds(WindZoneList& zones, const AABB& box)
{
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (ListNode<WindZone>& node : zones)
        sum = node.GetData()->AddWindAtBounds(sum, box);
    return sum;
}
