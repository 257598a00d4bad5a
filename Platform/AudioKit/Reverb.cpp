// 3D reverbs: their sphere, record and activity.
#include "Platform/AudioKit/Reverb.h"

#include "Platform/AudioKit/System.h"

#include <cmath>
#include <mutex>

namespace AudioKit
{

// Holds one reverb's sphere, record and active flag, and turns a listener's position into a blend
// weight. The setters write under the system's recursive DSP mutex, the lock GetWeightAt expects
// its caller to hold, so a mix does not see half of a change. Destruction goes through the system,
// which made the object.
Result Reverb::release()
{
    return m_System->ReleaseReverb(this);
}

Result Reverb::set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    // The negated comparisons also turn away NaN, which would pass a plain less-than test. Equal
    // distances are allowed.
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    // A null position keeps the present centre and changes the distances alone.
    if (position != nullptr)
        m_Position = *position;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOK;
}

Result Reverb::get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    if (position != nullptr)
        *position = m_Position;
    if (minDistance != nullptr)
        *minDistance = m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = m_MaxDistance;
    return kOK;
}

Result Reverb::setProperties(const ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    m_Properties = *properties;
    return kOK;
}

Result Reverb::getProperties(ReverbProperties* properties) const
{
    if (properties == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    *properties = m_Properties;
    return kOK;
}

Result Reverb::setActive(bool active)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    m_Active = active;
    return kOK;
}

Result Reverb::getActive(bool* active) const
{
    if (active == nullptr)
        return kErrInvalidParam;
    *active = m_Active;
    return kOK;
}

float Reverb::GetWeightAt(const Vector& listener) const
{
    const float dx = listener.x - m_Position.x;
    const float dy = listener.y - m_Position.y;
    const float dz = listener.z - m_Position.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance <= m_MinDistance)
        return 1.0f;
    if (distance >= m_MaxDistance)
        return 0.0f;
    // With distances 10 and 30, a listener 15 away gets (30 - 15) / 20 = 0.75. Equal distances do
    // not divide by zero here, since one of the returns above takes them.
    return (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance);
}

} // namespace AudioKit
