// Runs the engine's start-up once before any mesh test, with the mesh classes and the test
// components registered after the core's; this thread is the main thread.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestClasses.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

namespace
{
// Message handlers get only a number, so this searches the registered messages for that ID and
// stores the name, which the tests can compare as text. An ID that no registered message carries
// records nothing. The cast holds because the handler is registered for the test user's class ID
// alone.
void RecordMessage(Object* receiver, int32_t messageID, MessageData*)
{
    TestMeshUser& user = *static_cast<TestMeshUser*>(receiver);
    for (MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
    {
        if (message->messageID == messageID)
        {
            user.received.push_back(message->messageName);
            break;
        }
    }
    // Leaving comes after the recording, so the message that triggered it still shows in the
    // received list. The node is unlinked while the mesh is still telling its users.
    if (user.leaveOnMessage)
        user.node.RemoveFromList();
}

PPtr<Mesh> GetRendererMesh(Component& renderer)
{
    return static_cast<MeshRenderer&>(renderer).mesh;
}

// The count rises on each call, even when the mesh assigned is the one already held, so it counts
// calls and not changes.
void SetRendererMesh(Component& renderer, PPtr<Mesh> mesh)
{
    MeshRenderer& target = static_cast<MeshRenderer&>(renderer);
    target.mesh = mesh;
    ++target.setCount;
}

void RegisterTestAndEngineClasses()
{
    RegisterAllClasses();
    RegisterMeshClasses();
    RegisterMeshTestClasses();
}

::testing::Environment* const kMeshTestEnvironment =
    AddEngineTestEnvironment(&RegisterTestAndEngineClasses, [] { SetWorldPlaying(true); });
} // namespace

// Subscribes one handler to the three mesh messages. A mesh message missing from this list would
// never reach the received list of a test user.
void TestMeshUser::InitializeClass()
{
    const EngineMessages& messages = GetEngineMessages();
    for (const MessageIdentifier* message :
         {&messages.didModifyMesh, &messages.didModifyMeshBounds, &messages.didModifyMeshDelete})
        GameObject::RegisterMessageHandler(MeshTestClassID::User, *message, &RecordMessage, 0);
}

// Gives the mesh filter a getter and setter keyed by class ID, so it can reach the renderer's mesh
// through a plain Component reference.
void MeshRenderer::InitializeClass()
{
    MeshFilter::SetSiblingMeshAccess(ClassID::MeshRenderer, {&GetRendererMesh, &SetRendererMesh});
}

void RegisterMeshTestClasses()
{
    RegisterClassCallbacksOf<TestMeshUser>(&TestMeshUser::InitializeClass);
    RegisterClassCallbacksOf<MeshRenderer>(&MeshRenderer::InitializeClass);
}
