// A box of the level marked for the baked visibility data: a volume cameras may stand in
// and/or moving objects may be in, with a cell resolution. At run time it only keeps and
// transfers its fields; the visibility data arrives already baked in the scene.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>

class OcclusionArea : public Component
{
    VORIX_OBJECT_CLASS(OcclusionArea, Component)

public:
    OcclusionArea(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    void Reset() override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    bool IsViewVolume() const { return m_IsViewVolume; }
    bool IsTargetVolume() const { return m_IsTargetVolume; }
    int32_t GetTargetResolution() const { return m_TargetResolution; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    Vector3f m_Size{1.0f, 1.0f, 1.0f};
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    bool m_IsViewVolume = true;
    bool m_IsTargetVolume = true;
    int32_t m_TargetResolution = 0;
};

template <class TransferFunction> inline void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    transfer.Transfer(m_IsTargetVolume, "m_IsTargetVolume");
    transfer.Align();
    transfer.Transfer(m_TargetResolution, "m_TargetResolution");
}
