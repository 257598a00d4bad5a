// The occlusion area's defaults and its script-facing setters.
#include "Runtime/Camera/OcclusionArea.h"

#include "Runtime/BaseClasses/GameObject.h"

// Restores the same defaults as the member initializers: a unit box at the origin with both volume
// flags on. The two setters store their argument as given and mark the object dirty.
void OcclusionArea::Reset()
{
    Component::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_IsViewVolume = true;
    m_IsTargetVolume = true;
    m_TargetResolution = 0;
}

void OcclusionArea::SetSize(const Vector3f& size)
{
    m_Size = size;
    SetDirty();
}

void OcclusionArea::SetCenter(const Vector3f& center)
{
    m_Center = center;
    SetDirty();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)
