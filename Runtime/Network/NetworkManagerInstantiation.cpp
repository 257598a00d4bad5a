// The network manager's instantiation family: view IDs and their batches, scene view IDs,
// network instantiation and destruction, and the internal procedures behind them.
#include "Runtime/Network/NetworkManager.h"

#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/NatPunchthroughClient.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/DeltaBitPacker.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkManagerInternals.h"
#include "Runtime/Network/NetworkScriptHooks.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstring>

using namespace NetworkManagerInternals;

// Hands out network view IDs and uses them to create and destroy the same objects on every
// connected player. Instantiate writes prefab, placement and one ID per view into a bit stream,
// sends it, then replays that stream through InstantiateFromStream, which also runs the calls that
// RPCNetworkInstantiate has accepted. Both ends must therefore agree on field order and on the
// order in which views are walked. IDs come from m_ViewIDAllocator, which a server fills itself
// and a client fills through a request and a reply RPC. Destruction works by view ID, with the
// server relaying what clients destroy.
void NetworkManager::SetMinimumAllocatableViewIDs(int minimum)
{
    m_MinimumAllocatableViewIDs = minimum;
    m_ViewIDAllocator.SetMinimumFree(minimum);
}

// Tops up the allocator first, then takes one ID from it. A server's new batches are usable in
// this same call, while a client's arrive later through RPCReceiveViewIDBatch, so a client draws
// on the IDs it already holds.
NetworkViewID NetworkManager::AllocateViewID()
{
    const int batches = m_ViewIDAllocator.BatchesToRequest();
    if (batches > 0 && IsServer())
    {
        // The server registers each batch under its own player ID, just as RPCRequestViewIDBatch
        // registers a client's batch under that client's ID.
        for (int i = 0; i < batches; ++i)
            m_ViewIDAllocator.AddServerBatch(m_ViewIDAllocator.AllocateBatch(m_PlayerID));
    }
    else if (batches > 0 && IsClient())
    {
        // Counted before the requests go out, because RPCReceiveViewIDBatch refuses a batch when
        // none is pending.
        m_ViewIDAllocator.AddPendingBatches(batches);
        for (int i = 0; i < batches; ++i)
        {
            if (!SendInternalRPC("__RPCRequestViewIDBatch", nullptr, m_ServerAddress))
                ErrorString("Failed to request view id batch");
        }
    }
    const NetworkViewID id = m_ViewIDAllocator.AllocateViewID();
    if (id.IsUnassigned())
    {
        // Logged at every log level: the caller goes on with an unassigned ID.
        ErrorString("Failed to allocate view id because no NetworkView's were available to allocate from. You "
                    "should increase the minimum client NetworkViewID count.");
        return id;
    }
    NetworkInfo(0, "Allocating view ID %s.\n", id.ToString().c_str());
    return id;
}

// Takes one more than the highest scene ID among all views. With scene IDs 3 and 7 in use the
// result is 8, and gaps are not filled. With no scene views it is 1, since 0 counts as invalid in
// ValidateSceneViewID.
NetworkViewID NetworkManager::AllocateSceneViewID()
{
    uint32_t highest = 0;
    for (ListNode<NetworkView>& node : m_AllViews)
    {
        const NetworkViewID& id = node.GetData()->GetViewID();
        if (id.IsScene() && id.m_ID > highest)
            highest = id.m_ID;
    }
    return NetworkViewID::Scene(highest + 1, 0);
}

// Returns the given ID if the view may keep it, otherwise a new one. The view itself is not
// changed, so the caller has to store the result.
NetworkViewID NetworkManager::ValidateSceneViewID(NetworkView* view, const NetworkViewID& id)
{
    bool valid = id.IsScene() && id.m_ID != 0;
    for (ListHead<NetworkView>* list : {&m_SyncedViews, &m_UnsyncedViews})
    {
        for (ListNode<NetworkView>& node : *list)
        {
            // The view may already be in one of the lists under this very ID, so it is not
            // compared with itself.
            if (valid && node.GetData() != view && node.GetData()->GetViewID() == id)
                valid = false;
        }
    }
    if (valid)
        return id;
    LogString(FormatToString("Fixing invalid scene view ID %s", id.ToString().c_str()));
    return AllocateSceneViewID();
}

namespace
{
constexpr uint8_t kGameObjectComponentIndex = 255;
constexpr int kModeAllBuffered = 6;

// The network views of the hierarchy in the order both sides walk it: the game object's
// components in list order, then each child depth first.
void CollectViews(Transform& transform, std::vector<NetworkView*>& views)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (auto* view = dynamic_pptr_cast<NetworkView*>(gameObject.GetComponentPtrAtIndex(i)))
            views.push_back(view);
    }
    // The walk order decides which ID a view gets. With view A on the root and B on its child the
    // list is A, B, so the first ID in the stream goes to A. Changing the order on one side would
    // pair IDs with the wrong views.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectViews(transform.GetChild(i), views);
}

// Collects instance IDs rather than pointers, because the script hooks that run over this list may
// destroy scripts that come later in it.
void CollectScripts(Transform& transform, std::vector<int32_t>& scripts)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(ClassID::MonoBehaviour))
            scripts.push_back(component->GetInstanceID());
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectScripts(transform.GetChild(i), scripts);
}

// Accepts a game object or one of its components and gives the transform of that same game object,
// without climbing to a parent. The result is null for other kinds of object.
Transform* RootTransformOf(Object& object)
{
    GameObject* gameObject = dynamic_pptr_cast<GameObject*>(&object);
    if (gameObject == nullptr)
        if (auto* component = dynamic_pptr_cast<Component*>(&object))
            gameObject = component->GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Each packed view ID takes at least 16 bits: a count beyond the stream is refused before
// anything is cloned or passed on.
bool ViewIDCountFits(int32_t count, const NetKit::BitStream& stream)
{
    // Three IDs need at least 48 unread bits. The product is formed in 64 bits because a count of
    // 268435456 times 16 is 2^32, which would wrap to 0 in 32 bits and pass.
    return count >= 0 && static_cast<uint64_t>(count) * 16 <= stream.GetNumberOfUnreadBits();
}

// The fields of an instantiation stream before the view-ID count: group, GUID, component
// index, position and rotation.
constexpr uint32_t kInstantiationFixedBits = 32 + 4 * 32 + 8 + 3 * 32 + 4 * 32;

// The fixed fields of an instantiation stream and the view-ID count, which must fit what is left.
bool IsWellFormedInstantiation(NetKit::BitStream& stream)
{
    // The fixed fields add up to 392 bits, so the count sits in bits 392 to 423. The read pointer
    // is left behind the count, and the caller must reset it before reading anything else.
    if (!stream.IgnoreBits(kInstantiationFixedBits))
        return false;
    int32_t count = 0;
    return stream.Read(count) && ViewIDCountFits(count, stream);
}

// The position and rotation of an instantiation stream whose fixed fields are there.
bool HasFinitePlacement(NetKit::BitStream& stream)
{
    // 168 bits cover the group, the GUID and the component index, which brings the read pointer to
    // the first position value.
    constexpr uint32_t kPlacementOffsetBits = 32 + 4 * 32 + 8;
    if (!stream.IgnoreBits(kPlacementOffsetBits))
        return false;
    // Seven floats in a row: three for the position and four for the rotation. A single NaN or
    // infinity refuses the whole placement.
    for (int i = 0; i < 7; ++i)
    {
        float value = 0.0f;
        if (!stream.Read(value) || !std::isfinite(value))
            return false;
    }
    return true;
}

// Serves both directions. A writing packer takes the values from the array, a reading one fills
// it, and the copy back hands the result to the caller. The parameter is therefore a non-const
// reference even for writing.
void SerializeVector(DeltaBitPacker& packer, Vector3f& value)
{
    float v[3] = {value.x, value.y, value.z};
    packer.SerializeVector3(v, 0.0f);
    value = Vector3f(v[0], v[1], v[2]);
}

// Works like SerializeVector. The component order x, y, z, w is part of the stream format and has
// to stay the same for writer and reader.
void SerializeRotation(DeltaBitPacker& packer, Quaternionf& value)
{
    float q[4] = {value.x, value.y, value.z, value.w};
    packer.SerializeQuaternion(q, 0.0f);
    value = Quaternionf(q[0], q[1], q[2], q[3]);
}

} // namespace

// Checks that the prefab can be named to other players, writes the call, sends it, and then
// creates the local object from the same stream. Returns null when disconnected or when the
// argument is not a known prefab. No view IDs are used up in those cases, since allocation comes
// after the checks.
Object* NetworkManager::Instantiate(Object* prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkError(0, "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    // The argument may be a game object or a component on it. In the second case the owning game
    // object identifies the prefab, and the component is remembered by its index.
    GameObject* gameObject = dynamic_pptr_cast<GameObject*>(prefab);
    auto* component = dynamic_pptr_cast<Component*>(prefab);
    if (gameObject == nullptr && component != nullptr)
        gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        NetworkError(0, "The prefab '%s' reference must be a component or game object.",
                     prefab != nullptr ? prefab->GetName() : "");
        return nullptr;
    }
    // Instance IDs mean nothing to other players, so the prefab must have an asset GUID that the
    // receiver can look up in m_AssetToPrefab.
    const auto asset = m_PrefabToAsset.find(gameObject->GetInstanceID());
    if (asset == m_PrefabToAsset.end())
    {
        NetworkError(0, "The object %s must be a prefab in the project view.", gameObject->GetName());
        return nullptr;
    }
    const int componentIndex =
        component != nullptr ? gameObject->GetComponentIndex(component) : kGameObjectComponentIndex;
    // The views are counted on the prefab, before any clone exists, and the receiver walks its
    // clone in the same order.
    std::vector<NetworkView*> views;
    if (Transform* root = gameObject->QueryComponent<Transform>())
        CollectViews(*root, views);

    // From here on the order and width of the fields must match InstantiateFromStream and
    // kInstantiationFixedBits. A field added or moved here has to be changed in the checks as
    // well.
    NetKit::BitStream stream;
    DeltaBitPacker packer(stream, false);
    int32_t groupValue = group;
    packer.SerializeInt(groupValue);
    GUID guid = asset->second;
    for (uint32_t& word : guid.data)
    {
        int32_t value = static_cast<int32_t>(word);
        packer.SerializeInt(value);
    }
    // The marker 255 does not fit a signed char and becomes -1 there. The reader casts back to
    // uint8_t and gets 255 again.
    char index = static_cast<char>(componentIndex);
    packer.SerializeChar(index);
    Vector3f placedPosition = position;
    Quaternionf placedRotation = rotation;
    SerializeVector(packer, placedPosition);
    SerializeRotation(packer, placedRotation);
    int32_t count = static_cast<int32_t>(views.size());
    packer.SerializeInt(count);
    // One ID per view, in the order of the walk, so that the nth ID belongs to the nth view of the
    // clone.
    for (size_t i = 0; i < views.size(); ++i)
    {
        NetworkViewID id = AllocateViewID();
        packer.SerializeViewID(id);
    }
    // Sent before the local object is created, so that anything its scripts send while waking goes
    // out after the call that creates their views elsewhere.
    SendRPC("__RPCNetworkInstantiate", kModeAllBuffered, stream, NetworkViewID(), static_cast<uint32_t>(group));
    // The local run has to start at the group field again, as a receiver does.
    stream.ResetReadPointer();
    return InstantiateFromStream(stream, m_Peer->GetInternalID(), NetKit::Peer::GetTime());
}

// Reads the call, clones the prefab, gives the clone its view IDs, wakes it and then informs its
// scripts. It does not check who may use the IDs; for remote calls RPCNetworkInstantiate has done
// so beforehand. Returns null if the stream or the prefab is unusable, or if a script destroys the
// clone.
Object* NetworkManager::InstantiateFromStream(NetKit::BitStream& stream, const NetKit::SystemAddress& sender,
                                              uint64_t timestamp)
{
    DeltaBitPacker packer(stream, true);
    int32_t group = 0;
    packer.SerializeInt(group);
    GUID guid;
    for (uint32_t& word : guid.data)
    {
        // The GUID words travel as signed integers with their bits unchanged: 0xFFFFFFFF is sent
        // as -1 and comes back as 0xFFFFFFFF.
        int32_t value = 0;
        packer.SerializeInt(value);
        word = static_cast<uint32_t>(value);
    }
    char index = 0;
    packer.SerializeChar(index);
    Vector3f position;
    Quaternionf rotation;
    SerializeVector(packer, position);
    SerializeRotation(packer, rotation);
    int32_t count = 0;
    packer.SerializeInt(count);
    // One test after all the fixed fields is enough, because nothing read so far has been acted
    // on.
    if (!packer.ReadOK() || !ViewIDCountFits(count, stream))
    {
        NetworkError(0, "Malformed Network.Instantiate from %s ignored", sender.ToString().c_str());
        return nullptr;
    }
    const auto asset = m_AssetToPrefab.find(guid);
    if (asset == m_AssetToPrefab.end())
    {
        NetworkError(0, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                        "project");
        return nullptr;
    }
    GameObject* prefab = asset->second;
    // An asset can be listed without a game object behind it, which is a different error from an
    // unknown GUID.
    if (prefab == nullptr)
    {
        NetworkError(0, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    const uint8_t componentIndex = static_cast<uint8_t>(index);
    if (componentIndex != kGameObjectComponentIndex)
    {
        // With four components the indices 0 to 3 are accepted. The marker 255 was dealt with
        // above and does not reach this test.
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetworkError(0, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentPtrAtIndex(componentIndex);
    }
    if (source == nullptr)
        return nullptr;
    // The table gathers the clones so that AwakeClonedObjects can wake them later, once their view
    // IDs are in place.
    CloneTable clones;
    Object* clone = InstantiateObject(*source, position, rotation, clones);
    Transform* root = clone != nullptr ? RootTransformOf(*clone) : nullptr;
    if (root == nullptr)
        return clone;
    const int32_t cloneID = clone->GetInstanceID();
    std::vector<NetworkView*> views;
    CollectViews(*root, views);
    // Every ID is read, even those beyond the clone's views. With three IDs and two views the
    // third is read and dropped; with fewer IDs than views the remaining views are not given one.
    // Either mismatch is reported below, but the object is kept.
    for (int32_t i = 0; i < count; ++i)
    {
        NetworkViewID id;
        packer.SerializeViewID(id);
        if (static_cast<size_t>(i) < views.size())
            views[static_cast<size_t>(i)]->SetViewID(id);
    }
    if (static_cast<size_t>(count) != views.size())
        NetworkError(0, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    // Waking comes after SetViewID so that scripts already see the final view IDs when they start.
    AwakeClonedObjects(clones);

    // Scripts may destroy what they are given: walk by instance ID.
    clone = InstanceIDToObject(cloneID);
    root = clone != nullptr ? RootTransformOf(*clone) : nullptr;
    std::vector<int32_t> scripts;
    if (root != nullptr)
        CollectScripts(*root, scripts);
    NetworkMessageInfo info;
    // The timestamp is in milliseconds and scripts get seconds: 2500 becomes 2.5.
    info.timestamp = static_cast<double>(timestamp) / 1000.0;
    info.sender = FindPlayerID(sender);
    NetworkScriptHooks* hooks = IfInstalled(GetNetworkScriptHooks());
    for (const int32_t id : scripts)
    {
        // Looked up anew for each script, since the hook of an earlier one may have destroyed it.
        // Scripts that are gone are skipped.
        if (auto* script = dynamic_pptr_cast<Component*>(InstanceIDToObject(id)); script != nullptr && hooks != nullptr)
            hooks->networkInstantiate(*script, info);
    }
    // A last lookup, so the caller gets null instead of a dangling pointer if a hook destroyed the
    // clone.
    return InstanceIDToObject(cloneID);
}

// Receives a remote instantiation. The checks run from cheap to binding: form, group, placement,
// view IDs, then the server's admission. Only a call that passes them all is run and handed to
// RelayRPC. Each step reads from the start of the stream, hence the repeated resets.
void NetworkManager::RPCNetworkInstantiate(NetKit::RPCParameters* parameters)
{
    auto& manager = *static_cast<NetworkManager*>(parameters->userData);
    // The bit count is rounded up to whole bytes: 425 bits give 54 bytes. Up to 7 padding bits can
    // thus follow the real data, which AcceptsInstantiatedViewIDs allows for.
    NetKit::BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    int32_t group = 0;
    // A stream that cannot be read is neither run nor passed on to the other players.
    const bool wellFormed = IsWellFormedInstantiation(stream);
    stream.ResetReadPointer();
    if (!wellFormed || !stream.Read(group))
    {
        manager.NetworkError(0, "Malformed Network.Instantiate from %s ignored", parameters->sender.ToString().c_str());
        return;
    }
    // A call for a disabled group is dropped entirely: no object is created here and nothing is
    // relayed.
    if (!manager.IsReceivingEnabled(parameters->sender, group))
    {
        manager.NetworkInfo(0, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    stream.ResetReadPointer();
    if (!HasFinitePlacement(stream))
    {
        manager.NetworkError(0, "Network.Instantiate from %s refused: its position or rotation is not a finite number",
                             parameters->sender.ToString().c_str());
        return;
    }
    stream.ResetReadPointer();
    if (!manager.AcceptsInstantiatedViewIDs(stream, parameters->sender))
        return;
    // A call the relay bounds or the buffer refuse is neither run here nor passed on: every
    // player, present or joining later, has the same objects. Both are asked once, before the
    // object's scripts run; what the scripts send or buffer does not take back the admission.
    const size_t bytes = (parameters->numberOfBitsOfData + 7) / 8;
    // Only a server asks for admission. The buffer is not asked when the relay bounds have already
    // refused the call.
    if (manager.IsServer() && (!manager.AdmitRelay("__RPCNetworkInstantiate", parameters->sender, bytes) ||
                               !manager.AdmitToRPCBuffer("__RPCNetworkInstantiate", parameters->sender, bytes)))
        return;
    stream.ResetReadPointer();
    manager.InstantiateFromStream(stream, parameters->sender, parameters->remoteTimestamp);
    stream.ResetReadPointer();
    // The original sender and timestamp are passed on, not those of this machine.
    manager.RelayRPC("__RPCNetworkInstantiate", kModeAllBuffered, NetworkViewID(), static_cast<uint32_t>(group),
                     parameters->remoteTimestamp, parameters->sender, stream, true);
}

// Walks all view IDs of the call without creating anything and refuses the whole call on the first
// bad one. IsWellFormedInstantiation must have passed first, because the count is not held against
// the stream length again here.
bool NetworkManager::AcceptsInstantiatedViewIDs(NetKit::BitStream& stream, const NetKit::SystemAddress& sender)
{
    int32_t count = 0;
    if (!stream.IgnoreBits(kInstantiationFixedBits) || !stream.Read(count))
        return false;
    const int senderID = FindPlayerID(sender);
    std::vector<NetworkViewID> ids;
    for (int32_t i = 0; i < count; ++i)
    {
        NetworkViewID id;
        // The count was checked against the stream's length, but a view ID's length varies:
        // one that does not fit is refused here.
        if (!id.Read(stream))
        {
            NetworkError(0, "Malformed Network.Instantiate from %s ignored", sender.ToString().c_str());
            return false;
        }
        const int owner = FindOwner(id);
        // A server demands that the sender owns the ID, and an unknown sender, -1, is refused even
        // if the owner is -1 too. A client accepts IDs of anyone but itself: player 2 takes an ID
        // owned by player 3, but not one of its own, which it hands out locally.
        const bool senderMayUse = IsServer() ? owner == senderID && senderID != -1 : owner != m_PlayerID;
        // An ID must be new in two ways: not repeated within this call and not held by an existing
        // view. Otherwise two views would answer to one ID.
        const bool fresh = std::find(ids.begin(), ids.end(), id) == ids.end() && FindNetworkView(id) == nullptr;
        if (id.IsScene() || id.IsUnassigned() || !senderMayUse || !fresh)
        {
            NetworkError(0, "Network.Instantiate from %s refused: view ID '%s' is not one that player %d may hand out",
                         sender.ToString().c_str(), id.ToString().c_str(), senderID);
            return false;
        }
        ids.push_back(id);
    }
    // The stream ends with its last view ID (within its last byte): a call that carries
    // more is not what it claims to be.
    if (stream.GetNumberOfUnreadBits() >= 8)
    {
        NetworkError(0, "Malformed Network.Instantiate from %s ignored: %u bits follow its view IDs",
                     sender.ToString().c_str(), stream.GetNumberOfUnreadBits());
        return false;
    }
    return true;
}

// Disables the behaviours of the game object and of its direct children, then destroys the object.
// Does nothing for a view without a game object.
void NetworkManager::DestroyViewObject(NetworkView& view)
{
    GameObject* gameObject = view.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // As a script's Destroy without delay: the behaviours stop first, then the object goes at once.
    std::vector<Behaviour*> behaviours;
    auto collect = [&behaviours](GameObject& owner) {
        for (int i = 0; i < owner.GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_pptr_cast<Behaviour*>(owner.GetComponentPtrAtIndex(i)))
                behaviours.push_back(behaviour);
    };
    // The list is completed before the first behaviour is disabled, so the component lists are not
    // walked while scripts react.
    collect(*gameObject);
    if (Transform* transform = gameObject->QueryComponent<Transform>())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            collect(transform->GetChild(i).GetGameObject());
    const int32_t id = gameObject->GetInstanceID();
    for (Behaviour* behaviour : behaviours)
        behaviour->SetEnabled(false);
    DestroyObjectNow(InstanceIDToObject(id));
}

// Destroys the local object first and then tells the others. A client tells just the server, whose
// RPCNetworkDestroy passes it on, while a server broadcasts itself. An unknown ID is reported and
// nothing is sent.
void NetworkManager::Destroy(const NetworkViewID& viewIDToDestroy)
{
    // Callers may hand the view's own ID, which goes with the view destroyed below.
    const NetworkViewID viewID = viewIDToDestroy;
    NetworkInfo(0, "Destroying object with view ID '%s'", viewID.ToString().c_str());
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        ErrorString("Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Read now, because the view is gone after DestroyViewObject and the group is still needed for
    // sending.
    const uint32_t group = static_cast<uint32_t>(view->GetGroup());
    DestroyViewObject(*view);
    NetKit::BitStream stream;
    viewID.Write(stream);
    if (IsClient())
    {
        // Player 0 is the server's entry in the player list.
        if (const PlayerEntry* server = FindPlayer(0))
            SendRPCToPlayer("__RPCNetworkDestroy", *server, stream, group);
        return;
    }
    BroadcastRPC("__RPCNetworkDestroy", stream, NetKit::kHighPriority, NetKit::kUnassignedSystemAddress, nullptr,
                 group);
}

// Carries out a remote destroy. The sender is judged before the view is looked up, ownership after
// it, and the object goes only when both hold.
void NetworkManager::RPCNetworkDestroy(NetKit::RPCParameters* parameters)
{
    auto& manager = *static_cast<NetworkManager*>(parameters->userData);
    NetKit::BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID;
    if (!viewID.Read(stream))
    {
        manager.NetworkError(0, "Malformed Network.Destroy from %s ignored", parameters->sender.ToString().c_str());
        return;
    }
    manager.NetworkLog(0, "Network destroying view ID '%s'", viewID.ToString().c_str());
    // A client obeys only its server (not a facilitator or master server it is connected
    // to); a server destroys, and passes on, only views of the sender's own objects.
    if (!manager.IsServer() && (!manager.IsClient() || parameters->sender != manager.m_ServerAddress))
    {
        manager.NetworkError(0, "Network.Destroy of view '%s' from %s, which is not the server, was ignored.",
                             viewID.ToString().c_str(), parameters->sender.ToString().c_str());
        return;
    }
    NetworkView* view = manager.ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        manager.NetworkError(0,
                             "Couldn't perform remote Network.Destroy because the network view '%s' could not be "
                             "located.",
                             viewID.ToString().c_str());
        return;
    }
    // On a client the test above has already limited the sender to the server, so ownership
    // matters only on the server.
    if (manager.IsServer() && manager.FindOwner(viewID) != manager.FindPlayerID(parameters->sender))
    {
        manager.NetworkError(view->GetInstanceID(),
                             "Network.Destroy of view '%s' from %s, which does not own it, was ignored.",
                             viewID.ToString().c_str(), parameters->sender.ToString().c_str());
        return;
    }
    const uint32_t group = static_cast<uint32_t>(view->GetGroup());
    manager.DestroyViewObject(*view);
    if (!manager.IsServer())
        return;
    // The received bytes are sent on unchanged. The sender's address goes along, where Destroy
    // passes the unassigned one, as the sender has already destroyed its own copy.
    stream.ResetReadPointer();
    manager.BroadcastRPC("__RPCNetworkDestroy", stream, NetKit::kHighPriority, parameters->sender, nullptr, group);
}

// Destroys each object that has a managed view owned by the player, through Destroy, so the other
// players hear of it too. A client may do this only for itself.
void NetworkManager::DestroyPlayerObjects(int playerID)
{
    if (IsClient() && playerID != m_PlayerID)
    {
        NetworkError(0, "A client can only destroy his own player objects, %d is a remote player", playerID);
        return;
    }
    NetworkInfo(0, "Destroying objects belonging to player %d", playerID);
    // Instance IDs are gathered first, because Destroy removes views while the loop is running.
    std::vector<int32_t> ids;
    for (NetworkView* view : CollectManagedViews())
        ids.push_back(view->GetInstanceID());
    int destroyed = 0;
    for (const int32_t id : ids)
    {
        auto* view = dynamic_pptr_cast<NetworkView*>(InstanceIDToObject(id));
        // Destroying one object can take several views with it. If two views sit on one object,
        // the first round destroys it and the second finds null here, so the object is counted
        // once.
        if (view == nullptr || !view->GetManagerNode().IsInList() || FindOwner(view->GetViewID()) != playerID)
            continue;
        Destroy(view->GetViewID());
        ++destroyed;
    }
    if (destroyed == 0)
        LogString(FormatToString("No objects for the given player ID were deleted %d", playerID));
}

// Answers a client's request with a batch number or with kNoViewIDBatch. Requests are refused
// without an answer if this is not a server or the sender is not a player.
void NetworkManager::RPCRequestViewIDBatch(NetKit::RPCParameters* parameters)
{
    auto& manager = *static_cast<NetworkManager*>(parameters->userData);
    const int player = manager.FindPlayerID(parameters->sender);
    PlayerEntry* entry = manager.IsServer() ? manager.FindPlayer(player) : nullptr;
    if (entry == nullptr)
    {
        manager.NetworkError(0, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // Batches are never taken back: the players of one address may not use up the
    // allocator, however often they join. A refusal is answered, so that the client stops
    // waiting for the batch and asks again when it runs low.
    int& handedOut = manager.m_ViewIDBatchesByAddress[manager.AccountOf(parameters->sender)];
    int32_t batch = kNoViewIDBatch;
    // The count is compared before it is raised, so an address gets exactly
    // kMaxViewIDBatchesPerAddress batches and the next request is refused.
    if (handedOut >= kMaxViewIDBatchesPerAddress)
        manager.NetworkError(0,
                             "View ID batch request of player %d refused: its address %s has had its most, %d "
                             "batches",
                             player, parameters->sender.ToString(false).c_str(), kMaxViewIDBatchesPerAddress);
    else
    {
        ++handedOut;
        batch = manager.m_ViewIDAllocator.AllocateBatch(player);
    }
    NetKit::BitStream stream;
    stream.Write(batch);
    if (!manager.SendInternalRPC("__RPCReceiveViewIDBatch", &stream, parameters->sender))
        manager.NetworkError(0, "Failed to send RPC batch to client!");
}

// Takes the server's answer to one request made by AllocateViewID and feeds the batch to the
// allocator.
void NetworkManager::RPCReceiveViewIDBatch(NetKit::RPCParameters* parameters)
{
    auto& manager = *static_cast<NetworkManager*>(parameters->userData);
    NetKit::BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    int32_t batch = 0;
    // Only the server hands out batches, and only batches this client asked for.
    if (!stream.Read(batch) || parameters->sender != manager.m_ServerAddress ||
        manager.m_ViewIDAllocator.GetPendingBatches() <= 0 ||
        (batch != kNoViewIDBatch && !manager.m_ViewIDAllocator.FeedBatch(batch)))
    {
        manager.NetworkError(0, "Failed receiving RPC batch index");
        return;
    }
    // A refusal also settles one pending request. Without this the client would go on counting a
    // batch that will not come.
    manager.m_ViewIDAllocator.ReceivedPendingBatch();
    if (batch == kNoViewIDBatch)
        manager.NetworkError(0, "The server refused a view ID batch: this client has had its most. View IDs are "
                                "asked for again when the ones held run low.");
}
