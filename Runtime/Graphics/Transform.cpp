// Transforms: the tree, re-parenting, change notification, path lookup, world-space values,
// setters, matrices and the cached local-to-world matrix.
#include "Runtime/Graphics/Transform.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/LoadedObjectLinks.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/MatrixColumns.h"
#include "Runtime/Math/QuaternionColumns.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ObjectPoolAllocator.h"
#include "Runtime/Utilities/StringUtility.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

namespace
{
// Components closer together than this count as equal, and a uniform scale this close to 1 counts
// as no scale.
constexpr float kScaleTolerance = 1e-4f;
// Compared with squared lengths, so axes shorter than about 0.00316 are refused.
constexpr float kMinimumAxisSqrLength = 1e-5f;
constexpr int kMaximumPathRecursion = 2000;
// 256 slots of 192 bytes: 48 KB a chunk.
constexpr size_t kTransformsPerPoolChunk = 256;

float DegreesToRadians(float x)
{
    return x / 360.0f * 2.0f * kPI;
}

float RadiansToDegrees(float x)
{
    return x * 0.5f / kPI * 360.0f;
}

// A collapsed axis has no inverse; answering 0 keeps infinities and huge factors out of the
// inverse transforms. 0.5 gives 2, 0.000001 gives 0, and NaN also gives 0.
float ReciprocalOrZero(float x)
{
    return std::fabs(x) > 1e-5f ? 1.0f / x : 0.0f;
}

Vector3f ReciprocalScaleOrZero(const Vector3f& scale)
{
    return Vector3f(ReciprocalOrZero(scale.x), ReciprocalOrZero(scale.y), ReciprocalOrZero(scale.z));
}

Matrix3x3f RotationMatrix(const Quaternionf& rotation)
{
    Matrix3x3f matrix;
    QuaternionToMatrix(rotation, matrix);
    return matrix;
}

// Sorts a scale into the flags that decide later whether it can be left out: (1, 1, 1) is
// ScaleNone, (2, 2, 2) ScaleUniform and (1, 2, 1) ScaleNonUniform. A uniform scale of 0 or less,
// such as (-1, -1, -1), counts as ScaleNonUniform with ScaleMirrored, so ScaleMirrored never
// appears without ScaleNonUniform.
uint32_t ClassifyScale(const Vector3f& s)
{
    // NaN fails every tolerance test and does not count as 0 or negative.
    if (std::fabs(s.x - s.y) < kScaleTolerance && std::fabs(s.y - s.z) < kScaleTolerance)
    {
        if (std::fabs(s.x - 1.0f) < kScaleTolerance)
            return Transform::ScaleNone;
        if (s.x > 0.0f)
            return Transform::ScaleUniform;
        return Transform::ScaleNonUniform | Transform::ScaleMirrored;
    }
    uint32_t type = Transform::ScaleNonUniform;
    if (s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f)
        type |= Transform::ScaleMirrored;
    return type;
}

// The local matrix of a pose, as SetTRMatrix builds it or, with a scale, SetTRSMatrix: the
// rotation's columns times the scale (their fourth lanes stay +0), then the position and 1.
// Inlined, as are the column products, so that the matrices stay in registers.
[[gnu::always_inline]] inline MatrixColumns LocalPoseColumns(const Quaternionf& rotation, const Vector3f& position,
                                                             const Vector3f* scale)
{
    const QuaternionColumns rotationColumns = QuaternionToColumns(rotation);
    MatrixColumns local{{rotationColumns.column[0], rotationColumns.column[1], rotationColumns.column[2],
                         _mm_setr_ps(position.x, position.y, position.z, 1.0f)}};
    // Null stands for ScaleNone and saves the three products.
    if (scale != nullptr)
    {
        local.column[0] = _mm_mul_ps(local.column[0], _mm_setr_ps(scale->x, scale->x, scale->x, 1.0f));
        local.column[1] = _mm_mul_ps(local.column[1], _mm_setr_ps(scale->y, scale->y, scale->y, 1.0f));
        local.column[2] = _mm_mul_ps(local.column[2], _mm_setr_ps(scale->z, scale->z, scale->z, 1.0f));
    }
    return local;
}

// Depth of the path lookups in progress; deeper lookups fail instead of exhausting the stack.
class PathRecursionGuard
{
public:
    PathRecursionGuard() { ++Depth(); }
    ~PathRecursionGuard() { --Depth(); }
    // Not copyable, because a copy's destructor would lower the depth without its constructor
    // having raised it.
    PathRecursionGuard(const PathRecursionGuard&) = delete;
    PathRecursionGuard& operator=(const PathRecursionGuard&) = delete;
    // The asking guard has already counted itself, so 2000 nested lookups pass and the next one
    // fails.
    bool TooDeep() const { return Depth() > kMaximumPathRecursion; }

private:
    static int& Depth()
    {
        static int depth = 0;
        return depth;
    }
};
} // namespace

BaseAllocator& Transform::GetObjectPool()
{
    static ObjectPoolAllocator pool(sizeof(Transform), kTransformsPerPoolChunk);
    return pool;
}

// A persistent transform goes without touching its relatives. Any other one destroys the game
// objects of its children first and then leaves its father's list.
Transform::~Transform()
{
    if (!IsPersistent())
    {
        // Each destroyed child leaves this array through its own destructor.
        while (!m_Children.empty())
        {
            const size_t count = m_Children.size();
            // Taken from the back, where the child's own DetachFromFather finds itself at once and
            // no entries have to move.
            Transform* child = m_Children.back();
            GameObject* gameObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            if (gameObject != nullptr)
                DestroyObjectUnlocked(gameObject);
            // A child without a game object, or one that stayed because it is persistent,
            // must still leave, or this loop would not end.
            if (m_Children.size() == count)
            {
                // This child lives on, so its link to the father being destroyed must be cleared.
                if (gameObject == nullptr && child != nullptr)
                    child->m_Father = nullptr;
                m_Children.pop_back();
                m_HasChildren = !m_Children.empty();
            }
        }
        DetachFromFather();
    }
}

// Writes the pose fields directly, without marking the object dirty or telling listeners, so the
// scale type and the cached matrices have to be brought into step by hand.
void Transform::Reset()
{
    Component::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    UpdateScaleType();
    InvalidateCachedMatrices();
}

void Transform::PostLoadAwake(AwakeFromLoadMode mode)
{
    Component::PostLoadAwake(mode);
    // Done in every mode: the pose may have been replaced since the matrices were cached, and
    // descendants hold products of it.
    InvalidateCachedMatrices();
    // Creation, copies and activation announce the pose; loads (modes 1 and 3) do not.
    if ((mode & kAwakeLoadedFromDisk) == 0)
    {
        NotifyChanged(AllChanged);
        UpdateScaleType();
    }
}

// Asks every component that receives the change message. The read-later flag is given only if all
// of them read later; a single one that wants changes at once removes it.
uint32_t Transform::GetSupportedMessages()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return 0;
    const MessageIdentifier& message = GetEngineMessages().transformChanged;
    bool heard = false;
    bool readLater = true;
    size_t index = 0;
    while (Component* component = gameObject->NextMessageReceiver(message, index))
    {
        heard = true;
        readLater = readLater && component->ReadsTransformChangesLater();
    }
    if (!heard)
        return 0;
    return readLater ? kSupportsTransformChanged | kTransformChangesReadLater : kSupportsTransformChanged;
}

// Moves this transform under newFather, or makes it a root for null. A refused call returns false
// before anything has changed.
bool Transform::SetParent(Transform* newFather, bool keepWorldPose)
{
    // The walk starts at newFather itself, so a transform can become neither its own father nor
    // the child of one of its descendants.
    for (const Transform* ancestor = newFather; ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        if (ancestor == this)
            return false;
    }
    if (IsPrefab() || (newFather != nullptr && newFather->IsPrefab()))
    {
        ErrorString("Setting the parent of a transform which resides in a prefab is disabled to prevent data "
                    "corruption.",
                    GetInstanceID());
        return false;
    }

    // Read before the links change, since afterwards the same getters would go through the new
    // father.
    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationScale = GetWorldRotationScale3x3();

    // Must come before m_Father is overwritten, because the old father is found through it.
    DetachFromFather();
    if (newFather != nullptr)
    {
        // The new child goes last. The list, m_HasChildren and m_Father have to change together:
        // NotifyChanged does not look at the children while the flag is 0.
        newFather->m_Children.emplace_back(this);
        newFather->m_HasChildren = 1;
        newFather->SetDirty();
    }
    m_Father = newFather;

    if (keepWorldPose)
    {
        // The scale comes last because it is solved against the rotation just set. Under a father
        // scaled by 2, a child with world scale 1 ends with local scale 0.5. The setters send
        // their own notifications, so only the other branch needs one.
        SetRotation(worldRotation);
        SetPosition(worldPosition);
        SetWorldRotationScale3x3(worldRotationScale);
    }
    else
        NotifyChanged(AllChanged);
    SetDirty();
    InvalidateCachedMatrices();
    return true;
}

// Makes father and child links agree after loading. The class check runs first because later steps
// cast the linked objects to Transform, and the loop check comes last, on the father link that is
// left.
void Transform::MendLoadedHierarchy(LinkReach reach)
{
    if (GetGameObjectInstanceID() == 0)
        return LeaveTreeWithoutGameObject();
    RefuseChildrenByClass();
    RefuseUnlistingFather(reach);
    RefuseForeignChildren(reach);
    RefuseAncestorLoop();
}

void Transform::RefuseChild(size_t index, const char* problem)
{
    // Reported before the drop, since the message reads the entry that DropChild erases.
    ErrorString(FormatToString("The transform of '%s' refuses its child %d: it %s.",
                               GetLoadedGameObjectName(GetGameObjectInstanceID()), m_Children[index].GetInstanceID(),
                               problem),
                GetInstanceID());
    DropChild(index);
}

void Transform::RefuseFather(const char* problem)
{
    // Reported before the drop, while m_Father still holds the refused id.
    ErrorString(FormatToString("The transform of '%s' refuses its father %d: it %s.",
                               GetLoadedGameObjectName(GetGameObjectInstanceID()), m_Father.GetInstanceID(), problem),
                GetInstanceID());
    DropFather();
}

// Cuts the links at both ends: DropFather also takes this transform off the father's list, and
// DropChild clears the father link of children that name this one.
void Transform::LeaveTreeWithoutGameObject()
{
    if (m_Father.GetInstanceID() == 0 && m_Children.empty())
        return;
    // Every walk of the tree takes each transform's game object for granted.
    ErrorString("A transform that belongs to no game object leaves its father and its children.", GetInstanceID());
    DropFather();
    // From the back, so that erasing moves no entries.
    while (!m_Children.empty())
        DropChild(m_Children.size() - 1);
}

// Erases one entry and, if that child still names this transform as its father, clears the child's
// link too.
void Transform::DropChild(size_t index)
{
    const int32_t instanceID = m_Children[index].GetInstanceID();
    // Looked up before the entry is erased, and only among loaded objects, so that dropping a
    // child does not load it.
    Object* object = m_Children[index].IsResolved() ? m_Children[index].GetResolved()
                                                    : GetLinkedObject(instanceID, LinkReach::kLoadedObjects);
    m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(index));
    m_HasChildren = !m_Children.empty();
    // The link may name an object of another class, so the class is checked before the cast.
    if (object == nullptr || object == this || object->GetClassID() != ClassID::Transform)
        return;
    Transform* child = static_cast<Transform*>(object);
    // A child that names a different father keeps that link.
    if (child->m_Father.GetInstanceID() == GetInstanceID())
        child->m_Father = nullptr;
}

// Clears the father link and removes every entry for this transform from the father's list.
void Transform::DropFather()
{
    const int32_t instanceID = m_Father.GetInstanceID();
    // Fetched while the link still holds; after the next statement the father could no longer be
    // found through it.
    Object* object =
        m_Father.IsResolved() ? m_Father.GetResolved() : GetLinkedObject(instanceID, LinkReach::kLoadedObjects);
    m_Father = nullptr;
    if (object == nullptr || object->GetClassID() != ClassID::Transform)
        return;
    Transform* father = static_cast<Transform*>(object);
    TransformList& siblings = father->m_Children;
    // Goes through the whole list because a loaded one may name the same child more than once.
    // After an erase the index stays, as the next entry has moved into its place.
    for (size_t i = 0; i < siblings.size();)
    {
        if (siblings[i].GetInstanceID() == GetInstanceID())
            siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    father->m_HasChildren = !siblings.empty();
}

void Transform::RefuseChildrenByClass()
{
    // Without loading anything: the loads further on awake transforms that walk this list.
    std::unordered_set<int32_t> listed;
    listed.reserve(m_Children.size());
    // The index advances only past entries that are kept, since a refused one is erased and the
    // next takes its place.
    for (size_t i = 0; i < m_Children.size();)
    {
        const int32_t instanceID = m_Children[i].GetInstanceID();
        const int32_t classID = GetReferencedClassID(instanceID);
        // Class 0 is no reason to refuse an entry here. In a list of ids 7, 9, 7 the third entry
        // is refused, because inserting 7 again fails; entries with id 0 are not compared with
        // each other.
        const char* problem = nullptr;
        if (instanceID == GetInstanceID())
            problem = "is this transform itself";
        else if (classID != 0 && classID != ClassID::Transform)
            problem = "is no transform";
        else if (instanceID != 0 && !listed.insert(instanceID).second)
            problem = "is listed before";
        if (problem != nullptr)
            RefuseChild(i, problem);
        else
            ++i;
    }
}

void Transform::RefuseUnlistingFather(LinkReach reach)
{
    const int32_t instanceID = m_Father.GetInstanceID();
    // No father link means a root, which has nothing to check.
    if (instanceID == 0)
        return;
    const int32_t classID = GetReferencedClassID(instanceID);
    if (instanceID == GetInstanceID())
        return RefuseFather("is this transform itself");
    if (classID != 0 && classID != ClassID::Transform)
        return RefuseFather("is no transform");
    // Loading the father runs its check, which ends the link when it refuses this child.
    Object* father = m_Father.IsResolved() ? m_Father.GetResolved() : GetLinkedObject(instanceID, reach);
    // Reading the id again shows whether the father's own check has already ended or changed the
    // link.
    if (father == nullptr || m_Father.GetInstanceID() != instanceID)
        return;
    // A father link counts only when the father lists this transform as well.
    if (static_cast<Transform*>(father)->ChildPositionOfID(GetInstanceID()) < 0)
        RefuseFather("does not list it as a child");
}

// Keeps only children whose father link points back here. A child that is not found is kept when
// only loaded objects are searched, as it may still be loaded, and refused otherwise.
void Transform::RefuseForeignChildren(LinkReach reach)
{
    for (size_t i = 0; i < m_Children.size();)
    {
        // Remembered because the load below can change this list; comparing it afterwards shows
        // whether position i still holds the same child.
        const int32_t instanceID = m_Children[i].GetInstanceID();
        Object* child = m_Children[i].IsResolved() ? m_Children[i].GetResolved() : GetLinkedObject(instanceID, reach);
        // The child's load may have refused this transform as its father already.
        if (i >= m_Children.size() || m_Children[i].GetInstanceID() != instanceID)
            continue;
        // The tree's walks take every entry for a live transform.
        if (child == nullptr && reach == LinkReach::kLoadedObjects)
            ++i;
        else if (child == nullptr)
            RefuseChild(i, "names no object that can be loaded");
        else if (static_cast<Transform*>(child)->m_Father.GetInstanceID() != GetInstanceID())
            RefuseChild(i, "names another father");
        else
            ++i;
    }
}

void Transform::RefuseAncestorLoop()
{
    // The fathers are followed through loaded transforms only, with Brent's loop search, so a
    // loop above this transform that does not pass through it ends the walk too (its own
    // members break it when they are checked).
    const auto loadedFather = [](const Transform* transform) -> const Transform* {
        const int32_t instanceID = transform->m_Father.GetInstanceID();
        const Object* father = transform->m_Father.IsResolved()
                                   ? transform->m_Father.GetResolved()
                                   : GetLinkedObject(instanceID, LinkReach::kLoadedObjects);
        return father != nullptr && father->GetClassID() == ClassID::Transform ? static_cast<const Transform*>(father)
                                                                               : nullptr;
    };
    // The tortoise jumps to the hare after 1, 2, 4, 8 and so on steps. Once it stands inside a
    // loop no longer than the current stretch, the hare comes round to it, so no visited set is
    // needed.
    const Transform* tortoise = this;
    const Transform* hare = loadedFather(this);
    size_t power = 1;
    size_t length = 1;
    while (hare != nullptr)
    {
        // The walk came back to its start, so this transform is part of the loop, and dropping its
        // own father link opens it.
        if (hare == this)
            return RefuseFather("is a descendant of this transform");
        if (hare == tortoise)
            return;
        if (power == length)
        {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
        hare = loadedFather(hare);
        ++length;
    }
}

// Compares the ids held in the links, not pointers, so entries do not have to be resolved. Returns
// -1 when the id is not listed.
int Transform::ChildPositionOfID(int32_t instanceID) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i].GetInstanceID() == instanceID)
            return static_cast<int>(i);
    }
    return -1;
}

// Takes this transform off its father's list but leaves m_Father as it is: SetParent overwrites it
// next, and in the destructor it is no longer needed.
void Transform::DetachFromFather()
{
    Transform* father = GetParent();
    if (father == nullptr)
        return;
    TransformList& siblings = father->m_Children;
    // The last entry is tried before searching, because the destructor removes children from the
    // back.
    if (!siblings.empty() && siblings.back() == this)
        siblings.pop_back();
    else if (const size_t position = father->ChildPosition(this); position < siblings.size())
        siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(position));
    father->m_HasChildren = !siblings.empty();
    father->SetDirty();
}

// Returns the number of children when the child is not listed, so callers must compare the result
// with the size.
size_t Transform::ChildPosition(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i] == child)
            return i;
    }
    return m_Children.size();
}

// Counts the fathers above, so a root has depth 0 and its children 1.
int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
        ++depth;
    return depth;
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* father = root->GetParent())
        root = father;
    return *root;
}

// The walk starts at this transform, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
    {
        if (t == &other)
            return true;
    }
    return false;
}

// Delivers to this game object first and then depth first to the children; all receivers get the
// same data pointer.
void Transform::SendMessageToHierarchy(const MessageIdentifier& message, MessageData* data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendNativeMessage(message, data);
    // The size is read again at every step, so a handler may remove children during the walk.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendMessageToHierarchy(message, data);
    }
}

// Marks the cached matrix stale, informs the listeners on this game object if needed, then does
// the same for the whole subtree. Setters call it after storing the new values.
void Transform::NotifyChanged(int32_t mask)
{
    // Comes before any message, so a handler that asks for this matrix has it rebuilt from the new
    // pose. Fathers are marked before their children, so the rebuilt product uses current values
    // all the way up.
    m_WorldMatrixValid = 0;
    // Most game objects have no listener; the copy of their mask says so without a visit.
    if (m_ChangeListeners == kChangesReadLater)
    {
        // Listeners that read the changes later still have to read the ones they were told
        // of: a change of no other kind tells them nothing new until the matrix is computed.
        if ((mask & ~static_cast<int32_t>(m_UnreadChangeMask)) != 0)
        {
            // Recorded before sending: a handler that computes the matrix clears this mask, and
            // setting it afterwards would swallow the next change. With only PositionChanged
            // unread, another PositionChanged is not sent, but RotationChanged is.
            m_UnreadChangeMask = static_cast<uint8_t>(m_UnreadChangeMask | mask);
            SendChangedMessage(mask);
        }
    }
    else if (m_ChangeListeners != kNoChangeListeners)
        SendChangedMessage(mask);
    // Most transforms are leaves; the flag beside the others saves reading the children.
    if (m_HasChildren == 0)
        return;
    // The count is taken once; a handler that removes children only shortens the walk.
    const size_t count = m_Children.size();
    // The walk goes depth first, not in memory order: start loading the children's flags,
    // mask copies and children before descending into the first of them.
    for (size_t i = 0; i < count; ++i)
    {
        // Unresolved links are passed over, so this preparatory loop resolves nothing.
        const Transform* child = m_Children[i].IsResolved() ? m_Children[i].GetResolved() : nullptr;
        if (child != nullptr)
        {
            __builtin_prefetch(&child->m_WorldMatrixValid);
            __builtin_prefetch(&child->m_Children);
        }
    }
    for (size_t i = 0; i < count && i < m_Children.size(); ++i)
    {
        // The next child's lines have had the time of the earlier subtrees to arrive: start
        // loading its children's array while this child's subtree is walked.
        if (i + 1 < m_Children.size() && m_Children[i + 1].IsResolved())
        {
            const Transform* next = m_Children[i + 1].GetResolved();
            if (next != nullptr && next->m_HasChildren != 0)
                __builtin_prefetch(next->m_Children.data());
        }
        // Turning or scaling a father can also move its children, so PositionChanged is added on
        // the way down: RotationChanged here reaches a child as both flags.
        if (Transform* child = m_Children[i])
            child->NotifyChanged(mask | PositionChanged);
    }
}

// Sends the change to the game object when one of its components listens. NotifyChanged also comes
// here while the listeners are unknown, and the question is settled here.
void Transform::SendChangedMessage(int32_t mask)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    uint32_t supported = gameObject->GetSupportedMessages();
    // An unknown mask has to be worked out before its bits are tested.
    if (supported == GameObject::kSupportedMessagesUnknown)
        supported = gameObject->UpdateSupportedMessages();
    if ((supported & kSupportsTransformChanged) != 0)
    {
        MessageData data = MessageData::FromInt(mask);
        gameObject->SendNativeMessage(GetEngineMessages().transformChanged, &data);
    }
}

// Keeps a short form of the game object's message mask in the transform, so that NotifyChanged can
// decide without touching the game object.
void Transform::SetGameObjectSupportedMessages(uint32_t supportedMessages)
{
    // The listeners may have changed: none of them is assumed to know of a change yet.
    m_UnreadChangeMask = 0;
    // The read-later flag is tested before the plain one because GetSupportedMessages sets both
    // together; in the other order such listeners would be treated as immediate ones.
    if (supportedMessages == GameObject::kSupportedMessagesUnknown)
        m_ChangeListeners = kChangeListenersUnknown;
    else if ((supportedMessages & kTransformChangesReadLater) != 0)
        m_ChangeListeners = kChangesReadLater;
    else if ((supportedMessages & kSupportsTransformChanged) != 0)
        m_ChangeListeners = kHasChangeListeners;
    else
        m_ChangeListeners = kNoChangeListeners;
}

// The silent counterpart of NotifyChanged. It has to reach every descendant, because each cached
// matrix contains the poses of all its ancestors.
void Transform::InvalidateCachedMatrices()
{
    m_WorldMatrixValid = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->InvalidateCachedMatrices();
    }
}

// Has to follow every write of m_LocalScale: the matrix builders and InverseTransformPoint leave
// the scale out when the type says ScaleNone.
void Transform::UpdateScaleType()
{
    m_ScaleType = static_cast<uint8_t>(ClassifyScale(m_LocalScale));
}

// Takes the translation from the cached matrix and may have to compute it, so the method is not
// const.
Vector3f Transform::GetPosition()
{
    return GetLocalToWorldMatrix().GetPosition();
}

// Multiplies each father's rotation on from the left: root * ... * father * local. Scales play no
// part, so a mirroring does not show in the result.
Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
        rotation = father->m_LocalRotation * rotation;
    return rotation;
}

// Carries position and rotation up the chain in one walk, without using or filling the cache.
void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
    {
        // Scale, then rotate, then move, as in the father's matrix. Local position (1, 0, 0) under
        // an unrotated father at (5, 0, 0) with scale 2 gives (7, 0, 0).
        position = RotateVectorByQuat(father->m_LocalRotation, Scale(position, father->m_LocalScale)) +
                   father->m_LocalPosition;
        rotation = father->m_LocalRotation * rotation;
    }
}

// Applies the rotation only; positions and scales along the chain do not affect a direction.
Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    // The conjugate of a unit quaternion is its inverse.
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

// Applies this transform's own scale, rotation and position first, then each father's in turn.
Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        result = RotateVectorByQuat(t->m_LocalRotation, Scale(result, t->m_LocalScale)) + t->m_LocalPosition;
    return result;
}

// Undoes the chain from the root down: the recursion first brings the point into the father's
// space, then this transform's steps are undone in reverse order, position, rotation, scale. With
// position 5 and scale 2, 7 goes back to 1.
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Transform* father = GetParent();
    Vector3f result = father != nullptr ? father->InverseTransformPoint(point) : point;
    result = RotateVectorByQuat(Conjugate(m_LocalRotation), result - m_LocalPosition);
    // Skipped for ScaleNone. An axis with almost no scale gives 0, as its original coordinate
    // cannot be recovered.
    if (m_ScaleType != ScaleNone)
        result = Scale(result, ReciprocalScaleOrZero(m_LocalScale));
    return result;
}

Vector3f Transform::GetLocalEulerAngles() const
{
    // Normalized first, because SetLocalRotationUnnormalized may have stored a quaternion of
    // another length.
    return QuaternionToEuler(NormalizeSafeQuaternion(m_LocalRotation)) * RadiansToDegrees(1.0f);
}

// Multiplies rotation times scale for every level, root first. A rotated child below a non-uniform
// scale gives a skewed matrix here, which no single rotation and scale can express.
Matrix3x3f Transform::GetWorldRotationScale3x3() const
{
    const Transform* father = GetParent();
    const Matrix3x3f fatherMatrix = father != nullptr ? father->GetWorldRotationScale3x3() : Matrix3x3f::Identity();
    Matrix3x3f scale;
    scale.SetScale(m_LocalScale);
    return fatherMatrix * RotationMatrix(m_LocalRotation) * scale;
}

// Removes the pure world rotation from the left, leaving the scale on the diagonal and any skew
// beside it.
Matrix3x3f Transform::GetWorldScaleSkew3x3() const
{
    return RotationMatrix(Conjugate(GetRotation())) * GetWorldRotationScale3x3();
}

// Keeps only the diagonal, so skew is lost and the result is exact only for chains without it.
Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f skew = GetWorldScaleSkew3x3();
    return Vector3f(skew.Get(0, 0), skew.Get(1, 1), skew.Get(2, 2));
}

// A root has no father space, so its world position is its local one.
Vector3f Transform::GetLocalPositionInFather(const Vector3f& worldPosition) const
{
    const Transform* father = GetParent();
    return father != nullptr ? father->InverseTransformPoint(worldPosition) : worldPosition;
}

Quaternionf Transform::GetLocalRotationInFather(const Quaternionf& worldRotation) const
{
    const Transform* father = GetParent();
    // The father's world rotation is undone from the left, the reverse of how GetRotation adds it.
    return father != nullptr ? Conjugate(father->GetRotation()) * worldRotation : worldRotation;
}

// A write of the value a transform already holds changes nothing and is not announced: scripts
// write poses every frame whether they moved or not, and each announcement reaches every
// listener below, colliders re-posing their shapes in the broadphase among them.
void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    // The field is stored before the notification, as listeners may read the pose while it is
    // being sent.
    m_LocalPosition = position;
    SetDirty();
    NotifyChanged(PositionChanged);
}

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(GetLocalPositionInFather(position));
}

// The other rotation setters without an axis or a silent write end here, so the comparison, the
// dirty mark and the notification sit in one place.
void Transform::SetLocalRotationUnnormalized(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    m_LocalRotation = rotation;
    SetDirty();
    NotifyChanged(RotationChanged);
}

// Normalizes before the comparison, so writing the same non-unit rotation twice is announced once.
void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    SetLocalRotationUnnormalized(NormalizeSafeQuaternion(rotation));
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotationUnnormalized(NormalizeSafeQuaternion(GetLocalRotationInFather(rotation)));
}

void Transform::SetRotationUnnormalized(const Quaternionf& rotation)
{
    SetLocalRotationUnnormalized(GetLocalRotationInFather(rotation));
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * DegreesToRadians(1.0f)));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    // Must come before the notification: a listener that reads the matrix would otherwise get one
    // built for the old kind of scale.
    UpdateScaleType();
    SetDirty();
    NotifyChanged(AllChanged);
}

// Stores all three values with one notification. Unlike the single setters it does not compare
// with the old values, so it always announces, and it does not mark the object dirty.
void Transform::SetLocalValues(const Quaternionf& rotation, const Vector3f& position, const Vector3f& scale)
{
    m_LocalRotation = NormalizeSafeQuaternion(rotation);
    m_LocalPosition = position;
    m_LocalScale = scale;
    UpdateScaleType();
    NotifyChanged(AllChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    // Both values are converted before either is stored, and one notification covers both where
    // two setter calls could walk the subtree twice.
    const Vector3f localPosition = GetLocalPositionInFather(position);
    const Quaternionf localRotation = NormalizeSafeQuaternion(GetLocalRotationInFather(rotation));
    if (localPosition == m_LocalPosition && localRotation == m_LocalRotation)
        return;
    m_LocalPosition = localPosition;
    m_LocalRotation = localRotation;
    SetDirty();
    NotifyChanged(PositionChanged | RotationChanged);
}

void Transform::SetPositionSilently(const Vector3f& position)
{
    m_LocalPosition = GetLocalPositionInFather(position);
    // No message, but the cached matrices must not keep the old pose.
    InvalidateCachedMatrices();
}

// Like SetPositionAndRotation but without the comparison, the dirty mark and the messages; only
// the cached matrices of the subtree are dropped.
void Transform::SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = GetLocalPositionInFather(position);
    m_LocalRotation = NormalizeSafeQuaternion(GetLocalRotationInFather(rotation));
    InvalidateCachedMatrices();
}

// Turns the world axis into this transform's own space and applies the turn there.
void Transform::RotateAround(const Vector3f& worldAxis, float radians)
{
    Vector3f axis = InverseTransformDirection(worldAxis);
    // A nearly zero axis has no usable direction, so nothing changes and nothing is announced.
    if (SqrMagnitude(axis) <= kMinimumAxisSqrLength)
        return;
    axis = NormalizeVector3(axis);
    // Multiplied on the right because the axis is in the transform's own space. Normalizing each
    // time stops rounding errors from building up over many small turns.
    m_LocalRotation = Normalize(m_LocalRotation * AxisAngleToQuaternion(axis, radians));
    SetDirty();
    NotifyChanged(RotationChanged);
}

// Takes an axis of any length in the father's space; one that is almost zero is ignored.
void Transform::RotateAroundLocal(const Vector3f& axis, float radians)
{
    if (SqrMagnitude(axis) > kMinimumAxisSqrLength)
        RotateAroundLocalUnitAxis(NormalizeVector3(axis), radians);
}

// The axis must already have length 1, as it is not checked here. The turn stands on the left of
// the product, so it acts in the father's space.
void Transform::RotateAroundLocalUnitAxis(const Vector3f& unitAxis, float radians)
{
    m_LocalRotation = Normalize(AxisAngleToQuaternion(unitAxis, radians) * m_LocalRotation);
    SetDirty();
    NotifyChanged(RotationChanged);
}

// Solves for the local scale that gives this world matrix; father and local rotation must already
// be final, as in SetParent. Only the diagonal is kept, so skew that a scale cannot express is
// dropped.
void Transform::SetWorldRotationScale3x3(const Matrix3x3f& rotationScale)
{
    // With the own scale at one, the matrix read next is the father's times this rotation. Its
    // inverse times the target leaves the wanted scale: father 2 and target 6 give 3.
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationScale3x3();
    inverse.Invert();
    const Matrix3x3f local = inverse * rotationScale;
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    UpdateScaleType();
    SetDirty();
    NotifyChanged(AllChanged);
}

const Vector3f* Transform::LocalScaleOrNull() const
{
    return m_ScaleType == ScaleNone ? nullptr : &m_LocalScale;
}

void Transform::GetLocalMatrix(Matrix4x4f& matrix) const
{
    if (m_ScaleType == ScaleNone)
        matrix.SetTRMatrix(m_LocalPosition, m_LocalRotation);
    else
        matrix.SetTRSMatrix(m_LocalPosition, m_LocalRotation, m_LocalScale);
}

// Joins the scale flags of this transform and all its ancestors, still without resolving
// contradictions.
uint32_t Transform::GetChainScaleTypes() const
{
    uint32_t types = 0;
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        types |= t->m_ScaleType;
    return types;
}

uint32_t Transform::FinishWorldType(uint32_t chainTypes) const
{
    uint32_t flags = chainTypes;
    // One non-uniform scale makes the whole chain non-uniform, so the two flags are never reported
    // together.
    if ((flags & ScaleNonUniform) != 0)
        flags &= ~static_cast<uint32_t>(ScaleUniform);
    // The sign check needs a 3x3 walk, so it runs only when some scale is zero or negative.
    if ((flags & ScaleMirrored) != 0)
        flags = ResolveMirroredFlag(flags);
    return flags;
}

// Mirrorings can cancel out: signs (-1, 1, 1) mirror, but (-1, -1, 1) is only a half turn.
// ScaleMirrored therefore stays for an odd number of negative axes; a zero axis does not count.
uint32_t Transform::ResolveMirroredFlag(uint32_t flags) const
{
    const Vector3f lossy = GetWorldScaleLossy();
    const int negatives = (lossy.x < 0.0f ? 1 : 0) + (lossy.y < 0.0f ? 1 : 0) + (lossy.z < 0.0f ? 1 : 0);
    if (negatives % 2 == 1)
        return flags | ScaleMirrored;
    return flags & ~static_cast<uint32_t>(ScaleMirrored);
}

// Fills the matrix, its type and the chain flags together, so one valid flag covers all three.
void Transform::SetCachedMatrixValid()
{
    // The father's cached matrix already holds the product of every ancestor, so a change
    // is multiplied down the chain once, however many descendants are read afterwards. It is
    // asked for, and its line loaded, first: its loads, usually from a cache further out, then
    // overlap the building of the local rotation.
    if (Transform* father = GetParent())
    {
        const Matrix4x4f& fatherMatrix = father->GetLocalToWorldMatrix();
        __builtin_prefetch(&fatherMatrix);
        const Vector3f* scale = LocalScaleOrNull();
        const MatrixColumns local = LocalPoseColumns(m_LocalRotation, m_LocalPosition, scale);
        StoreColumns(MultiplyColumns(LoadColumns(fatherMatrix.m_Data), local), m_CachedWorldMatrix.m_Data);
        // Read after the call above has made the father's cache valid. The raw flags are passed
        // on, not the finished type, because FinishWorldType may drop ScaleMirrored, which a
        // descendant still needs to start its own sign check.
        m_CachedChainTypes = static_cast<uint8_t>(father->m_CachedChainTypes | m_ScaleType);
    }
    else
    {
        GetLocalMatrix(m_CachedWorldMatrix);
        m_CachedChainTypes = m_ScaleType;
    }
    m_CachedWorldType = static_cast<uint8_t>(FinishWorldType(m_CachedChainTypes));
    m_WorldMatrixValid = 1;
    // Whoever computed the matrix, the listeners that read later now see the current pose.
    m_UnreadChangeMask = 0;
}

// Returns a reference to the cache, so the contents change when the matrix is recomputed after a
// move; copy it to keep a pose.
const Matrix4x4f& Transform::GetLocalToWorldMatrix()
{
    if (m_WorldMatrixValid == 0)
        SetCachedMatrixValid();
    return m_CachedWorldMatrix;
}

uint32_t Transform::GetLocalToWorldMatrixType()
{
    if (m_WorldMatrixValid == 0)
        SetCachedMatrixValid();
    return m_CachedWorldType;
}

// The scales of the fathers still shift the position, but the axes of the result keep unit length
// for unit rotations.
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTRMatrix(position, rotation);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    // Inverts the scale-free pose directly from position and rotation, so no general matrix
    // inversion is needed.
    matrix.SetTRInverse(position, rotation);
    return matrix;
}

// Inverts level by level and does not use the cache; each call walks the whole chain.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f matrix;
    matrix.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_ScaleType != ScaleNone)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScaleMatrix(ReciprocalScaleOrZero(m_LocalScale));
        // The scale was applied first, so its inverse is applied last and stands on the left.
        matrix = inverseScale * matrix;
    }
    // The inverse of father * local is the local inverse times the father's inverse, so the
    // father's goes on the right.
    if (const Transform* father = GetParent())
        matrix = matrix * father->GetWorldToLocalMatrix();
    return matrix;
}

// Gives the world matrix with its scale as one number where that is possible: scales 2 and 3 in
// the chain give uniformScale 6.
uint32_t Transform::GetWorldMatrixAndUniformScale(Matrix4x4f& matrix, float& uniformScale) const
{
    uniformScale = m_LocalScale.x;
    uint32_t flags = m_ScaleType;
    // The local matrices are multiplied on from the left, father after father, with the product
    // kept in registers.
    MatrixColumns product = LocalPoseColumns(m_LocalRotation, m_LocalPosition, LocalScaleOrNull());
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
    {
        product = MultiplyColumns(
            LocalPoseColumns(father->m_LocalRotation, father->m_LocalPosition, father->LocalScaleOrNull()), product);
        uniformScale *= father->m_LocalScale.x;
        flags |= father->m_ScaleType;
    }
    StoreColumns(product, matrix.m_Data);
    // No single number describes such a scale, so the caller gets the pose without scale and a
    // factor of 1. The sign check can sit in here because ClassifyScale never sets ScaleMirrored
    // without ScaleNonUniform.
    if ((flags & ScaleNonUniform) != 0)
    {
        flags &= ~static_cast<uint32_t>(ScaleUniform);
        if ((flags & ScaleMirrored) != 0)
            flags = ResolveMirroredFlag(flags);
        matrix = GetLocalToWorldMatrixNoScale();
        uniformScale = 1.0f;
    }
    return flags;
}

// Pairs the scale-free pose with the type of the full chain; both are found by walking the
// fathers, leaving the cache alone.
uint32_t Transform::GetWorldPoseMatrixAndType(Matrix4x4f& matrix) const
{
    matrix = GetLocalToWorldMatrixNoScale();
    return FinishWorldType(GetChainScaleTypes());
}

uint32_t Transform::GetWorldScaleMatrix(Matrix4x4f& matrix)
{
    const uint32_t flags = GetLocalToWorldMatrixType();
    // Without any scale the answer is an exact identity, not a product with rounding errors.
    if ((flags & (ScaleUniform | ScaleNonUniform)) == 0)
    {
        matrix.SetIdentity();
        return flags;
    }
    // Taking the scale-free pose off the full matrix leaves scale and skew. Both share the same
    // position, so only rounding remains in the translation, which is then cleared.
    matrix = GetWorldToLocalMatrixNoScale() * GetLocalToWorldMatrix();
    matrix.SetPosition(Vector3f::zero);
    return flags;
}

// Like GetWorldScaleMatrix, except that a uniform scale also gives the identity.
uint32_t Transform::GetWorldNonUniformScaleMatrix(Matrix4x4f& matrix)
{
    const uint32_t flags = GetLocalToWorldMatrixType();
    if ((flags & ScaleNonUniform) == 0)
    {
        matrix.SetIdentity();
        return flags;
    }
    matrix = GetWorldToLocalMatrixNoScale() * GetLocalToWorldMatrix();
    matrix.SetPosition(Vector3f::zero);
    return flags;
}

// Resolves one path segment per call and recurses for the rest.
Transform* Transform::FindByPath(Transform& start, const char* path)
{
    PathRecursionGuard guard;
    if (guard.TooDeep() || path == nullptr)
        return nullptr;
    // A leading slash makes the path absolute, so start no longer matters.
    if (path[0] == '/')
        return FindGameObjectByPath(path);

    const char* slash = std::strchr(path, '/');
    // Length of the first segment: 3 for "arm/hand", the whole string when there is no slash.
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    if (length == 2 && path[0] == '.' && path[1] == '.')
    {
        Transform* father = start.GetParent();
        // Going up from a root gives null, whatever follows in the path.
        if (slash == nullptr || father == nullptr)
            return father;
        return FindByPath(*father, slash + 1);
    }

    for (size_t i = 0; i < start.m_Children.size(); ++i)
    {
        Transform* child = start.m_Children[i];
        if (child == nullptr)
            continue;
        // The lengths are compared as well as the bytes, so "arm" does not match a child called
        // "armor".
        const char* name = child->GetName();
        if (std::strlen(name) != length || std::memcmp(name, path, length) != 0)
            continue;
        // The first child of that name decides, even when the rest is not found below it.
        return slash != nullptr ? FindByPath(*child, slash + 1) : child;
    }
    return nullptr;
}

// Tries one game object as the start of the path; null lets the caller go on with the next one.
Transform* Transform::FindInRoot(const char* path, GameObject& gameObject, bool rootOnly)
{
    const char* name = gameObject.GetName();
    const size_t length = std::strlen(name);
    if (std::strncmp(path, name, length) != 0)
        return nullptr;
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr || (rootOnly && transform->GetParent() != nullptr))
        return nullptr;
    const char* rest = path + length;
    if (*rest == '/')
        ++rest;
    // Nothing is left, so the path named this game object itself, as "arm" or as "arm/".
    if (*rest == '\0' && transform->IsActive())
        return transform;
    Transform* found = FindByPath(*transform, rest);
    // An inactive transform at the end of the path counts as not found.
    return found != nullptr && found->IsActive() ? found : nullptr;
}

Transform* FindGameObjectByPath(const char* path)
{
    // An empty path and a lone slash name no object.
    if (path == nullptr || path[0] == '\0' || (path[0] == '/' && path[1] == '\0'))
        return nullptr;
    const bool rootOnly = path[0] == '/';
    const char* name = rootOnly ? path + 1 : path;
    // Tagged objects are searched first, so one of them wins over an untagged object that matches
    // the same path.
    for (ListHead<GameObject>* list : {&GetActiveTaggedGameObjects(), &GetActiveUntaggedGameObjects()})
    {
        for (ListNode<GameObject>& node : *list)
        {
            if (Transform* found = Transform::FindInRoot(name, *node.GetData(), rootOnly))
                return found;
        }
    }
    return nullptr;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Transform)
