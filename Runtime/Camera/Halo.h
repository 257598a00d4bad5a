// The halo component: a soft glow of a colour and a size at its game object's position, kept as
// an entry of the level's halo manager while it is enabled and active.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>

class Halo : public Behaviour
{
    VORIX_OBJECT_CLASS(Halo, Behaviour)

public:
    Halo(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}
    ~Halo() override;

    // The class init callback: the transform-changed handler.
    static void InitializeClass();

    void Reset() override;
    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // "OnTransformChanged".
    void TransformChanged();

    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int32_t GetHandle() const { return m_Handle; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Passes position, colour, size and layer to the halo manager when a handle exists.
    void UpdateEntry();

    ColorRGBA32 m_Color{128, 128, 128, 255};
    float m_Size = 5.0f;
    int32_t m_Handle = 0;
};

template <class TransferFunction> inline void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_Size, "m_Size", 2048);
}
