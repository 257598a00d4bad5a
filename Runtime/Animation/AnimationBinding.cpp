// Curve keys, their hash, and the lookup of a key's transform, component and value (transform
// values, material properties of renderers, float and bool fields found through the component
// class's serialized field description); and the animation component's bindings built from them.
#include "Runtime/Animation/AnimationBinding.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurveRecords.h"
#include "Runtime/Animation/AnimationRendererHooks.h"
#include "Runtime/Animation/AnimationScriptHooks.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"

// Turns the curves of an animation component's clips into direct write targets. RebuildBindings
// gathers distinct keys from the clips, BindClipCurves resolves each key to an address or a
// material slot, and FillStateCurveTables then gives each state a table of its own curves, indexed
// like m_BoundCurves. The index stored in the key map ties these steps together, so they must run
// in that order. Keys borrow their strings from the clips, and bound addresses last only as long
// as their owners, so the destruction message of one owner drops all the bindings and flags a
// rebuild.
const char* const kLocalRotationAttribute = "m_LocalRotation";
const char* const kLocalPositionAttribute = "m_LocalPosition";
const char* const kLocalScaleAttribute = "m_LocalScale";

namespace
{
// The transfer flag that makes a UInt8 field a toggle.
constexpr uint32_t kToggleFieldFlag = 256;
// Property IDs must fit the twenty bits of the type word.
constexpr int kMaxPropertyID = 0xFFFFF;

// Compares the attribute with the three known names and hands back the address of the matching
// value as an integer. For another name it returns false with target and type untouched, which
// lets BindCurve go on to the field lookup.
bool BindTransformValue(Transform& transform, const char* attribute, uintptr_t& target, uint32_t& type)
{
    // The transform's values are written in place; the blend refreshes what depends on them.
    const void* address = nullptr;
    if (std::strcmp(attribute, kLocalPositionAttribute) == 0)
    {
        address = &transform.GetLocalPosition();
        type = kBindPosition;
    }
    else if (std::strcmp(attribute, kLocalScaleAttribute) == 0)
    {
        address = &transform.GetLocalScale();
        type = kBindScale;
    }
    else if (std::strcmp(attribute, kLocalRotationAttribute) == 0)
    {
        address = &transform.GetLocalRotation();
        type = kBindRotation;
    }
    else
    {
        return false;
    }
    target = reinterpret_cast<uintptr_t>(address);
    return true;
}

// "[index].property.suffix" or "property.suffix" to the material kind, index, property name and
// component; false for a malformed attribute.
bool ParseMaterialAttribute(std::string_view attribute, int& materialIndex, std::string& propertyName, uint32_t& kind,
                            int& component)
{
    std::string_view property = attribute;
    materialIndex = 0;
    // The index is optional and defaults to 0. "[1]._Color.g" gives index 1 and leaves "_Color.g"
    // as the property; a bracket with no dot after it is malformed.
    if (!attribute.empty() && attribute.front() == '[')
    {
        const size_t dot = attribute.find('.');
        if (dot == std::string_view::npos)
            return false;
        for (size_t i = 1; i < attribute.size() && attribute[i] >= '0' && attribute[i] <= '9'; ++i)
            materialIndex = materialIndex * 10 + (attribute[i] - '0');
        property = attribute.substr(dot + 1);
    }
    component = 0;
    const size_t dot = property.find('.');
    // Without a suffix the whole property is one float, so "_Shininess" binds as
    // kBindMaterialFloat with component 0.
    if (dot == std::string_view::npos)
    {
        kind = kBindMaterialFloat;
        propertyName = property;
        return true;
    }
    propertyName = property.substr(0, dot);
    const std::string_view suffix = property.substr(dot + 1);
    // The last character tells x from y in scale and offset suffixes. The property is the tail of
    // the attribute, so this is also the last character of any non-empty suffix; an empty suffix
    // fails in the switch.
    const char last = attribute.back();
    kind = kBindMaterialColorComponent;
    // Only the first letter of the suffix picks the case, with colour and vector letters sharing
    // components: "y" and "g" both give 1.
    switch (suffix.empty() ? '\0' : suffix.front())
    {
    case 'x':
        component = 0;
        return true;
    case 'y':
    case 'g':
        component = 1;
        return true;
    case 'z':
    case 'b':
        component = 2;
        return true;
    case 'w':
    case 'a':
        component = 3;
        return true;
    case 'r':
        // A lone "r" is the red component, while a longer suffix starting with r selects the
        // texture rotation. Component stays 0 in both cases.
        if (suffix != "r")
            kind = kBindMaterialTextureRotation;
        return true;
    case 'o':
        kind = kBindMaterialScaleOffsetComponent;
        // Scale takes components 0 and 1 and offset takes 2 and 3, so "_MainTex.offset.y" yields 3
        // and "_MainTex.scale.x" yields 0.
        component = last == 'x' ? 2 : 3;
        return true;
    case 's':
        kind = kBindMaterialScaleOffsetComponent;
        component = last == 'x' ? 0 : 1;
        return true;
    default:
        return false;
    }
}

bool BindMaterialProperty(const char* attribute, uintptr_t& target, uint32_t& type)
{
    AnimationRendererHooks* hooks = IfInstalled(GetAnimationRendererHooks());
    int materialIndex = 0;
    std::string propertyName;
    uint32_t kind = kBindNone;
    int component = 0;
    if (hooks == nullptr || !ParseMaterialAttribute(attribute, materialIndex, propertyName, kind, component))
        return false;
    const int propertyID = hooks->getPropertyID(propertyName);
    // An ID above the limit would spill into the other parts of the packed type word, so the curve
    // is left unbound instead.
    if (propertyID < 0 || propertyID > kMaxPropertyID)
        return false;
    type = MakeMaterialCurveType(kind, propertyID, component);
    // For materials the target is the material's index on its renderer, not an address.
    // BindClipCurves later swaps it for a slot in m_MaterialTargets.
    target = static_cast<uintptr_t>(materialIndex);
    return true;
}

// Maps the serialized type name to a bind kind. Fields of other types, including a UInt8 without
// the toggle flag, give kBindNone, which the callers treat as not bindable.
uint32_t FieldKind(const TypeTree& field)
{
    if (field.m_Type == "float")
        return kBindFloat;
    if (field.m_Type == "bool")
        return kBindBool;
    if (field.m_Type == "UInt8" && (field.m_MetaFlag & kToggleFieldFlag) != 0)
        return kBindBool;
    return kBindNone;
}

// A field of a script component: native fields by their offset, script fields in place inside
// the managed instance.
bool BindScriptField(Component& component, const char* attribute, uintptr_t& target, uint32_t& type)
{
    AnimationScriptHooks* hooks = IfInstalled(GetAnimationScriptHooks());
    const void* begin = nullptr;
    size_t size = 0;
    if (hooks == nullptr || !hooks->getScriptInstanceMemory(component, begin, size))
        return false;
    // The table is built afresh for each bind: it can hold direct pointers into this one instance,
    // and all scripts share a single class ID, so a table cached by class ID would not fit.
    TypeTree table;
    GenerateTypeTreeOfObject(component, table);
    const TypeTree* field = TypeTree::FindByPath(table, attribute);
    if (field == nullptr || (type = FieldKind(*field)) == kBindNone)
        return false;
    // A non-negative offset is relative to the native component; otherwise the field is located by
    // its direct pointer.
    if (field->m_ByteOffset >= 0)
    {
        target = reinterpret_cast<uintptr_t>(&component) + static_cast<uintptr_t>(field->m_ByteOffset);
        return true;
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(field->m_DirectPtr);
    const uintptr_t first = reinterpret_cast<uintptr_t>(begin);
    // Accepts only addresses in the half-open range from first to first + size. A value stored
    // outside the instance's own memory does not bind.
    if (address < first || address >= first + size)
        return false;
    target = address;
    return true;
}

bool BindComponentField(int32_t classID, Component& component, const char* attribute, uintptr_t& target, uint32_t& type)
{
    if (classID == ClassID::MonoBehaviour)
        return BindScriptField(component, attribute, target, type);
    std::map<int32_t, TypeTree>& tables = GetBindingPropertyTables();
    // The first component seen of a class supplies the table for all later ones. That works
    // because only byte offsets are used from it, and each is added to the address of the
    // component being bound.
    auto found = tables.find(classID);
    if (found == tables.end())
    {
        TypeTree table;
        GenerateTypeTreeOfObject(component, table);
        found = tables.emplace(classID, std::move(table)).first;
    }
    const TypeTree* field = TypeTree::FindByPath(found->second, attribute);
    // A negative offset means there is no place relative to the component, so such a field does
    // not bind here.
    if (field == nullptr || field->m_ByteOffset < 0 || (type = FieldKind(*field)) == kBindNone)
        return false;
    target = reinterpret_cast<uintptr_t>(&component) + static_cast<uintptr_t>(field->m_ByteOffset);
    return true;
}

// Picks the component that a key animates on the given object. Script keys are matched by their
// script, since the class ID alone cannot tell scripts apart; a key without a script finds
// nothing.
Component* FindKeyComponent(const CurveKey& key, GameObject& gameObject)
{
    if (key.classID == ClassID::MonoBehaviour)
    {
        AnimationScriptHooks* hooks = IfInstalled(GetAnimationScriptHooks());
        return hooks != nullptr && key.script != nullptr ? hooks->findScriptComponent(gameObject, key.script) : nullptr;
    }
    // Material curves animate the materials of the renderer.
    const int32_t classID = key.classID == ClassID::Material ? ClassID::Renderer : key.classID;
    return gameObject.FindComponentByClassID(classID);
}
} // namespace

// Compares the hash first as a cheap rejection, then the text rather than the pointers, so equal
// curves from different clips count as one key. The script is not part of the hash, so keys
// differing only in script collide and are separated here.
bool CurveKey::operator==(const CurveKey& other) const
{
    return hash == other.hash && classID == other.classID && std::strcmp(path, other.path) == 0 &&
           std::strcmp(attribute, other.attribute) == 0 && script == other.script;
}

uint32_t ElfHash(const char* text)
{
    uint32_t h = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        // Characters are sign-extended, so bytes from 0x80 up add a negative value; changing this
        // would change the hashes of non-ASCII paths. For "ab", h goes from 0x61 to 0x610 + 0x62 =
        // 0x672.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
        const uint32_t g = h & 0xF0000000u;
        // Folds the top four bits into bits 4 to 7 and clears them, so the next shift by four
        // loses nothing and the result stays below 0x10000000.
        h = h ^ g ^ (g >> 24);
    }
    return h;
}

uint32_t CurveKeyHash(const char* path, const char* attribute, int32_t classID)
{
    const uint32_t hash = ElfHash(path) ^ ElfHash(attribute) ^ static_cast<uint32_t>(classID);
    // 0 and 1 mark empty and erased slots of hashed key maps.
    return hash <= 1 ? 2 : hash;
}

CurveKey MakeTransformCurveKey(const std::string& path, const char* attribute, uint32_t& cachedHash)
{
    // Zero means not computed yet, which is unambiguous because CurveKeyHash does not return 0.
    // The cache lives in the clip's record, so code that changes the path must also reset the hash
    // to 0.
    if (cachedHash == 0)
        cachedHash = CurveKeyHash(path.c_str(), attribute, ClassID::Transform);
    CurveKey key;
    // The key points into the caller's string and is valid only while that string is neither
    // changed nor destroyed.
    key.path = path.c_str();
    key.classID = ClassID::Transform;
    key.attribute = attribute;
    key.hash = cachedHash;
    return key;
}

CurveKey MakeFloatCurveKey(FloatCurve& curve)
{
    // Uses the same zero-means-unset cache as the transform keys. It covers path, attribute and
    // class, so a change to any of them requires a reset.
    if (curve.hash == 0)
        curve.hash = CurveKeyHash(curve.path.c_str(), curve.attribute.c_str(), curve.classID);
    CurveKey key;
    key.path = curve.path.c_str();
    key.classID = curve.classID;
    key.attribute = curve.attribute.c_str();
    key.script = PPtrDereference(curve.script.GetInstanceID());
    key.hash = curve.hash;
    return key;
}

// Chooses the lookup by class. The component must match the class ID, because it is cast without a
// check; for material curves it is the renderer. A transform attribute outside the three known
// values falls through to the serialized field lookup.
bool BindCurve(int32_t classID, Component& component, const char* attribute, uintptr_t& target, uint32_t& type)
{
    if (classID == ClassID::Transform)
    {
        Transform& transform = static_cast<Transform&>(component);
        if (BindTransformValue(transform, attribute, target, type))
            return true;
    }
    if (classID == ClassID::Material)
        return BindMaterialProperty(attribute, target, type);
    return BindComponentField(classID, component, attribute, target, type);
}

bool BindCurveTarget(const CurveKey& key, Transform& root, BoundTarget& out)
{
    // An empty path addresses the root itself; other paths are looked up from the root.
    Transform* transform = key.path[0] == '\0' ? &root : Transform::FindByPath(root, key.path);
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return false;
    Component* component = FindKeyComponent(key, *gameObject);
    // A failed bind may already have written out.type, so callers must discard out when the result
    // is false.
    if (component == nullptr || !BindCurve(key.classID, *component, key.attribute, out.target, out.type))
        return false;
    out.owner = component;
    out.transform = transform;
    return true;
}

std::map<int32_t, TypeTree>& GetBindingPropertyTables()
{
    // Created on first use and shared by all animation components, so each class is described
    // once.
    static std::map<int32_t, TypeTree> tables;
    return tables;
}

// The animation component's bindings ----------------------------------------------------------

namespace
{
// Room for the keys of a typical component before the map grows.
constexpr size_t kInitialKeyCapacity = 1024;

// Gives the change bit to merge into m_TransformChangeMask. Other kinds give 0, which leaves the
// mask as it is.
int32_t TransformChangeBit(uint32_t kind)
{
    switch (kind)
    {
    case kBindRotation:
        return Transform::RotationChanged;
    case kBindPosition:
        return Transform::PositionChanged;
    case kBindScale:
        return Transform::ScaleChanged;
    default:
        return 0;
    }
}

bool IsTransformKind(uint32_t kind)
{
    return kind == kBindRotation || kind == kBindPosition || kind == kBindScale;
}

void InsertKey(CurveKeyMap& keys, const CurveKey& key)
{
    // The current size is the next free index, and try_emplace keeps the existing entry for a
    // repeated key. Keys A, B, A, C thus get 0, 1 and 2 with no gaps, which lets BindClipCurves
    // use the indices directly as array positions.
    const int next = static_cast<int>(keys.size());
    keys.try_emplace(key, next);
}

// Calls visit (key, curve) for every curve of the clip: rotation, position, scale, property.
template <class Visit> void ForEachClipCurve(AnimationClip& clip, Visit&& visit)
{
    // The clip is taken as non-const because building a key may store its hash in the record. The
    // visitor gets a pointer to the curve inside the clip, not a copy.
    for (QuaternionCurve& record : clip.GetRotationCurves())
        visit(MakeTransformCurveKey(record.path, kLocalRotationAttribute, record.hash), &record.curve,
              record.curve.GetKeyCount());
    for (Vector3Curve& record : clip.GetPositionCurves())
        visit(MakeTransformCurveKey(record.path, kLocalPositionAttribute, record.hash), &record.curve,
              record.curve.GetKeyCount());
    for (Vector3Curve& record : clip.GetScaleCurves())
        visit(MakeTransformCurveKey(record.path, kLocalScaleAttribute, record.hash), &record.curve,
              record.curve.GetKeyCount());
    for (FloatCurve& record : clip.GetFloatCurves())
        visit(MakeFloatCurveKey(record), &record.curve, record.curve.GetKeyCount());
}
} // namespace

// Starts from nothing and rebuilds everything derived from the clips. Without a game object or
// transform the key map stays empty, and the component ends up with no bindings but still counts
// as rebuilt.
void Animation::RebuildBindings()
{
    CurveKeyMap keys;
    keys.reserve(kInitialKeyCapacity);
    // Old subscriptions go first, or owners that are no longer bound could still clear the new
    // bindings. The test must come before the clear below.
    if (!m_BoundCurves.empty())
        UnsubscribeFromBoundOwners();
    m_BoundCurves.clear();
    m_MaterialTargets.clear();
    m_AnimatedTransforms.clear();
    m_TransformChangeMask = 0;

    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (root != nullptr)
    {
        for (std::unique_ptr<AnimationState>& state : m_States)
        {
            if (AnimationClip* clip = state->GetClip())
                ForEachClipCurve(*clip, [&keys](const CurveKey& key, void*, int) { InsertKey(keys, key); });
        }
        BindClipCurves(keys, *root);
        SubscribeToBoundOwners();
    }
    // Runs without a root too, so that the size of each state's table matches m_BoundCurves, even
    // when that is 0.
    FillStateCurveTables(keys);
    // Empties the list of active states gathered under the old bindings.
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~kRebindCurves;
}

void Animation::BindClipCurves(CurveKeyMap& keys, Transform& root)
{
    // One blank entry per key, at the key's index. Entries of keys that fail to bind stay blank
    // and are recognised below by their type of 0.
    m_BoundCurves.assign(keys.size(), BoundCurve{});
    m_AnimatedTransforms.clear();
    m_TransformChangeMask = 0;
    std::unordered_set<Transform*> marked;
    bool erased = false;
    for (auto it = keys.begin(); it != keys.end();)
    {
        BoundTarget bound;
        if (!BindCurveTarget(it->first, root, bound))
        {
            // Erasing returns the next iterator, so the loop must not advance again. Dropping the
            // key also makes FillStateCurveTables skip its curves.
            it = keys.erase(it);
            erased = true;
            continue;
        }
        const uint32_t kind = BoundCurveKindOf(bound.type);
        if (it->first.classID == ClassID::Transform)
        {
            // The set removes duplicates: position, rotation and scale curves of one transform
            // mark it once.
            marked.insert(bound.transform);
            m_TransformChangeMask |= TransformChangeBit(kind);
        }
        BoundCurve& curve = m_BoundCurves[static_cast<size_t>(it->second)];
        curve.target = bound.target;
        curve.type = bound.type;
        curve.owner = bound.owner;
        // Relies on the material kinds being numbered from kBindMaterialFloat upwards, with all
        // other kinds below it.
        if (kind >= kBindMaterialFloat)
        {
            const MaterialTarget material{static_cast<int>(bound.target), static_cast<Component*>(bound.owner)};
            auto found = std::find(m_MaterialTargets.begin(), m_MaterialTargets.end(), material);
            if (found == m_MaterialTargets.end())
                found = m_MaterialTargets.insert(m_MaterialTargets.end(), material);
            // Curves on the same material of the same renderer share one entry. If material 1 of a
            // renderer is already at slot 0, a second curve on it gets target 0 rather than 1.
            curve.target = static_cast<uintptr_t>(found - m_MaterialTargets.begin());
        }
        ++it;
    }

    if (erased)
    {
        // Close the gaps of the keys that did not bind and renumber the keys that did.
        std::vector<int> newIndex(m_BoundCurves.size(), -1);
        size_t kept = 0;
        for (size_t i = 0; i < m_BoundCurves.size(); ++i)
        {
            if (m_BoundCurves[i].type == 0)
                continue;
            newIndex[i] = static_cast<int>(kept);
            // Copying in place works because kept does not exceed i. With four keys of which index
            // 1 failed, newIndex becomes 0, -1, 1, 2 and three entries remain.
            m_BoundCurves[kept++] = m_BoundCurves[i];
        }
        m_BoundCurves.resize(kept);
        // Failed keys have already left the map, so the -1 entries are not looked up here.
        for (auto& [key, index] : keys)
            index = newIndex[static_cast<size_t>(index)];
    }
    CollectAnimatedTransforms(root, marked);
}

void Animation::CollectAnimatedTransforms(Transform& transform, const std::unordered_set<Transform*>& marked)
{
    // A marked transform's change notification reaches its descendants.
    if (marked.count(&transform) != 0)
    {
        m_AnimatedTransforms.push_back(&transform);
        return;
    }
    // Descends only through unmarked transforms, so the list holds the topmost marked one of each
    // branch. If a parent and its child are both animated, only the parent is listed.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectAnimatedTransforms(transform.GetChild(i), marked);
}

void Animation::FillStateCurveTables(const CurveKeyMap& keys)
{
    for (std::unique_ptr<AnimationState>& owned : m_States)
    {
        AnimationState& state = *owned;
        // Tables are sized to the final, compacted count, so this must follow BindClipCurves.
        state.AllocateBoundCurveTable(static_cast<int>(m_BoundCurves.size()));
        AnimationClip* clip = state.GetClip();
        if (clip == nullptr)
            continue;
        void** table = state.GetBoundCurveTable();
        // Curves of fewer than two keys are bound but never sampled.
        ForEachClipCurve(*clip, [&](const CurveKey& key, void* curve, int keyCount) {
            if (keyCount < 2)
                return;
            const auto found = keys.find(key);
            // The key was dropped because its target did not bind.
            if (found == keys.end())
                return;
            const BoundCurve& bound = m_BoundCurves[static_cast<size_t>(found->second)];
            // The mixing filter applies per state: the curve stays bound for the others. The kind
            // is tested first because only then is the owner known to be a Transform.
            if (IsTransformKind(BoundCurveKindOf(bound.type)) &&
                !state.IsMixingTransform(*static_cast<Transform*>(bound.owner)))
                return;
            // Stores a borrowed pointer into the clip. If a clip holds two sampled curves with the
            // same key, the one visited later wins.
            table[found->second] = curve;
        });
    }
}

void Animation::SubscribeToBoundOwners()
{
    // With no notification manager present there is nothing to subscribe to, and the bindings are
    // used without destruction messages.
    if (LookupManagerFromContext(ManagerContext::kNotificationManager) == nullptr)
        return;
    std::unordered_set<Object*> subscribed;
    for (const BoundCurve& curve : m_BoundCurves)
    {
        // Several curves often share an owner, such as the position and rotation of one transform;
        // insert reports true only the first time, so each owner gets one subscription.
        if (curve.owner != nullptr && subscribed.insert(curve.owner).second)
            GetNotificationManager().Subscribe(GetEngineMessages().destroyedComponent, &OnBoundTargetDestroyed, this,
                                               curve.owner);
    }
}

void Animation::UnsubscribeFromBoundOwners()
{
    // Passes no owner: the call goes by the message and this component alone.
    if (LookupManagerFromContext(ManagerContext::kNotificationManager) != nullptr)
        GetNotificationManager().Unsubscribe(GetEngineMessages().destroyedComponent, this);
}

void Animation::OnBoundTargetDestroyed(Object* /*sender*/, void* userData)
{
    // Losing one owner drops all the bindings, not only those of that owner, because the curve
    // indices are shared by all the states' tables.
    static_cast<Animation*>(userData)->ClearBindings();
}

void Animation::ClearBindings()
{
    // With nothing bound there are no subscriptions to drop, and the dirty flags stay as they are.
    if (m_BoundCurves.empty())
        return;
    UnsubscribeFromBoundOwners();
    m_BoundCurves.clear();
    m_MaterialTargets.clear();
    // The transforms may be going away with the owner that ended the bindings.
    m_AnimatedTransforms.clear();
    // Marks the bindings as needing a rebuild; RebuildBindings clears the flag again.
    m_DirtyFlags |= kRebindCurves;
}
