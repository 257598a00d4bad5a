// The transform: a game object's position, rotation and scale relative to its father, its
// place in the tree of transforms, change notification, path lookup, the conversions between
// local and world space and the cached local-to-world matrix.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/LazyPPtr.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

class MessageIdentifier;
struct MessageData;

class Transform : public Component
{
    VORIX_OBJECT_CLASS(Transform, Component)

public:
    // Transform-type flags of the local scale and of world matrices.
    enum TransformType : uint32_t
    {
        ScaleNone = 1,
        ScaleUniform = 2,
        ScaleNonUniform = 4,
        // With ScaleNonUniform: some component is 0 or negative.
        ScaleMirrored = 8,
    };
    // The change mask sent with "OnTransformChanged".
    enum ChangeMask : int32_t
    {
        PositionChanged = 1,
        RotationChanged = 2,
        ScaleChanged = 8,
        // What a scale change, a change of all three values, a re-parent or an activation sends.
        AllChanged = PositionChanged | RotationChanged | ScaleChanged,
    };

    using TransformList = std::vector<LazyPPtr<Transform>>;

    Transform(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}
    // Destroys the children's game objects (unless persistent), then leaves the father.
    ~Transform() override;

    // Transforms come from a pool of their own, in creation order and cache-line aligned,
    // so the walks over a hierarchy stream through memory.
    static BaseAllocator& GetObjectPool();

    void Reset() override;
    void PostLoadAwake(AwakeFromLoadMode mode) override;
    // ScaleChanged's bit 8 when some component of the game object wants transform changes.
    uint32_t GetSupportedMessages() override;

    // Tree.
    Transform* GetParent() const { return m_Father.Resolve(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[static_cast<size_t>(index)]; }
    const TransformList& GetChildren() const { return m_Children; }
    // False when the new father is this transform or one of its descendants.
    bool SetParent(Transform* newFather, bool keepWorldPose = true);
    // After a load, before the awake: keeps of the father and the children the file states
    // only what agrees on both ends, so that a child's father is the transform listing it,
    // each transform has one father and none is its own ancestor; the rest is dropped with a
    // line. The father and children compared are those the reach allows.
    void MendLoadedHierarchy(LinkReach reach);
    // Drops the father and the children, and their links back, with a line: a transform whose
    // game object link was refused after a load is in no tree.
    void LeaveTreeWithoutGameObject();
    // Leaves the father's children; the father link itself stays.
    void DetachFromFather();
    // The child's position in the children, or the count when it is absent.
    size_t ChildPosition(const Transform* child) const;
    // The position of the child with the instance ID, or -1; compared by ID, so nothing loads.
    int ChildPositionOfID(int32_t instanceID) const;
    int GetDepth() const;
    Transform& GetRoot();
    // Whether other is this transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;
    // The game object of this transform and of every descendant, in pre-order.
    void SendMessageToHierarchy(const MessageIdentifier& message, MessageData* data);

    // Change notification.
    void NotifyChanged(int32_t mask);
    // The game object hands over its supported-message mask whenever it stores it.
    void SetGameObjectSupportedMessages(uint32_t supportedMessages);
    // Clears the cached world matrix of this transform and every descendant.
    void InvalidateCachedMatrices();

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    uint32_t GetScaleType() const { return m_ScaleType; }
    void UpdateScaleType();

    // World values.
    // Read from the cached world matrix: after a change the chain is multiplied once.
    Vector3f GetPosition();
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    // Degrees.
    Vector3f GetLocalEulerAngles() const;
    Matrix3x3f GetWorldRotationScale3x3() const;
    Matrix3x3f GetWorldScaleSkew3x3() const;
    Vector3f GetWorldScaleLossy() const;

    // Setters; all but SetLocalValues and the silent ones mark the object dirty, and every one of
    // them invalidates the cached matrices of the subtree.
    void SetLocalPosition(const Vector3f& position);
    void SetPosition(const Vector3f& position);
    void SetLocalRotationUnnormalized(const Quaternionf& rotation);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationUnnormalized(const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalValues(const Quaternionf& rotation, const Vector3f& position, const Vector3f& scale);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    // Without message or dirty mark: the physics integration writes poses back this way.
    void SetPositionSilently(const Vector3f& position);
    void SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation);
    void RotateAround(const Vector3f& worldAxis, float radians);
    void RotateAroundLocal(const Vector3f& axis, float radians);
    void RotateAroundLocalUnitAxis(const Vector3f& unitAxis, float radians);
    void SetWorldRotationScale3x3(const Matrix3x3f& rotationScale);

    // Matrices; the functions that return a uint32_t answer the transform-type flags.
    const Matrix4x4f& GetLocalToWorldMatrix();
    uint32_t GetLocalToWorldMatrixType();
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    uint32_t GetWorldMatrixAndUniformScale(Matrix4x4f& matrix, float& uniformScale) const;
    uint32_t GetWorldPoseMatrixAndType(Matrix4x4f& matrix) const;
    uint32_t GetWorldScaleMatrix(Matrix4x4f& matrix);
    uint32_t GetWorldNonUniformScaleMatrix(Matrix4x4f& matrix);
    // Keeps ScaleMirrored only when an odd number of the lossy scale's components is negative.
    uint32_t ResolveMirroredFlag(uint32_t flags) const;

    // Path lookup: "a/b/c" below start, ".." for the father, a leading '/' from the roots.
    static Transform* FindByPath(Transform& start, const char* path);
    static Transform* FindInRoot(const char* path, GameObject& gameObject, bool rootOnly);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // What the game object's mask says about "OnTransformChanged": unknown (ask the game
    // object), handled by none of its components, handled by some, or handled only by
    // components that read the changes later (kTransformChangesReadLater).
    enum ChangeListeners : uint8_t
    {
        kChangeListenersUnknown,
        kNoChangeListeners,
        kHasChangeListeners,
        kChangesReadLater,
    };

    // The change message to this transform's game object, as the mask asks.
    void SendChangedMessage(int32_t mask);
    // Parts of MendLoadedHierarchy.
    void RefuseChildrenByClass();
    void RefuseUnlistingFather(LinkReach reach);
    void RefuseForeignChildren(LinkReach reach);
    void RefuseAncestorLoop();
    // Drops the child entry at the index, and the child's link back when it names this one.
    void DropChild(size_t index);
    // Drops the link to the father, and the father's entry for this one.
    void DropFather();
    // The same, with a line saying why.
    void RefuseChild(size_t index, const char* problem);
    void RefuseFather(const char* problem);
    // Translation and rotation, plus the scale unless it is ScaleNone.
    void GetLocalMatrix(Matrix4x4f& matrix) const;
    // The scale the local matrix applies: null for ScaleNone.
    const Vector3f* LocalScaleOrNull() const;
    // The OR of the scale types up the chain.
    uint32_t GetChainScaleTypes() const;
    uint32_t FinishWorldType(uint32_t chainTypes) const;
    void SetCachedMatrixValid();
    Vector3f GetLocalPositionInFather(const Vector3f& worldPosition) const;
    Quaternionf GetLocalRotationInFather(const Quaternionf& worldRotation) const;

    // The layout follows the two walks that touch every transform of a hierarchy. The change
    // walk reads the validity flag, the copy of the game object's mask, whether there are
    // children and, for a father, the children (and the game object link when a message is
    // due); the world-matrix read reads the flags, the father and the local pose, and writes
    // the matrix. The object header and the game object link fill most of the first cache line
    // of a slot of the transforms' pool, and the children's start and end its rest, so only a
    // father's first line is read, by the change walk. The father link, the flags and the local
    // pose share the second line and the matrix fills the third, 192 bytes in all: a world
    // read costs this transform's second and third lines and its father's.
    TransformList m_Children;
    LazyPPtr<Transform> m_Father;
    uint8_t m_WorldMatrixValid = 0;
    uint8_t m_ScaleType = ScaleNone;
    // The unresolved OR of the chain's scale types, from which the children's flags are built.
    uint8_t m_CachedChainTypes = ScaleNone;
    uint8_t m_CachedWorldType = ScaleNone;
    // A ChangeListeners value; known only while it follows the game object's mask.
    uint8_t m_ChangeListeners = kChangeListenersUnknown;
    // Whether m_Children is not empty, set wherever the children change.
    uint8_t m_HasChildren = 0;
    // With kChangesReadLater: the change bits sent since the world matrix was last computed.
    uint8_t m_UnreadChangeMask = 0;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale = Vector3f::one;
    Matrix4x4f m_CachedWorldMatrix;
};

// The transform of the active game object at the path ("/" first: roots only); null when none.
Transform* FindGameObjectByPath(const char* path);

// The field list, written once for every transfer backend.
template <class TransferFunction> inline void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The game object link may now name another game object, whose mask is not known here.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        m_ChangeListeners = kChangeListenersUnknown;
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 2048);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 2048);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 2048);
    transfer.Transfer(m_Children, "m_Children", 65633);
    m_HasChildren = !m_Children.empty();
    transfer.Transfer(m_Father, "m_Father", 65665);
    UpdateScaleType();
}
