// The network view: its registration with the network manager, view IDs and scope, the state
// packets of the observed component, and the remote procedure calls to its game object's
// scripts. Everything read from a peer is checked before it is used.
#include "Runtime/Network/NetworkView.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Network/DeltaBitPacker.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkScriptHooks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <cmath>
#include <initializer_list>

namespace
{
constexpr float kPositionThreshold = 0.00001f;
constexpr float kRotationThreshold = 0.0001f;
constexpr float kAnimationThreshold = 0.01f;
// The width of the mode field in every RPC header. WriteMode and ReadMode must agree on it, so
// changing it changes the message format.
constexpr int kModeBits = 3;
// The low two bits of a mode choose the audience; the third travels with them but does not affect
// that choice. Mode 6 is binary 110, and 6 & 3 gives 2, kModeAll.
constexpr int kAudienceMask = 3;
constexpr int kModeAll = 2;
constexpr int kModeTarget = 3;

// Taking the array by reference fixes its length at compile time, so a rotation cannot be written
// into a three-float array by mistake.
void ToFloats(const Vector3f& v, float (&out)[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void ToFloats(const Quaternionf& q, float (&out)[4])
{
    // ToQuaternion reads the components back in this same order, x, y, z, w.
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

Vector3f ToVector(const float (&v)[3])
{
    return Vector3f(v[0], v[1], v[2]);
}

Quaternionf ToQuaternion(const float (&q)[4])
{
    return Quaternionf(q[0], q[1], q[2], q[3]);
}

// Points into a state's own arrays without owning them, so it is meant to live no longer than the
// AllFinite call.
struct FloatSpan
{
    const float* values;
    int count;
};

// Refuses NaN as well as both infinities; one bad value in any span fails the whole state.
bool AllFinite(std::initializer_list<FloatSpan> spans)
{
    for (const FloatSpan& span : spans)
        for (int i = 0; i < span.count; ++i)
            if (!std::isfinite(span.values[i]))
                return false;
    return true;
}

// The synchronised state of each kind of observed object: taken from the object, packed in one
// order for both directions, checked, and applied.
struct BodyState
{
    // Zeroed at the start, so a state about to be read into holds defined values.
    float position[3] = {}, rotation[4] = {}, velocity[3] = {}, angular[3] = {};

    static BodyState Capture(const Rigidbody& body)
    {
        BodyState state;
        ToFloats(body.GetPosition(), state.position);
        ToFloats(body.GetRotation(), state.rotation);
        ToFloats(body.GetVelocity(), state.velocity);
        ToFloats(body.GetAngularVelocity(), state.angular);
        return state;
    }
    // One method serves both directions: the packer takes the arrays as source when writing and
    // fills them when reading. The order of the calls is the packet layout, so sender and receiver
    // must share it.
    void Serialize(DeltaBitPacker& packer)
    {
        packer.SerializeVector3(position, kPositionThreshold);
        packer.SerializeQuaternion(rotation, kRotationThreshold);
        packer.SerializeVector3(velocity, kPositionThreshold);
        packer.SerializeVector3(angular, kPositionThreshold);
    }
    // The counts must match the array lengths, 3 + 4 + 3 + 3 = 13 floats. A field added to
    // Serialize has to be added here too, or it would be applied unchecked.
    bool IsFinite() const { return AllFinite({{position, 3}, {rotation, 4}, {velocity, 3}, {angular, 3}}); }
    void ApplyTo(Rigidbody& body) const
    {
        body.SetPosition(ToVector(position));
        body.SetRotation(ToQuaternion(rotation));
        body.SetVelocity(ToVector(velocity));
        body.SetAngularVelocity(ToVector(angular));
    }
};

struct TransformState
{
    // These are local values, so a parented object is placed relative to its parent on the
    // receiving side, unlike a body, whose GetPosition and SetPosition are used.
    float position[3] = {}, rotation[4] = {}, scale[3] = {};

    static TransformState Capture(const Transform& transform)
    {
        TransformState state;
        ToFloats(transform.GetLocalPosition(), state.position);
        ToFloats(transform.GetLocalRotation(), state.rotation);
        ToFloats(transform.GetLocalScale(), state.scale);
        return state;
    }
    void Serialize(DeltaBitPacker& packer)
    {
        packer.SerializeVector3(position, kPositionThreshold);
        packer.SerializeQuaternion(rotation, kRotationThreshold);
        packer.SerializeVector3(scale, kPositionThreshold);
    }
    bool IsFinite() const { return AllFinite({{position, 3}, {rotation, 4}, {scale, 3}}); }
    void ApplyTo(Transform& transform) const
    {
        // SetLocalValues takes the rotation first, whereas the packet carries the position first.
        transform.SetLocalValues(ToQuaternion(rotation), ToVector(position), ToVector(scale));
    }
};

struct AnimationStateRecord
{
    bool enabled = false;
    float weight = 0.0f, time = 0.0f;

    static AnimationStateRecord Capture(const AnimationState& state)
    {
        // The braces fill the fields in declaration order: enabled, weight, time. The time is
        // narrowed to float here because the packet carries floats.
        return {state.IsEnabled(), state.GetWeight(), static_cast<float>(state.GetTime())};
    }
    void Serialize(DeltaBitPacker& packer)
    {
        packer.SerializeBool(enabled);
        packer.SerializeFloat(weight, kAnimationThreshold);
        packer.SerializeFloat(time, kAnimationThreshold);
    }
    bool IsFinite() const { return std::isfinite(weight) && std::isfinite(time); }
    void ApplyTo(AnimationState& state) const
    {
        state.SetEnabled(enabled);
        state.SetWeight(weight);
        state.SetTime(time);
    }
};

// Writing packs the object's state; reading unpacks a state and applies it when every value is
// finite. False when a read state is refused.
template <class State, class Observed> bool SynchronizeState(Observed& observed, DeltaBitPacker& packer)
{
    // Writing cannot fail, so a false result can come only from a read.
    if (!packer.IsReading())
    {
        State state = State::Capture(observed);
        state.Serialize(packer);
        return true;
    }
    // The packet is read into a temporary and checked before the object is touched, so a refused
    // state leaves the object exactly as it was.
    State state;
    state.Serialize(packer);
    if (!state.IsFinite())
        return false;
    state.ApplyTo(observed);
    return true;
}

bool IsScriptComponent(const Component& component)
{
    return component.IsDerivedFrom(ClassID::MonoBehaviour);
}

void WriteMode(NetKit::BitStream& stream, int mode)
{
    // The mask keeps the value within kModeBits; a mode of 9 would go out as 1.
    const uint8_t bits = static_cast<uint8_t>(mode & 7);
    stream.WriteBits(&bits, kModeBits);
}

bool ReadMode(NetKit::BitStream& stream, int& mode)
{
    // On a short stream the caller's mode keeps its value and false is returned, which ReceiveRPC
    // reports as a malformed call.
    uint8_t bits = 0;
    if (!stream.ReadBits(&bits, kModeBits))
        return false;
    mode = bits & 7;
    return true;
}
} // namespace

// Both list nodes carry this view, so the manager can get from a list entry back to it.
NetworkView::NetworkView(BaseAllocator* allocator, ObjectCreationMode mode)
    : Behaviour(allocator, mode), m_ManagerNode(this), m_AllViewsNode(this)
{
}

NetworkView::~NetworkView()
{
    // The manager's lists link to nodes stored inside this object, so they must be unlinked before
    // its memory goes.
    m_ManagerNode.RemoveFromList();
    m_AllViewsNode.RemoveFromList();
}

void NetworkView::PostLoadAwake(AwakeFromLoadMode mode)
{
    Behaviour::PostLoadAwake(mode);
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    // Registration in the list of all views happens whether or not the view is active, and lasts
    // until the destructor. The synced and unsynced lists are handled separately by AddToManager.
    manager->AddToAllViews(m_AllViewsNode);
    // Scene view IDs are handed out and checked only for active views while the world is not
    // playing.
    if (IsActive() && !IsWorldPlaying())
    {
        if (m_ViewID.IsUnassigned())
        {
            manager->NetworkInfo(GetInstanceID(), "Allocating scene view ID to new object");
            m_ViewID = manager->AllocateSceneViewID();
        }
        else
            m_ViewID = manager->ValidateSceneViewID(this, m_ViewID);
    }
    // A scene ID loaded from disk takes the manager's current level prefix, replacing the one it
    // was stored with.
    if ((mode & kAwakeLoadedFromDisk) != 0 && m_ViewID.IsScene())
        m_ViewID.m_LevelPrefix = static_cast<uint32_t>(manager->GetLevelPrefix());
    // This must stay last. An active prefab without an ID may have been given one above, and
    // clearing it here makes sure that a prefab ends up unassigned.
    if (IsPrefab())
        m_ViewID = NetworkViewID::GetUnassigned();
}

void NetworkView::Reset()
{
    Behaviour::Reset();
    // An observed component that was already chosen is kept; otherwise the object's own Transform
    // becomes the default, provided the view is attached to a game object.
    if (m_Observed.GetInstanceID() == 0 && GetGameObjectPtr() != nullptr)
        m_Observed = GetGameObject().QueryComponent<Transform>();
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    // The synchronization mode at the time of this call decides the list. One node serves both
    // lists, so RemoveFromManager need not know which one holds the view.
    if (m_StateSynchronization != kSyncOff)
        manager->AddSyncedView(m_ManagerNode);
    else
        manager->AddUnsyncedView(m_ManagerNode);
}

void NetworkView::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void NetworkView::SetObserved(Component* observed)
{
    // Null is allowed: SerializeState then packs nothing and still reports success.
    m_Observed = observed;
    SetDirty();
}

void NetworkView::SetStateSynchronization(int mode)
{
    m_StateSynchronization = mode;
    SetDirty();
}

void NetworkView::SetGroup(int group)
{
    // The group is later used as a shift count into bit masks of enabled groups, so a value out of
    // range is refused and the old group stays.
    if (group < 0 || group >= kGroupCount)
    {
        ErrorString("Groups must be between 0 and 31.", GetInstanceID());
        return;
    }
    m_Group = group;
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkManager& manager = GetNetworkManager();
    manager.NetworkLog(GetInstanceID(), "Assigning a view ID: old view ID '%s', new view ID '%s'\n",
                       m_ViewID.ToString().c_str(), viewID.ToString().c_str());
    // The owner's address has three cases: this peer's own address if the ID is ours, the owning
    // player's address if we are the server, and 0 on a client that does not own it.
    if (manager.IsViewIDMine(viewID))
        m_OwnerAddress = manager.GetPeer().GetInternalID();
    else if (manager.IsServer())
        m_OwnerAddress = manager.GetPlayerAddress(manager.FindOwner(viewID));
    else
        m_OwnerAddress.binaryAddress = 0;
    // Entries already there keep their value, and added ones start in scope. With scope {in, out}
    // and an index count of 4 the result is {in, out, in, in}.
    m_Scope.resize(static_cast<size_t>(manager.GetInitIndexCount()), true);
    m_ViewID = viewID;
}

// Scope and initial state -----------------------------------------------------------------

bool NetworkView::SetScope(int playerID, bool relevant)
{
    // Callers name a player by ID, but scope bits are stored by the player's initIndex. An entry
    // whose initIndex is still -1 has no bit to set and is reported like an unknown player.
    const PlayerEntry* player = GetNetworkManager().GetPlayerEntry(playerID);
    if (player == nullptr || player->initIndex == -1)
    {
        ErrorString(FormatToString("Player index %d not found when setting scope in network view %s", playerID,
                                   m_ViewID.ToString().c_str()),
                    GetInstanceID());
        return false;
    }
    SetScopeBit(player->initIndex, relevant);
    return true;
}

void NetworkView::SetScopeBit(int index, bool value)
{
    if (index < 0)
        return;
    const NetworkManager& manager = GetNetworkManager();
    const char* scope = value ? "in" : "out of";
    if (static_cast<size_t>(index) < m_Scope.size())
    {
        m_Scope[static_cast<size_t>(index)] = value;
        manager.NetworkInfo(GetInstanceID(), "Scope index %d is now %s scope for %s", index, scope,
                            m_ViewID.ToString().c_str());
        return;
    }
    // Growing to reach the index marks the ones skipped over as out of scope. With two entries and
    // index 5, the list grows to six, entries 2 to 4 are false and entry 5 takes the value.
    m_Scope.resize(static_cast<size_t>(index) + 1, false);
    m_Scope[static_cast<size_t>(index)] = value;
    manager.NetworkInfo(GetInstanceID(), "New scope index %d is now %s scope for %s", index, scope,
                        m_ViewID.ToString().c_str());
}

bool NetworkView::IsInScope(int index)
{
    if (index < 0)
        return false;
    if (static_cast<size_t>(index) < m_Scope.size())
        return m_Scope[static_cast<size_t>(index)];
    // An index with no entry yet counts as in scope. The answer is recorded through SetScopeBit,
    // which is why this query is not const.
    SetScopeBit(index, true);
    return true;
}

bool NetworkView::HasInitialStateBeenSent(int index) const
{
    // An index past the end has not been sent anything, so a new player needs no entry before its
    // first update.
    return index >= 0 && static_cast<size_t>(index) < m_InitialStateSent.size() &&
           m_InitialStateSent[static_cast<size_t>(index)];
}

void NetworkView::SetInitialStateSent(int index, bool value)
{
    if (index < 0)
        return;
    if (static_cast<size_t>(index) < m_InitialStateSent.size())
    {
        m_InitialStateSent[static_cast<size_t>(index)] = value;
        GetNetworkManager().NetworkInfo(GetInstanceID(), "Initial state being sent to index %d", index);
        return;
    }
    // A missing entry already reads as not sent, so the list grows only to record true.
    if (!value)
        return;
    m_InitialStateSent.resize(static_cast<size_t>(index) + 1, false);
    m_InitialStateSent[static_cast<size_t>(index)] = true;
}

void NetworkView::ClearConnectionState()
{
    // With the marks gone, the next SendStateUpdates treats each player as new and sends a full
    // initial state instead of an update.
    m_InitialStateSent.clear();
    m_OwnerAddress.binaryAddress = 0;
}

// State synchronisation -------------------------------------------------------------------

bool NetworkView::RefuseNonFiniteState(const NetworkMessageInfo& info)
{
    ErrorString(FormatToString("State update for view '%s' from player %d refused: it holds a value that is not a "
                               "finite number",
                               m_ViewID.ToString().c_str(), info.sender),
                GetInstanceID());
    // The constant false lets SerializeState write "synchronise or refuse" as one expression.
    return false;
}

std::string NetworkView::ObservedName() const
{
    Component* observed = m_Observed;
    if (observed == nullptr)
        return std::string();
    return FormatToString("%s of %s", ClassIDToName(observed->GetClassID()).c_str(), GetName());
}

// Shared by PackState and UnpackState: the observed component's type picks the state, and the
// packer picks the direction. False means that a received state was refused; a missing or
// unsupported component still gives true.
bool NetworkView::SerializeState(DeltaBitPacker& packer, const NetworkMessageInfo& info)
{
    Component* observed = m_Observed;
    if (observed == nullptr)
    {
        if (packer.IsReading())
            LogString("Receiving state for an object whose network view exists but the observed object no longer "
                      "exists",
                      GetInstanceID());
        // Nothing has been taken from the packet, but a vanished object is not treated as a
        // refused state.
        return true;
    }
    // The refusal runs only when SynchronizeState gives false, which happens only while reading,
    // so a sender cannot log a refused update here.
    if (auto* body = dynamic_pptr_cast<Rigidbody*>(observed))
        return SynchronizeState<BodyState>(*body, packer) || RefuseNonFiniteState(info);
    if (auto* transform = dynamic_pptr_cast<Transform*>(observed))
        return SynchronizeState<TransformState>(*transform, packer) || RefuseNonFiniteState(info);
    if (auto* animation = dynamic_pptr_cast<Animation*>(observed))
    {
        // The states must exist before they are counted. They are matched by index alone, so both
        // sides need the same states in the same order for the packet to line up.
        animation->EnsureStatesCreated();
        // The states read before a refused one are applied; the rest of the packet is not.
        for (int i = 0; i < animation->GetStateCount(); ++i)
        {
            if (!SynchronizeState<AnimationStateRecord>(animation->GetStateAtIndex(i), packer))
                return RefuseNonFiniteState(info);
        }
        return true;
    }
    if (IsScriptComponent(*observed))
    {
        // Scripts pack and unpack their own state through the hook. Without installed hooks
        // nothing is packed or read, and the result is still true.
        if (NetworkScriptHooks* hooks = IfInstalled(GetNetworkScriptHooks()))
            hooks->serializeScriptState(*observed, packer, info);
        return true;
    }
    ReportUnsupportedObserved(packer.IsReading());
    return true;
}

void NetworkView::ReportUnsupportedObserved(bool reading) const
{
    if (reading)
        ErrorString("Network View synchronization error. Received packet but the observed class is not supported as a "
                    "synchronization type",
                    GetInstanceID());
    else
        ErrorString(FormatToString("Network View synchronization of  %s is not supported. Pack the state manually "
                                   "from a script.",
                                   ObservedName().c_str()),
                    GetInstanceID());
}

bool NetworkView::PackState(NetKit::BitStream& stream, std::vector<uint8_t>* newDelta,
                            const std::vector<uint8_t>& oldDelta, uint8_t messageID)
{
    // The stream belongs to the manager and is reused between sends, so what the last send left in
    // it has to go first.
    stream.Reset();
    // A client behind the relay proxy addresses its state to the proxy, which passes it on
    // to the server the client joined.
    const NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager != nullptr && manager->IsClient() && manager->GetUseProxy())
        stream.Write(static_cast<uint8_t>(kProxyClientRPC));
    // The message is laid out as the timestamp marker, the time, the message ID, the view ID and
    // the state, after a leading proxy byte when there is one.
    stream.Write(static_cast<uint8_t>(NetKit::kIDTimestamp));
    stream.Write(NetKit::Peer::GetTime());
    stream.Write(messageID);
    m_ViewID.Write(stream);
    // A null newDelta means the state is packed without delta compression. The last argument is
    // the reading flag: false here, true in UnpackState.
    DeltaBitPacker packer(stream, newDelta, oldDelta.data(), static_cast<int>(oldDelta.size()), false);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    SerializeState(packer, info);
    // SendState uses this to drop an update that carries no change.
    return packer.HasChanged();
}

void NetworkView::SendState(const std::vector<const PlayerEntry*>& players, uint8_t messageID, bool reliable,
                            bool broadcast)
{
    NetworkManager& manager = GetNetworkManager();
    // With delta compression off, the packer gets no buffer and newDelta stays empty.
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // The new delta is built in a buffer kept from the previous send.
    std::vector<uint8_t>& newDelta = m_DeltaScratch;
    newDelta.clear();
    const std::vector<uint8_t> emptyBaseline;
    // An initial state is packed against an empty baseline because its receiver has no earlier
    // state to build on. UnpackState mirrors this by clearing its own baseline.
    const std::vector<uint8_t>& oldDelta = messageID == kStateUpdate ? m_LastSentState : emptyBaseline;
    NetKit::BitStream& stream = manager.GetBitStream();
    const bool changed = PackState(stream, delta ? &newDelta : nullptr, oldDelta, messageID);
    // Leaving before the swap at the end keeps the baseline at the state that was last sent. An
    // initial state is sent even when the packer sees no change.
    if (messageID == kStateUpdate && !changed)
        return;
    const NetKit::PacketReliability reliability = reliable ? NetKit::kReliableOrdered : NetKit::kUnreliableSequenced;
    const bool initial = messageID == kStateUpdateInitial;
    for (const PlayerEntry* player : players)
    {
        // The server cannot address a relayed player directly, so the same packed stream goes
        // through the proxy. A failed send is logged and the loop goes on to the remaining
        // players.
        if (player->relayed && manager.IsServer())
        {
            manager.NetworkLog(GetInstanceID(),
                               initial ? "Sending initial state relay message through proxy, destination is %s"
                                       : "Sending state update relay message through proxy, destination is %s",
                               player->address.ToString().c_str());
            if (!manager.SendThroughProxy(stream, player->address, reliability))
                ErrorString(initial ? "Failed to send relayed initial update" : "Failed to send relayed state update",
                            GetInstanceID());
            continue;
        }
        if (!manager.GetPeer().Send(stream, NetKit::kHighPriority, reliability, 0, player->address, false))
            ErrorString(initial ? "Failed to send initial update" : "Failed to send state update", GetInstanceID());
    }
    manager.NetworkLog(GetInstanceID(),
                       initial ? "Sending generic initial state update, broadcast %s, view ID '%s'\n"
                               : "Sending generic state update, broadcast %s, view ID '%s'\n",
                       broadcast ? "on" : "off", m_ViewID.ToString().c_str());
    // What was just packed becomes the baseline of the next update, and the old baseline's memory
    // becomes the scratch buffer. This has to follow the packing, because oldDelta may refer to
    // m_LastSentState.
    m_LastSentState.swap(newDelta);
}

void NetworkView::SendStateUpdates(const NetKit::SystemAddress& address, bool broadcast)
{
    NetworkManager& manager = GetNetworkManager();
    // The players are walked in a copy of the table: every log line below reaches a script's log
    // callback at once, and one that disconnects clears the table. The copy and the two lists
    // are kept from the previous send.
    m_PlayersScratch = manager.GetPlayers();
    // Both lists point into m_PlayersScratch, so that copy must not change until the two SendState
    // calls below are done.
    std::vector<const PlayerEntry*>& updates = m_UpdateScratch;
    std::vector<const PlayerEntry*>& initials = m_InitialScratch;
    updates.clear();
    initials.clear();
    for (const PlayerEntry& player : m_PlayersScratch)
    {
        // With broadcast the address is the one to leave out; without it, the address is the only
        // one to send to.
        const bool match = broadcast ? player.address != address : player.address == address;
        // The range test guards the shift. For group 3 the mask 0x8 gives 1 and the player
        // qualifies, while 0x4 gives 0.
        const bool inGroup = m_Group >= 0 && m_Group < kGroupCount && (player.sendingEnabledGroups >> m_Group) & 1u;
        // A client skips the address and group tests, but the scope test applies to everyone. A
        // player whose initIndex is -1 fails it, since IsInScope rejects negative indexes.
        if (!((match && inGroup) || manager.IsClient()) || !IsInScope(player.initIndex))
            continue;
        if (HasInitialStateBeenSent(player.initIndex))
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            // Marked as soon as the player is listed, so later calls put it among the updates.
            SetInitialStateSent(player.initIndex, true);
        }
    }
    // Updates go before initial states because each SendState replaces m_LastSentState. In the
    // other order, players already up to date would get a delta against a state that only the
    // newcomers had received.
    if (!updates.empty())
        SendState(updates, kStateUpdate, m_StateSynchronization == kReliableDeltaCompressed, broadcast);
    // Initial states are always sent reliably, since delta updates are refused by a receiver that
    // never got one.
    if (!initials.empty())
        SendState(initials, kStateUpdateInitial, true, broadcast);
}

void NetworkView::UnpackState(NetKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // An initial state starts the delta chain afresh: the sender packed it against an empty
    // baseline, so any older one here must be dropped before unpacking.
    if (messageID == kStateUpdateInitial)
    {
        m_HasReceivedInitialState = true;
        m_LastReceivedState.clear();
    }
    else if (delta && !m_HasReceivedInitialState)
    {
        ErrorString(FormatToString("Received state update for view ID %s but no initial state has ever been sent. "
                                   "Ignoring message.\n",
                                   m_ViewID.ToString().c_str()),
                    GetInstanceID());
        return;
    }
    std::vector<uint8_t>& newDelta = m_DeltaScratch;
    newDelta.clear();
    // The baseline is the last state received on this view, so sender and receiver work from the
    // same bytes. Without delta compression no new baseline is collected.
    DeltaBitPacker packer(stream, delta ? &newDelta : nullptr, m_LastReceivedState.data(),
                          static_cast<int>(m_LastReceivedState.size()), true);
    // A refused state returns before the swap, so its bytes do not become the baseline.
    if (!SerializeState(packer, info))
        return;
    GetNetworkManager().NetworkLog(GetInstanceID(), "Received state update for view ID %s\n",
                                   m_ViewID.ToString().c_str());
    // The bytes just received become the next baseline, matching the swap at the end of SendState
    // on the other side.
    m_LastReceivedState.swap(newDelta);
}

// Remote procedure calls ------------------------------------------------------------------

bool NetworkView::BeginRPC(const char* name)
{
    NetworkManager& manager = GetNetworkManager();
    if (manager.GetPeerType() == kDisconnected)
    {
        ErrorString("Can't send RPC function since no connection was started.", GetInstanceID());
        return false;
    }
    // The range test comes first so that the shift is defined. A disabled group is an ordinary
    // setting, so the call is dropped with an info line, not an error.
    if (m_Group < 0 || m_Group >= kGroupCount || ((manager.GetSendingEnabledGroups() >> m_Group) & 1u) == 0)
    {
        manager.NetworkInfo(GetInstanceID(), "RPC %s is ignored since the group of its network view is disabled.",
                            name);
        return false;
    }
    return true;
}

void NetworkView::RPC(const char* name, int mode, void* arguments)
{
    if (name == nullptr || !BeginRPC(name))
        return;
    NetworkManager& manager = GetNetworkManager();
    // A stream of its own rather than the manager's shared one: scripts run while it is in use,
    // and one that triggers a send would overwrite the shared stream.
    NetKit::BitStream stream;
    m_ViewID.Write(stream);
    WriteMode(stream, mode);
    // Marks where the arguments begin, after the view ID and mode, so the local call below can
    // read them without the header.
    const uint32_t headerBits = stream.GetNumberOfBitsUsed();
    if (!PackRPCForAllScripts(name, stream, arguments))
        return;
    // An audience of everyone includes this peer, so its scripts run here, from the very bits that
    // are then sent and before they go out.
    if ((mode & kAudienceMask) == kModeAll)
    {
        stream.SetReadOffset(headerBits);
        InvokeRPCOnAllScripts(name, stream, manager.GetPeer().GetInternalID(), NetKit::Peer::GetTime());
    }
    manager.SendRPC(name, mode, stream, m_ViewID, static_cast<uint32_t>(m_Group));
}

void NetworkView::RPCToPlayer(const char* name, int targetPlayerID, void* arguments)
{
    if (name == nullptr || !BeginRPC(name))
        return;
    NetworkManager& manager = GetNetworkManager();
    NetKit::BitStream stream;
    m_ViewID.Write(stream);
    WriteMode(stream, kModeTarget);
    // One bit after the mode tells the receiver what to do. 0 means the call is for the receiver
    // itself; 1 means a player ID follows and the server should pass the call on.
    const PlayerEntry* target = manager.GetPlayerEntry(targetPlayerID);
    if (target != nullptr)
        stream.Write0();
    else if (manager.IsClient())
    {
        stream.Write1();
        stream.Write(static_cast<int32_t>(targetPlayerID));
        // The client has no entry for the target, so the packet goes to player 0, the server,
        // which reads the ID just written and relays it.
        target = manager.GetPlayerEntry(0);
    }
    // Reached when the server does not know the player, or when a client has no entry for player 0
    // either.
    if (target == nullptr)
    {
        ErrorString("Can't send RPC function because the target is not connected to the server.", GetInstanceID());
        return;
    }
    // The table may change while scripts check the arguments: keep the entry by value.
    const PlayerEntry entry = *target;
    if (PackRPCForAllScripts(name, stream, arguments))
        manager.SendRPCToPlayer(name, entry, stream, static_cast<uint32_t>(m_Group));
}

bool NetworkView::PackRPCForAllScripts(const char* name, NetKit::BitStream& stream, void* arguments)
{
    GameObject& gameObject = GetGameObject();
    NetworkScriptHooks* hooks = IfInstalled(GetNetworkScriptHooks());
    bool found = false;
    // Without hooks the loop does not run, so the call ends in the "does not exist" error below.
    for (int i = 0; hooks != nullptr && i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !IsScriptComponent(*component))
            continue;
        void* method = nullptr;
        // Zero means this script has no such method and the search goes on. A negative result
        // abandons the whole call; a positive one comes with the method to use.
        const int result = hooks->findRPCMethod(*component, name, method);
        if (result == 0)
            continue;
        if (result < 0)
            return false;
        // The last argument is true only for the first script found to have the method. Later
        // scripts are still passed the arguments, but with false.
        if (!hooks->packRPCParameters(*component, method, stream, arguments, *this, !found))
            return false;
        found = true;
    }
    if (!found)
        ErrorString(FormatToString("RPC call failed because the function '%s' does not exist in the any script "
                                   "attached to'%s'",
                                   name, gameObject.GetName()),
                    GetInstanceID());
    return found;
}

void NetworkView::InvokeRPCOnAllScripts(const char* name, NetKit::BitStream& stream,
                                        const NetKit::SystemAddress& sender, uint64_t timestampMs)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    NetworkScriptHooks* hooks = IfInstalled(GetNetworkScriptHooks());
    NetworkMessageInfo info;
    // Milliseconds become seconds: 2500 gives 2.5.
    info.timestamp = static_cast<double>(timestampMs) / 1000.0;
    info.sender = GetNetworkManager().FindPlayerID(sender);
    info.viewID = m_ViewID;
    // Each script reads the same arguments, so the stream is rewound to this point before every
    // call.
    const uint32_t start = stream.GetReadOffset();
    // Kept because the pointer may dangle once a script has run; the ID can still be looked up.
    const int32_t gameObjectID = gameObject->GetInstanceID();
    bool found = false;
    for (int i = 0; hooks != nullptr && i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (component == nullptr || !IsScriptComponent(*component))
            continue;
        void* method = nullptr;
        const int result = hooks->findRPCMethod(*component, name, method);
        if (result == 0)
            continue;
        if (result < 0)
            return;
        found = true;
        stream.SetReadOffset(start);
        // A true result from the hook ends the call for the remaining scripts as well.
        if (hooks->unpackAndInvokeRPC(*component, method, stream, info, *this))
            return;
        // A script may have destroyed the game object from its method.
        if (InstanceIDToObject(gameObjectID) == nullptr)
            return;
    }
    if (!found)
        ErrorString(FormatToString("RPC call failed because the function '%s' does not exist in any script attached "
                                   "to'%s'",
                                   name, gameObject->GetName()),
                    GetInstanceID());
}

// False only when at least one script has the method and none accepts the arguments. The check
// moves the read offset, so a caller that still needs the arguments must save the offset before
// and restore it after.
bool NetworkView::ArgumentsFitDeclaration(const char* name, NetKit::BitStream& stream,
                                          const NetKit::SystemAddress& sender)
{
    GameObject* gameObject = GetGameObjectPtr();
    NetworkScriptHooks* hooks = IfInstalled(GetNetworkScriptHooks());
    if (gameObject == nullptr || hooks == nullptr)
        return true;
    const uint32_t start = stream.GetReadOffset();
    bool held = false;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (component == nullptr || !IsScriptComponent(*component))
            continue;
        void* method = nullptr;
        const int result = hooks->findRPCMethod(*component, name, method);
        // A script that cannot be searched leaves the call unchecked; its error is logged.
        if (result < 0)
            return true;
        if (result == 0)
            continue;
        held = true;
        stream.SetReadOffset(start);
        if (hooks->matchesRPCArguments(*component, method, stream))
            return true;
    }
    // No script has the method, so there is no declaration to compare with. The call passes, and
    // InvokeRPCOnAllScripts reports the missing function.
    if (!held)
        return true;
    ErrorString(FormatToString("RPC '%s' from %s refused: its arguments do not match the declaration of '%s' in any "
                               "script attached to '%s'",
                               name, sender.ToString().c_str(), name, gameObject->GetName()),
                GetInstanceID());
    return false;
}

void NetworkView::ReceiveRPC(NetKit::RPCParameters* parameters)
{
    auto* manager = static_cast<NetworkManager*>(parameters->userData);
    if (manager == nullptr)
        return;
    const char* name = parameters->functionName;
    const NetKit::SystemAddress sender = parameters->sender;
    // The size arrives in bits and is rounded up to whole bytes: 13 bits give (13 + 7) / 8 = 2.
    NetKit::BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID;
    int mode = 0;
    // The header is read in the order RPC and RPCToPlayer write it: view ID, then mode. Until it
    // has been read there is no view to log against, hence the 0 in the errors.
    if (!viewID.Read(stream) || !ReadMode(stream, mode))
    {
        manager->NetworkError(0, "Malformed RPC '%s' from %s ignored", name, sender.ToString().c_str());
        return;
    }
    manager->NetworkLog(0, "Received RPC '%s'- mode %d - sender %s", name, mode & kAudienceMask,
                        sender.ToString().c_str());
    if ((mode & kAudienceMask) == kModeTarget)
    {
        bool relay = false;
        // Present only in targeted calls, this is the bit RPCToPlayer writes right after the mode.
        if (!stream.ReadBit(relay))
        {
            manager->NetworkError(0, "Malformed RPC '%s' from %s ignored", name, sender.ToString().c_str());
            return;
        }
        if (relay)
        {
            int32_t target = 0;
            // Only the server passes calls on, and only for its connected players.
            if (!manager->IsServer() || manager->FindPlayerID(sender) == -1 || !stream.Read(target))
            {
                manager->NetworkError(0, "Refused relayed RPC '%s' from %s", name, sender.ToString().c_str());
                return;
            }
            // The call is checked against the method the server holds, as a broadcast one is:
            // the target gets only calls that its script would take.
            const uint32_t argumentsStart = stream.GetReadOffset();
            NetworkView* view = manager->FindNetworkView(viewID);
            if (view == nullptr)
            {
                manager->NetworkError(0, "Refused relayed RPC '%s' from %s: the networkView '%s' doesn't exist", name,
                                      sender.ToString().c_str(), viewID.ToString().c_str());
                return;
            }
            if (!view->ArgumentsFitDeclaration(name, stream, sender))
                return;
            // The check has read into the arguments, so go back to their start before copying
            // them.
            stream.SetReadOffset(argumentsStart);
            // The header is written anew with the relay bit 0 and without the player ID, so the
            // target runs the call instead of trying to pass it on.
            NetKit::BitStream relayed;
            viewID.Write(relayed);
            WriteMode(relayed, mode);
            relayed.Write0();
            // Rounded up so that a partial last byte has room: 13 unread bits need 2 bytes. The
            // count is taken before ReadBits consumes them.
            std::vector<uint8_t> rest((stream.GetNumberOfUnreadBits() + 7) / 8);
            const uint32_t restBits = stream.GetNumberOfUnreadBits();
            stream.ReadBits(rest.data(), restBits, false);
            relayed.WriteBits(rest.data(), restBits, false);
            manager->RelayRPCToPlayer(name, relayed, target, sender);
            // A relayed call is meant for the target alone, so the server does not run it.
            return;
        }
    }
    // The arguments begin here, past the relay bit if the call is a targeted one. The offset is
    // restored twice below, before relaying and before running.
    const int32_t headerEnd = static_cast<int32_t>(stream.GetReadOffset());
    NetworkView* view = manager->ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        manager->NetworkError(0, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name,
                              viewID.ToString().c_str());
        return;
    }
    // The receiving side has its own group setting, kept per sender, apart from the sending groups
    // that BeginRPC checks.
    if (!manager->IsReceivingEnabled(sender, view->GetGroup()))
    {
        manager->NetworkInfo(view->GetInstanceID(),
                             "RPC %s is ignored since the group of the network view is disabled.", name);
        return;
    }
    // Taken while the pointer is known to be good, for the lookup after relaying.
    const int32_t viewInstanceID = view->GetInstanceID();
    // A call is checked against the method before it is passed on, kept or run: a call no
    // script would take reaches nobody, whoever sent it (a server included).
    if (!view->ArgumentsFitDeclaration(name, stream, sender))
        return;
    stream.SetReadOffset(static_cast<uint32_t>(headerEnd));
    // A buffered call that the server's buffer refuses is not run either.
    if (!manager->RelayRPC(name, mode, viewID, static_cast<uint32_t>(view->GetGroup()), parameters->remoteTimestamp,
                           sender, stream))
        return;
    // Relaying runs no script, but look the view up again rather than trust the pointer.
    view = dynamic_pptr_cast<NetworkView*>(InstanceIDToObject(viewInstanceID));
    if (view == nullptr)
        return;
    // RelayRPC was handed the same stream and may have moved the read offset.
    stream.SetReadOffset(static_cast<uint32_t>(headerEnd));
    view->InvokeRPCOnAllScripts(name, stream, sender, parameters->remoteTimestamp);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(NetworkView)
