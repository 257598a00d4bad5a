// The physic material's kit material: creation from the fields, the setters that push into
// it, anisotropy, the default-material copy and private copies for colliders.
#include "Runtime/Dynamics/PhysicMaterial.h"

#include "Platform/PhysicsKit/Scene.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"

#include <algorithm>
#include <string>

namespace
{
// Mirrors a material's fields in one kit material. PostLoadAwake builds or reloads the kit
// material from the fields; after that each setter stores its field, pushes the value if the kit
// material exists and marks the object dirty. Most setters also copy the result to index 0 when
// this is the manager's default material. InstantiateFor makes a separate material for one
// collider by filling the fields first and then running the same awake path.
constexpr float kMinAnisotropyLength = 0.1f;

PhysicsKit::CombineMode ToCombineMode(int mode)
{
    return static_cast<PhysicsKit::CombineMode>(mode);
}
} // namespace

PhysicMaterial::~PhysicMaterial()
{
    if (m_KitMaterial != nullptr && GetPhysicsScene() != nullptr)
        GetPhysicsScene()->releaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
}

// Changes the fields only; an existing kit material keeps its values until PostLoadAwake.
void PhysicMaterial::Reset()
{
    NamedObject::Reset();
    m_FrictionDirection2 = Vector3f::zero;
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.4f;
    m_StaticFriction = 0.4f;
    m_Bounciness = 0.0f;
    m_DynamicFriction2 = 0.0f;
    m_StaticFriction2 = 0.0f;
}

PhysicsKit::MaterialDesc PhysicMaterial::MakeDesc() const
{
    PhysicsKit::MaterialDesc desc;
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    // A bounciness of 1.5 reaches the kit as 1 here, while m_Bounciness itself stays 1.5.
    desc.restitution = std::clamp(m_Bounciness, 0.0f, 1.0f);
    desc.frictionCombineMode = ToCombineMode(m_FrictionCombine);
    desc.restitutionCombineMode = ToCombineMode(m_BounceCombine);
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    return desc;
}

void PhysicMaterial::PostLoadAwake(AwakeFromLoadMode mode)
{
    NamedObject::PostLoadAwake(mode);
    const PhysicsKit::MaterialDesc desc = MakeDesc();
    // Reloading in place keeps the kit material, and with it the index that shapes refer to.
    if (m_KitMaterial != nullptr)
        m_KitMaterial->loadFromDesc(desc);
    else
        CreateKitMaterial(desc);
    // Both calls need the kit material, so they follow its creation. The copy comes last so that
    // it saves the finished state.
    UpdateAnisotropy();
    CopyToDefaultMaterial();
}

void PhysicMaterial::CreateKitMaterial(const PhysicsKit::MaterialDesc& desc)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    m_KitMaterial = scene->createMaterial(desc);
    // A failed creation gives -1, which GetMaterialIndex turns into 0, the default material.
    m_MaterialIndex = m_KitMaterial != nullptr ? m_KitMaterial->getMaterialIndex() : -1;
}

void PhysicMaterial::ReleaseKitMaterial(PhysicsKit::MaterialDesc& saved)
{
    if (m_KitMaterial == nullptr)
        return;
    // Saving must precede the release. Without a kit material, the caller's desc is left as it was
    // passed in.
    m_KitMaterial->saveToDesc(saved);
    if (GetPhysicsScene() != nullptr)
        GetPhysicsScene()->releaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
}

void PhysicMaterial::UpdateAnisotropy()
{
    if (m_KitMaterial == nullptr)
        return;
    const float length = Magnitude(m_FrictionDirection2);
    const uint32_t flags = m_KitMaterial->getFlags();
    // A direction shorter than 0.1 counts as none: (0, 0, 0.05) turns anisotropy off, while (0, 3,
    // 4) has length 5 and is passed on as (0, 0.6, 0.8). The early return also keeps a zero length
    // out of the division. Other flag bits are kept either way.
    if (length < kMinAnisotropyLength)
    {
        m_KitMaterial->setDirOfAnisotropy({0.0f, 0.0f, 0.0f});
        m_KitMaterial->setFlags(flags & ~static_cast<uint32_t>(PhysicsKit::kMaterialAnisotropic));
        return;
    }
    m_KitMaterial->setDirOfAnisotropy(ToKit(m_FrictionDirection2 / length));
    m_KitMaterial->setFlags(flags | PhysicsKit::kMaterialAnisotropic);
}

void PhysicMaterial::CopyToDefaultMaterial() const
{
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    if (manager == nullptr || manager->GetResolvedDefaultMaterial() != this || m_KitMaterial == nullptr)
        return;
    if (PhysicsKit::Material* target = GetPhysicsScene()->getMaterialFromIndex(0))
    {
        // The values are copied into the material at index 0, so shapes using that index take on
        // the new surface without being touched.
        PhysicsKit::MaterialDesc desc;
        m_KitMaterial->saveToDesc(desc);
        target->loadFromDesc(desc);
    }
}

void PhysicMaterial::RefreshDefault()
{
    CopyToDefaultMaterial();
    SetDirty();
}

// The two plain friction setters skip the default refresh: index 0 follows them only at the
// material's next awake or when the manager applies its default material again.
void PhysicMaterial::SetDynamicFriction(float friction)
{
    m_DynamicFriction = friction;
    // Without a kit material only the field changes; PostLoadAwake carries it over later.
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setDynamicFriction(friction);
    SetDirty();
}

void PhysicMaterial::SetStaticFriction(float friction)
{
    m_StaticFriction = friction;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setStaticFriction(friction);
    SetDirty();
}

void PhysicMaterial::SetBounciness(float bounciness)
{
    m_Bounciness = bounciness;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setRestitution(bounciness);
    RefreshDefault();
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    m_FrictionCombine = mode;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setFrictionCombineMode(ToCombineMode(mode));
    RefreshDefault();
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = mode;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setRestitutionCombineMode(ToCombineMode(mode));
    RefreshDefault();
}

void PhysicMaterial::SetDynamicFriction2(float friction)
{
    m_DynamicFriction2 = friction;
    // This does not switch anisotropy on; that flag depends on the length of m_FrictionDirection2.
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setDynamicFrictionV(friction);
    RefreshDefault();
}

void PhysicMaterial::SetStaticFriction2(float friction)
{
    m_StaticFriction2 = friction;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setStaticFrictionV(friction);
    RefreshDefault();
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    m_FrictionDirection2 = direction;
    UpdateAnisotropy();
    RefreshDefault();
}

PhysicMaterial* PhysicMaterial::InstantiateFor(PhysicMaterial* material, Collider* collider)
{
    const int32_t owner = collider != nullptr ? collider->GetInstanceID() : 0;
    // For collider 42, a material with owner 0 yields a copy with owner 42. Passing that copy
    // again returns it unchanged, while collider 43 gets a new one, so the caller has to keep the
    // result. A null collider counts as owner 0, so an unowned material comes back itself.
    if (material != nullptr && material->m_Owner == owner)
        return material;
    PhysicMaterial* copy =
        static_cast<PhysicMaterial*>(Object::Produce(ClassID::PhysicMaterial, 0, nullptr, kCreateObjectDefault));
    if (copy == nullptr)
        return nullptr;
    copy->Reset();
    if (material != nullptr)
    {
        copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        copy->m_FrictionCombine = material->m_FrictionCombine;
        copy->m_BounceCombine = material->m_BounceCombine;
        copy->m_DynamicFriction = material->m_DynamicFriction;
        copy->m_StaticFriction = material->m_StaticFriction;
        copy->m_Bounciness = material->m_Bounciness;
        copy->m_DynamicFriction2 = material->m_DynamicFriction2;
        copy->m_StaticFriction2 = material->m_StaticFriction2;
        copy->m_FrictionDirection2 = material->m_FrictionDirection2;
    }
    else
    {
        copy->SetName("Default (Instance)");
    }
    // The owner is not among the transferred fields, so it is not stored with the material.
    copy->m_Owner = owner;
    // Must follow the copying, since the kit material is built from the fields. The copy thereby
    // gets a kit material of its own instead of sharing the source's.
    copy->PostLoadAwake(kAwakeDefault);
    return copy;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)
