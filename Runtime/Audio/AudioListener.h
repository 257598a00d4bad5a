// The audio listener: places the kit's 3D listener at its game object every frame or fixed
// step (position, velocity from its motion, orientation), is the position sources measure
// their distance curves from, and puts the filters of its game object on the wet mix group so
// that they process every source that does not bypass effects.
#pragma once

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class AudioListener : public AudioBehaviour
{
    VORIX_OBJECT_CLASS(AudioListener, AudioBehaviour)

public:
    AudioListener(BaseAllocator* allocator, ObjectCreationMode mode);
    ~AudioListener() override;

    // Called by the audio manager for the listeners of its list.
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void UpdateAttributes();
    // Moves the unit of every filter on the game object onto the audio manager's wet mix group.
    void ApplyFilters();
    void ReleaseFilterDSPs();
    // A filter added to the game object joins the chain at once.
    static void InitializeClass();

    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    // 0 resolves the mode again at the next update.
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    ListNode<AudioListener>& GetNode() { return m_Node; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void UpdateInMode(int mode);

    Vector3f m_LastPosition = Vector3f::zero;
    int32_t m_VelocityUpdateMode = 0;
    ListNode<AudioListener> m_Node;
};

template <class TransferFunction> inline void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
