// The halo component's entry in the halo manager: taken, updated and given back.
#include "Runtime/Camera/Halo.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
// Mirrors a component's colour, size, position and layer into the halo manager. AddToManager takes
// a handle, and from then on the setters, transform messages and later awakes push the current
// values through UpdateEntry, which does nothing while the handle is 0. RemoveFromManager or the
// destructor gives the handle back.
void TransformChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* /*data*/)
{
    static_cast<Halo*>(receiver)->TransformChanged();
}
} // namespace

Halo::~Halo()
{
    if (m_Handle != 0)
    {
        if (HaloManager* manager = GetHaloManagerIfExists())
            manager->DeleteHalo(m_Handle);
    }
}

void Halo::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::Halo, GetEngineMessages().transformChanged, &TransformChangedHandler,
                                       IntParameter);
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // For an object loaded from disk the values reach the manager through AddToManager instead.
    if ((mode & kAwakeLoadedFromDisk) == 0)
        UpdateEntry();
}

void Halo::AddToManager()
{
    if (HaloManager* manager = GetHaloManagerIfExists())
    {
        // The handle must be stored first, since UpdateEntry returns early while it is 0.
        m_Handle = manager->AddHalo();
        UpdateEntry();
    }
}

void Halo::RemoveFromManager()
{
    if (m_Handle != 0)
    {
        if (HaloManager* manager = GetHaloManagerIfExists())
            manager->DeleteHalo(m_Handle);
    }
    // Zero marks the entry as given back, so the destructor does not delete it a second time.
    m_Handle = 0;
}

void Halo::TransformChanged()
{
    UpdateEntry();
}

void Halo::SetColor(ColorRGBA32 color)
{
    m_Color = color;
    SetDirty();
    UpdateEntry();
}

void Halo::SetSize(float size)
{
    m_Size = size;
    SetDirty();
    UpdateEntry();
}

void Halo::UpdateEntry()
{
    HaloManager* manager = GetHaloManagerIfExists();
    GameObject* gameObject = GetGameObjectPtr();
    if (m_Handle == 0 || manager == nullptr || gameObject == nullptr)
        return;
    Transform* transform = gameObject->QueryComponent<Transform>();
    // Without a Transform the halo is placed at the world origin.
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    manager->UpdateHalo(m_Handle, position, m_Color, m_Size, static_cast<int32_t>(gameObject->GetLayerMask()));
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Halo)
