// Components for the mesh tests: a user that records the mesh messages it receives, and a
// stand-in of the mesh renderer (class ID 23) that takes its mesh from a mesh filter.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <string>
#include <vector>

namespace MeshTestClassID
{
enum : int32_t
{
    User = 187,
};
}

class TestMeshUser : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(TestMeshUser, Component, MeshTestClassID::User, false)

public:
    TestMeshUser(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode), node(this) {}
    static void InitializeClass();

    ListNode<Component> node;
    std::vector<std::string> received;
    // Set to leave the mesh's user list while handling a message.
    bool leaveOnMessage = false;
};

class MeshRenderer : public Component
{
    VORIX_OBJECT_CLASS(MeshRenderer, Component)

public:
    MeshRenderer(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}
    static void InitializeClass();

    PPtr<Mesh> mesh;
    int setCount = 0;
};

void RegisterMeshTestClasses();
