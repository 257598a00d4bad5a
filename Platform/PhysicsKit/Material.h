// Surface material of a scene, referred to by shapes through its index; index 0 is the
// scene's default material.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <cstdint>

namespace PhysicsKit
{

class Scene;

// The combine mode of a pair is the larger of the two materials' modes.
enum CombineMode : int
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

enum MaterialFlag : uint32_t
{
    // Friction along dirOfAnisotropy uses the V values.
    kMaterialAnisotropic = 1,
    kMaterialDisableFriction = 0x10,
};

struct MaterialDesc
{
    bool isValid() const;

    float dynamicFriction = 0.5f;
    float staticFriction = 0.5f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    Vec3 dirOfAnisotropy{1.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    CombineMode frictionCombineMode = kCombineAverage;
    CombineMode restitutionCombineMode = kCombineAverage;
};

class Material
{
public:
    Material(Scene& scene, uint16_t index, const MaterialDesc& desc) : m_Scene(scene), m_Index(index), m_Desc(desc) {}

    uint16_t getMaterialIndex() const { return m_Index; }
    Scene& getScene() const { return m_Scene; }

    // An invalid description is reported and leaves the material unchanged.
    void loadFromDesc(const MaterialDesc& desc);
    void saveToDesc(MaterialDesc& desc) const { desc = m_Desc; }

    void setDynamicFriction(float value) { m_Desc.dynamicFriction = value; }
    float getDynamicFriction() const { return m_Desc.dynamicFriction; }
    void setStaticFriction(float value) { m_Desc.staticFriction = value; }
    float getStaticFriction() const { return m_Desc.staticFriction; }
    void setRestitution(float value) { m_Desc.restitution = value; }
    float getRestitution() const { return m_Desc.restitution; }
    void setDynamicFrictionV(float value) { m_Desc.dynamicFrictionV = value; }
    float getDynamicFrictionV() const { return m_Desc.dynamicFrictionV; }
    void setStaticFrictionV(float value) { m_Desc.staticFrictionV = value; }
    float getStaticFrictionV() const { return m_Desc.staticFrictionV; }
    void setDirOfAnisotropy(const Vec3& direction) { m_Desc.dirOfAnisotropy = direction; }
    Vec3 getDirOfAnisotropy() const { return m_Desc.dirOfAnisotropy; }
    void setFlags(uint32_t flags) { m_Desc.flags = flags; }
    uint32_t getFlags() const { return m_Desc.flags; }
    void setFrictionCombineMode(CombineMode mode) { m_Desc.frictionCombineMode = mode; }
    CombineMode getFrictionCombineMode() const { return m_Desc.frictionCombineMode; }
    void setRestitutionCombineMode(CombineMode mode) { m_Desc.restitutionCombineMode = mode; }
    CombineMode getRestitutionCombineMode() const { return m_Desc.restitutionCombineMode; }

    const MaterialDesc& GetDesc() const { return m_Desc; }

private:
    Scene& m_Scene;
    uint16_t m_Index;
    MaterialDesc m_Desc;
};

// Combined coefficient of two values under the pair's combine mode.
float CombineMaterialValues(float a, CombineMode modeA, float b, CombineMode modeB);

} // namespace PhysicsKit
