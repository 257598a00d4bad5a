// The audio listener's list membership and its kit listener attributes.
#include "Runtime/Audio/AudioListener.h"

#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/DSP.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
// Registered for any added component and not just filters; rebuilding the chain is harmless then,
// because ApplyFilters detaches each unit before adding it. The cast relies on the handler being
// registered for listeners.
void OnDidAddComponent(Object* receiver, int32_t, MessageData*)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

void AudioListener::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::AudioListener, GetEngineMessages().didAddComponent, &OnDidAddComponent,
                                       ClassID::Component);
}

AudioListener::AudioListener(BaseAllocator* allocator, ObjectCreationMode mode)
    : AudioBehaviour(allocator, mode), m_Node(this)
{
}

AudioListener::~AudioListener()
{
    // Unlinks the node even if RemoveFromManager did not run, so the manager's list keeps no
    // pointer to a destroyed listener.
    m_Node.RemoveFromList();
}

void AudioListener::AddToManager()
{
    // Starts the motion measurement at the current place. Otherwise the first update would report
    // a jump from the old position as velocity.
    if (Transform* transform = GetGameObject().QueryComponent<Transform>())
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioListener(*this);
    ApplyFilters();
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::ChannelGroup* wetMix = manager != nullptr ? manager->GetWetMixGroup() : nullptr;
    // The wet mix group is null before the kit has started and after CloseFMOD. ReloadAudioSystem
    // calls this again once the groups exist.
    if (wetMix == nullptr || GetGameObjectPtr() == nullptr)
        return;
    ForEachAudioFilter(GetGameObject(), [&](AudioFilter& filter) {
        if (AudioKit::DSP* dsp = filter.GetDSP())
        {
            // Detached first because this method runs repeatedly, and a unit must not be added
            // while it still sits in a chain.
            dsp->remove();
            wetMix->addDSP(dsp, nullptr);
        }
    });
}

void AudioListener::ReleaseFilterDSPs()
{
    // CloseFMOD reaches listeners by class and not through the manager's list, so one without a
    // game object can turn up here.
    if (GetGameObjectPtr() == nullptr)
        return;
    ForEachAudioFilter(GetGameObject(), [](AudioFilter& filter) { filter.ReleaseDSP(); });
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(*this);
}

void AudioListener::UpdateInMode(int mode)
{
    // The automatic mode is resolved once and stored, so a later change of the parents or of the
    // rigid body has no effect until the mode is set to 0 again.
    if (m_VelocityUpdateMode == kVelocityUpdateModeAuto)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    // Both passes call this, but the attributes are updated in the matching one. Updating in both
    // would split the motion between two different time steps.
    if (m_VelocityUpdateMode == mode)
        UpdateAttributes();
}

void AudioListener::Update()
{
    UpdateInMode(kVelocityUpdateModeDynamic);
}

void AudioListener::FixedUpdate()
{
    UpdateInMode(kVelocityUpdateModeFixed);
}

void AudioListener::UpdateAttributes()
{
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    // Displacement over the time step: moving 1 unit in 0.02 s gives a velocity of 50 units per
    // second.
    const Vector3f velocity = (position - m_LastPosition) * SafeReciprocal(GetTimeManager().GetDeltaTime());
    const Vector3f up = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    GetAudioManager().SetListenerAttributes(position, velocity, forward, up);
    // Stored after the velocity has been computed; storing it earlier would make each velocity
    // zero.
    m_LastPosition = position;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioListener)
