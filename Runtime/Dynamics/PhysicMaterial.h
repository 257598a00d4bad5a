// The physic material: an asset describing a collider surface (friction, bounciness, how two
// materials combine, an optional anisotropic friction), mirrored by one kit material of the
// main scene that shapes refer to by its index.
#pragma once

#include "Platform/PhysicsKit/Material.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>

class Collider;

class PhysicMaterial : public NamedObject
{
    VORIX_OBJECT_CLASS(PhysicMaterial, NamedObject)

public:
    PhysicMaterial(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode) {}
    // Releases the kit material.
    ~PhysicMaterial() override;

    void Reset() override;
    // Creates or refreshes the kit material from the fields.
    void PostLoadAwake(AwakeFromLoadMode mode) override;

    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetDynamicFriction(float friction);
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float friction);
    float GetBounciness() const { return m_Bounciness; }
    // Passed to the kit unclamped; loading clamps it to [0, 1].
    void SetBounciness(float bounciness);
    int GetFrictionCombine() const { return m_FrictionCombine; }
    void SetFrictionCombine(int mode);
    int GetBounceCombine() const { return m_BounceCombine; }
    void SetBounceCombine(int mode);
    float GetDynamicFriction2() const { return m_DynamicFriction2; }
    void SetDynamicFriction2(float friction);
    float GetStaticFriction2() const { return m_StaticFriction2; }
    void SetStaticFriction2(float friction);
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& direction);

    // The kit material's index; 0 (the default material) before the kit material exists.
    int GetMaterialIndex() const { return m_MaterialIndex >= 0 ? m_MaterialIndex : 0; }
    PhysicsKit::Material* GetKitMaterial() const { return m_KitMaterial; }
    int32_t GetOwner() const { return m_Owner; }

    // Scene re-creation: the kit material is saved and released with the old scene and made
    // again in the new one.
    void ReleaseKitMaterial(PhysicsKit::MaterialDesc& saved);
    void CreateKitMaterial(const PhysicsKit::MaterialDesc& desc);

    // The collider's own copy of the material (a new one the first time).
    static PhysicMaterial* InstantiateFor(PhysicMaterial* material, Collider* collider);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    PhysicsKit::MaterialDesc MakeDesc() const;
    void UpdateAnisotropy();
    // When this is the physics manager's default material, index 0 follows it; marks dirty.
    void RefreshDefault();
    void CopyToDefaultMaterial() const;

    Vector3f m_FrictionDirection2;
    int m_FrictionCombine = 0;
    int m_BounceCombine = 0;
    float m_DynamicFriction = 0.4f;
    float m_StaticFriction = 0.4f;
    float m_Bounciness = 0.0f;
    float m_DynamicFriction2 = 0.0f;
    float m_StaticFriction2 = 0.0f;
    int m_MaterialIndex = -1;
    PhysicsKit::Material* m_KitMaterial = nullptr;
    int32_t m_Owner = 0;
};

template <class TransferFunction> inline void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", 2048);
    transfer.Transfer(m_StaticFriction, "staticFriction", 2048);
    transfer.Transfer(m_Bounciness, "bounciness", 2048);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2");
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
}
