// The behaviour: a component that can be enabled and disabled and that takes part in the
// per-frame passes of its managers only while it is enabled and its game object is active.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Behaviour : public Component
{
    VORIX_ABSTRACT_OBJECT_CLASS(Behaviour, Component)

public:
    Behaviour(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    // The per-frame calls of the behaviour managers' passes.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    // Join and leave whatever lists the concrete class uses.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded != 0; }
    // Joins or leaves the managers so that membership equals active and enabled.
    void UpdateManagerState(bool active);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    uint8_t m_Enabled = 1;
    uint8_t m_IsAdded = 0;
};

// The field list, written once for every transfer backend.
template <class TransferFunction> inline void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    transfer.Align();
}
