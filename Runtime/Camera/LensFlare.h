// The lens flare component: the flare drawn for the light on its game object, with its colour,
// brightness, the layers that do not block it and whether the light is directional. While
// enabled and active it keeps an entry of the flare manager current.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>

class LensFlare : public Behaviour
{
    VORIX_OBJECT_CLASS(LensFlare, Behaviour)

public:
    // Layers 1 and 2 do not block a new lens flare.
    static constexpr uint32_t kDefaultIgnoreLayers = 6;

    LensFlare(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}
    ~LensFlare() override;

    // The class init callback: the transform-changed handler.
    static void InitializeClass();

    void Reset() override;
    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Setters store the value, mark the component dirty and, when registered, update the entry.
    Flare* GetFlare() const { return m_Flare; }
    void SetFlare(Flare* flare);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(uint32_t layers);
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional);

    // The flare manager handle; 0 while not registered.
    int32_t GetHandle() const { return m_Handle; }
    // Sends the current state to the manager entry: the transform's position, or for a
    // directional light its forward direction.
    void UpdateEntry();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // The entry, when registered.
    void UpdateEntryIfRegistered();

    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 0.0f};
    float m_Brightness = 1.0f;
    LightLayerMask m_IgnoreLayers{kDefaultIgnoreLayers};
    bool m_Directional = false;

    int32_t m_Handle = 0;
};

template <class TransferFunction> inline void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", 2048);
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
}
