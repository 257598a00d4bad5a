// The binding of clip curves to what they animate: curve keys with their hash, the bound
// targets (transform values, component fields, material properties) and the lookup of a key's
// transform, component and value below an animated game object.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "Runtime/Serialize/TypeTree.h"

class Component;
class Object;
class Transform;
struct FloatCurve;

// What a bound value is; the low four bits of a bound curve's type word.
enum BoundCurveKind : uint32_t
{
    kBindNone = 0,
    kBindFloat = 1,
    kBindRotation = 2,
    kBindPosition = 3,
    kBindScale = 4,
    // A bool or toggle byte: 1 or 0.
    kBindBool = 5,
    kBindMaterialFloat = 6,
    kBindMaterialColorComponent = 7,
    kBindMaterialTextureRotation = 8,
    kBindMaterialScaleOffsetComponent = 9,
};

// The type word: bits 0 to 3 the kind, bits 4 to 23 the shader property ID (material kinds),
// bits 28 to 31 the component index (kinds 7 and 9).
constexpr uint32_t BoundCurveKindOf(uint32_t type)
{
    return type & 0xFu;
}
constexpr int BoundCurvePropertyID(uint32_t type)
{
    return static_cast<int>((type >> 4) & 0xFFFFFu);
}
constexpr int BoundCurveComponent(uint32_t type)
{
    return static_cast<int>(type >> 28);
}
constexpr uint32_t MakeMaterialCurveType(uint32_t kind, int propertyID, int component)
{
    return static_cast<uint32_t>(propertyID) * 16u + static_cast<uint32_t>(component) * (1u << 28) + kind;
}

// One distinct animated target of a component.
struct BoundCurve
{
    // Kinds 1 to 5: the address of the value; material kinds: an index into the component's
    // material targets.
    uintptr_t target = 0;
    uint32_t type = 0;
    // Bit i: active state i drives this target.
    uint32_t stateMask = 0;
    // The transform (kinds 2 to 4), the component (1 and 5) or the renderer (6 to 9).
    Object* owner = nullptr;
};

// A renderer's material slot that material curves write into.
struct MaterialTarget
{
    int materialIndex = 0;
    Component* renderer = nullptr;

    bool operator==(const MaterialTarget& other) const
    {
        return materialIndex == other.materialIndex && renderer == other.renderer;
    }
};

// Names one animated target: a child path, a class ID, an attribute and, for script fields,
// the script. The strings belong to the clip's curve records.
struct CurveKey
{
    const char* path = "";
    int32_t classID = 0;
    const char* attribute = "";
    Object* script = nullptr;
    uint32_t hash = 0;

    bool operator==(const CurveKey& other) const;
};

struct CurveKeyHasher
{
    size_t operator()(const CurveKey& key) const { return key.hash; }
};

// Curve key to the index of its bound curve.
using CurveKeyMap = std::unordered_map<CurveKey, int, CurveKeyHasher>;

// The transform attribute names.
extern const char* const kLocalRotationAttribute;
extern const char* const kLocalPositionAttribute;
extern const char* const kLocalScaleAttribute;

// The ELF string hash over the bytes taken as signed chars.
uint32_t ElfHash(const char* text);
// ElfHash (path) ^ ElfHash (attribute) ^ class ID; never 0 or 1.
uint32_t CurveKeyHash(const char* path, const char* attribute, int32_t classID);

// The key of a transform curve at the path, computing the record's cached hash on first use.
CurveKey MakeTransformCurveKey(const std::string& path, const char* attribute, uint32_t& cachedHash);
// The key of a property curve; the script is resolved from its reference.
CurveKey MakeFloatCurveKey(FloatCurve& curve);

// What a key resolves to.
struct BoundTarget
{
    uintptr_t target = 0;
    uint32_t type = 0;
    Object* owner = nullptr;
    // The transform the key's path leads to.
    Transform* transform = nullptr;
};

// Resolves the key below root: the transform at its path, the component of its class on that
// transform's game object (renderers for material curves, the script's component for script
// fields) and the value inside it. False when any step finds nothing.
bool BindCurveTarget(const CurveKey& key, Transform& root, BoundTarget& out);
// The value named by the attribute inside the component of the class ID.
bool BindCurve(int32_t classID, Component& component, const char* attribute, uintptr_t& target, uint32_t& type);

// Class ID to the serialized field description of that class, built from the first component
// bound of the class and kept until shutdown; script components are never cached.
std::map<int32_t, TypeTree>& GetBindingPropertyTables();
