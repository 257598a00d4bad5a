// The lens flare component: its defaults, setters and the flare manager entry it keeps while
// enabled and active.
#include "Runtime/Camera/LensFlare.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
// Mirrors the component's flare, colour, brightness, layers and transform into one flare manager
// entry. AddToManager obtains the handle and fills the entry, and RemoveFromManager gives it up.
// In between, setters, loads and transform messages resend the whole state through UpdateEntry.
// The handle is the shared state: 0 means no entry, and updates then do nothing, so values can be
// set before registration.
void TransformChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* /*data*/)
{
    static_cast<LensFlare*>(receiver)->UpdateEntry();
}
} // namespace

LensFlare::~LensFlare()
{
    // A lens flare destroyed without leaving the manager must not leave its entry behind.
    if (m_Handle != 0)
        FlareManager::Instance().RemoveFlare(m_Handle);
}

void LensFlare::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::LensFlare, GetEngineMessages().transformChanged,
                                       &TransformChangedHandler, IntParameter);
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f);
    m_Brightness = 1.0f;
    m_IgnoreLayers.m_Bits = kDefaultIgnoreLayers;
    m_Directional = false;
}

void LensFlare::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // A load from disk sends nothing from here; AddToManager sends the stored values on
    // registration. In the other modes an existing entry gets the new values.
    if ((mode & kAwakeLoadedFromDisk) == 0)
        UpdateEntryIfRegistered();
}

void LensFlare::AddToManager()
{
    // The handle must be stored before UpdateEntry runs, which returns at once while it is 0.
    m_Handle = FlareManager::Get().AddFlare();
    UpdateEntry();
}

void LensFlare::RemoveFromManager()
{
    FlareManager::Instance().RemoveFlare(m_Handle);
    // Clearing the handle keeps later setters and the destructor from using the removed entry.
    m_Handle = 0;
}

void LensFlare::SetFlare(Flare* flare)
{
    m_Flare = flare;
    SetDirty();
    UpdateEntryIfRegistered();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    SetDirty();
    UpdateEntryIfRegistered();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    SetDirty();
    UpdateEntryIfRegistered();
}

void LensFlare::SetIgnoreLayers(uint32_t layers)
{
    m_IgnoreLayers.m_Bits = layers;
    SetDirty();
    UpdateEntryIfRegistered();
}

void LensFlare::SetDirectional(bool directional)
{
    m_Directional = directional;
    SetDirty();
    UpdateEntryIfRegistered();
}

void LensFlare::UpdateEntryIfRegistered()
{
    if (m_Handle != 0)
        UpdateEntry();
}

void LensFlare::UpdateEntry()
{
    // The transform handler calls this without checking for registration, so a move of an
    // unregistered component ends here.
    if (m_Handle == 0)
        return;
    const GameObject& gameObject = GetGameObject();
    Transform* transform = gameObject.QueryComponent<Transform>();
    Vector3f position(0.0f, 0.0f, 0.0f);
    // The position argument carries the world-space +z axis when directional. Without a transform
    // it stays the zero vector.
    if (transform != nullptr)
        position = m_Directional ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : transform->GetPosition();
    FlareManager::Get().UpdateFlare(m_Handle, m_Flare, position, m_Directional, m_Brightness, m_Color,
                                    static_cast<int32_t>(gameObject.GetLayerMask()),
                                    static_cast<int32_t>(m_IgnoreLayers.m_Bits));
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(LensFlare)
