// Materials and the combination of two materials' coefficients.
#include "Platform/PhysicsKit/Material.h"

#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/UserOutputStream.h"

#include <algorithm>

namespace PhysicsKit
{

// Checks material descriptions before they replace a stored one, and merges the coefficients of
// two touching materials into one.
bool MaterialDesc::isValid() const
{
    const float values[] = {dynamicFriction, staticFriction, restitution, dynamicFrictionV, staticFrictionV};
    for (float value : values)
        if (!std::isfinite(value) || value < 0.0f)
            return false;
    if (restitution > 1.0f || !IsFinite(dirOfAnisotropy))
        return false;
    // The direction must have unit length, within 0.001, only when the anisotropic flag is set;
    // otherwise any finite vector passes, even zero.
    if ((flags & kMaterialAnisotropic) && std::fabs(Magnitude(dirOfAnisotropy) - 1.0f) > 1e-3f)
        return false;
    return frictionCombineMode >= kCombineAverage && frictionCombineMode <= kCombineMax &&
           restitutionCombineMode >= kCombineAverage && restitutionCombineMode <= kCombineMax;
}

void Material::loadFromDesc(const MaterialDesc& desc)
{
    if (!desc.isValid())
    {
        m_Scene.reportError(kErrorInvalidParameter, "Material::loadFromDesc: the material description is invalid");
        return;
    }
    m_Desc = desc;
}

float CombineMaterialValues(float a, CombineMode modeA, float b, CombineMode modeB)
{
    // The enumerators' numeric order is the priority, so renumbering them changes results. With
    // 0.5 under average and 0.4 under multiply, multiply wins and gives 0.2; swapping the
    // materials changes nothing.
    switch (std::max(modeA, modeB))
    {
    case kCombineMin:
        return std::min(a, b);
    case kCombineMultiply:
        return a * b;
    case kCombineMax:
        return std::max(a, b);
    case kCombineAverage:
    default:
        return 0.5f * (a + b);
    }
}

} // namespace PhysicsKit
