// The network view: the component that makes a game object take part in a networked game.
// It carries the object's view ID, synchronises the state of one observed component (off,
// reliable delta-compressed or unreliable) with per-player scope and a group, and is the
// target of remote procedure calls to the scripts of its game object.
#pragma once

#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/PlayerEntry.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <string>
#include <vector>

class DeltaBitPacker;

namespace NetKit
{
class BitStream;
struct RPCParameters;
} // namespace NetKit

class NetworkView : public Behaviour
{
    VORIX_OBJECT_CLASS(NetworkView, Behaviour)

public:
    enum StateSynchronization : int
    {
        kSyncOff = 0,
        kReliableDeltaCompressed = 1,
        kUnreliable = 2,
    };
    static constexpr int kGroupCount = 32;

    NetworkView(BaseAllocator* allocator, ObjectCreationMode mode);
    ~NetworkView() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Settings.
    Component* GetObserved() const { return m_Observed; }
    void SetObserved(Component* observed);
    int GetStateSynchronization() const { return m_StateSynchronization; }
    // Stored; the list the view joins is chosen when it is added to the manager.
    void SetStateSynchronization(int mode);
    int GetGroup() const { return m_Group; }
    void SetGroup(int group);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& viewID);
    const NetKit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    // Whether the view has an owner on this peer: its own address, or on a server a player's.
    bool HasOwnerAddress() const { return m_OwnerAddress.binaryAddress != 0; }

    // Scope and initial state, by player init index.
    bool SetScope(int playerID, bool relevant);
    void SetScopeBit(int index, bool value);
    bool IsInScope(int index);
    bool HasInitialStateBeenSent(int index) const;
    void SetInitialStateSent(int index, bool value);
    // Forgets the owner address and every initial-state bit (the game ended).
    void ClearConnectionState();

    // State synchronisation.
    bool PackState(NetKit::BitStream& stream, std::vector<uint8_t>* newDelta, const std::vector<uint8_t>& oldDelta,
                   uint8_t messageID);
    void SendStateUpdates(const NetKit::SystemAddress& address, bool broadcast);
    // The stream is positioned behind the view ID.
    void UnpackState(NetKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);

    // Remote procedure calls from scripts; arguments is the managed argument array.
    void RPC(const char* name, int mode, void* arguments);
    void RPCToPlayer(const char* name, int targetPlayerID, void* arguments);
    // The kit's handler of every script RPC name.
    static void ReceiveRPC(NetKit::RPCParameters* parameters);
    // Runs the call on the first script of the game object whose method accepts the arguments.
    void InvokeRPCOnAllScripts(const char* name, NetKit::BitStream& stream, const NetKit::SystemAddress& sender,
                               uint64_t timestampMs);

    ListNode<NetworkView>& GetManagerNode() { return m_ManagerNode; }
    ListNode<NetworkView>& GetAllViewsNode() { return m_AllViewsNode; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Writes the header and the arguments; false (logged) when the scripts refuse them.
    bool BeginRPC(const char* name);
    bool PackRPCForAllScripts(const char* name, NetKit::BitStream& stream, void* arguments);
    // Every state value of the observed component, read or written by the packer; false when
    // a received state holds a value that is not finite (logged; not applied).
    bool SerializeState(DeltaBitPacker& packer, const NetworkMessageInfo& info);
    bool RefuseNonFiniteState(const NetworkMessageInfo& info);
    // Logs that the observed component's kind has no state to synchronise.
    void ReportUnsupportedObserved(bool reading) const;
    // On the server: whether a received call's arguments, from the stream's read position,
    // fit the declaration of a script that holds the method (logged when not); true when no
    // script holds it, so that nothing can be checked.
    bool ArgumentsFitDeclaration(const char* name, NetKit::BitStream& stream, const NetKit::SystemAddress& sender);
    // Direct to each player, or through the proxy to the players a server reaches that way.
    void SendState(const std::vector<const PlayerEntry*>& players, uint8_t messageID, bool reliable, bool broadcast);
    std::string ObservedName() const;

    NetworkViewID m_ViewID;
    PPtr<Component> m_Observed;
    NetKit::SystemAddress m_OwnerAddress{0, 0};
    int m_Group = 0;
    int m_StateSynchronization = kReliableDeltaCompressed;
    std::vector<uint8_t> m_LastSentState;
    std::vector<uint8_t> m_LastReceivedState;
    // Reused by every send and receive: the delta being built and the players of one send.
    std::vector<uint8_t> m_DeltaScratch;
    std::vector<PlayerEntry> m_PlayersScratch;
    std::vector<const PlayerEntry*> m_UpdateScratch;
    std::vector<const PlayerEntry*> m_InitialScratch;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    ListNode<NetworkView> m_ManagerNode;
    ListNode<NetworkView> m_AllViewsNode;
    bool m_HasReceivedInitialState = false;
};

template <class TransferFunction> inline void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", 16);
}
