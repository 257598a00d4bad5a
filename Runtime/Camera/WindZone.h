// The wind zone: a directional or spherical source of wind for vegetation, with a slowly
// smoothed strength and a pulsing turbulence, kept in the process-wide list of active zones.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class WindZone : public Behaviour
{
    VORIX_OBJECT_CLASS(WindZone, Behaviour)

public:
    // m_Mode 0 blows along the zone's forward axis; any other value outwards from its position.
    static constexpr int32_t kModeDirectional = 0;

    WindZone(BaseAllocator* allocator, ObjectCreationMode mode);
    ~WindZone() override;

    void Reset() override;
    // The per-frame step: pulse phase from the real time, strengths smoothed towards the targets.
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The running sum plus this zone's wind at the box: direction times strength in x, y, z,
    // turbulence in w.
    Vector4f AddWindAtBounds(const Vector4f& sum, const AABB& box) const;

    int32_t GetMode() const { return m_Mode; }
    void SetMode(int32_t mode)
    {
        m_Mode = mode;
        SetDirty();
    }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius)
    {
        m_Radius = radius;
        SetDirty();
    }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value)
    {
        m_WindMain = value;
        SetDirty();
    }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value)
    {
        m_WindTurbulence = value;
        SetDirty();
    }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value)
    {
        m_WindPulseMagnitude = value;
        SetDirty();
    }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value)
    {
        m_WindPulseFrequency = value;
        SetDirty();
    }
    float GetSmoothedWindMain() const { return m_SmoothedWindMain; }
    float GetSmoothedWindTurbulence() const { return m_SmoothedWindTurbulence; }
    float GetPulsePhase() const { return m_PulsePhase; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    int32_t m_Mode = kModeDirectional;
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;
    float m_SmoothedWindMain = 0.0f;
    float m_SmoothedWindTurbulence = 0.0f;
    float m_PulsePhase = 0.0f;
    ListNode<WindZone> m_ZoneLink;
};

template <class TransferFunction> inline void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

using WindZoneList = ListHead<WindZone>;
// The process-wide list of enabled wind zones on active game objects, made on first use.
WindZoneList& GetWindZoneList();
// Runs the per-frame step of every zone in the list; the player calls it once a frame, since
// nothing else steps the zones.
void UpdateWindZones();
// The sum of every zone's wind at the box, in list order.
Vector4f ComputeWindAtBounds(WindZoneList& zones, const AABB& box);
