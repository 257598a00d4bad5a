// Behaviours: the enabled flag and the one place where joining and leaving the managers is decided.
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/GameObject.h"

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateManagerState(IsActive());
    SetDirty();
}

void Behaviour::UpdateManagerState(bool active)
{
    const bool wanted = active && GetEnabled();
    if (wanted == IsAddedToManager())
        return;
    // Stored first, so a manager call that asks sees the new state.
    m_IsAdded = wanted ? 1 : 0;
    if (wanted)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::PostLoadAwake(AwakeFromLoadMode mode)
{
    Component::PostLoadAwake(mode);
    UpdateManagerState(IsActive());
}

void Behaviour::Deactivate(DeactivateOperation /*operation*/)
{
    UpdateManagerState(false);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
