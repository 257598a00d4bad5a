// A 3D reverb of the kit, made by System::createReverb: a sphere at a position that gives its
// reverb record fully to a listener within the minimum distance, fading linearly to nothing at
// the maximum distance. The mixer blends the records of the active reverbs by these weights
// (the OFF record takes the rest) and adds the result's reverberation to the output.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

namespace AudioKit
{

class Reverb
{
public:
    Reverb(const Reverb&) = delete;
    Reverb& operator=(const Reverb&) = delete;

    Result release();
    Result set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const;
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties) const;
    Result setActive(bool active);
    Result getActive(bool* active) const;

    // Kit-internal, under the DSP lock: the weight of the reverb for a listener at position.
    float GetWeightAt(const Vector& listener) const;
    bool IsActive() const { return m_Active; }
    const ReverbProperties& GetProperties() const { return m_Properties; }

private:
    friend class System;
    explicit Reverb(System* system) : m_System(system) {}

    System* m_System;
    ReverbProperties m_Properties;
    Vector m_Position;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    bool m_Active = false;
};

} // namespace AudioKit
