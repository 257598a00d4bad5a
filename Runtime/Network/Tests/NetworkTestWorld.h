// Test support of the networking subsystem: a listener component that records the network
// script messages it receives, and a fixture with a server and client managers in one
// process that talk over loopback UDP. The manager slot of the context holds the manager
// whose side runs: objects made then join that manager's view lists.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Network/NetworkManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace NetworkTestClassID
{
enum : int32_t
{
    // No engine class uses this ID.
    MessageListener = 189,
};
}

class TestNetworkListener : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(TestNetworkListener, Component, NetworkTestClassID::MessageListener, false)

public:
    TestNetworkListener(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    static void InitializeClass();

    // "Name" or "Name:argument" per received message, in arrival order.
    std::vector<std::string> received;
};

void RegisterNetworkTestClasses();

class NetworkTestWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    NetworkManager& MakeManager();
    // Puts the manager into the context slot: views added from now on join it.
    void Use(NetworkManager& manager);
    // An active game object on the manager's side, with a network view when asked; destroyed at tear-down.
    GameObject& MakeObject(NetworkManager& side, const char* name, bool withView = true);
    // Destroys the object at tear-down (when it still exists).
    void Track(Object* object);
    // Runs the packet loop of every manager until the condition holds or 3 s pass.
    bool PumpUntil(const std::function<bool()>& condition, double seconds = 3.0);
    // Starts a server on a free port and answers the port.
    uint16_t StartServer(NetworkManager& server, int connections);
    // Messages received since the last call.
    std::vector<std::string> TakeMessages();

    TestNetworkListener* listener = nullptr;

private:
    std::vector<NetworkManager*> m_Managers;
    int32_t m_ListenerObject = 0;
    GameManager* m_ContextManager = nullptr;
    bool m_WasPlaying = false;
    std::vector<int32_t> m_Objects;
};
