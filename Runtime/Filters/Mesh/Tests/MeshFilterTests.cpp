// The mesh filter: its mesh reaches the sibling renderer (also one added later), the private
// copy behind "mesh", and its serialized reference.
#include "Runtime/Filters/Mesh/MeshFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestClasses.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Holds the one game object of a test and destroys it afterwards, together with its components.
// MakeGameObject has to run before Find, which dereferences the stored pointer.
class MeshFilterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Stays null when a test ends before it made its object.
        if (m_GameObject != nullptr)
            DestroyObjectNow(m_GameObject);
    }

    // Call it once per test: a second call would replace the pointer, and TearDown would destroy
    // only the later object.
    GameObject& MakeGameObject(std::initializer_list<const char*> components)
    {
        m_GameObject = CreateGameObject("Tank", components);
        return *m_GameObject;
    }
    template <class T> T* Find() const { return m_GameObject->QueryComponent<T>(); }

    GameObject* m_GameObject = nullptr;
};
} // namespace

TEST_F(MeshFilterTest, TheSharedMeshReachesTheRendererAlsoWhenItIsAddedLater)
{
    MeshHandle mesh = NewQuadMesh();
    GameObject& gameObject = MakeGameObject({"MeshFilter"});
    MeshFilter* filter = Find<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    filter->SetSharedMesh(mesh.get());
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), mesh->GetInstanceID());

    std::string error;
    // The renderer is added after the mesh was set and nothing sets the mesh again, so adding the
    // component must itself hand the mesh over.
    ASSERT_NE(AddComponent(gameObject, ClassID::MeshRenderer, nullptr, &error), nullptr) << error;
    MeshRenderer* renderer = Find<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh.GetInstanceID(), mesh->GetInstanceID());
    // The count is remembered rather than compared with a fixed number, so the check below
    // concerns only the extra assignment.
    const int setsAfterAdding = renderer->setCount;

    // References that already agree are not set again.
    filter->AssignMeshToSiblings();
    EXPECT_EQ(renderer->setCount, setsAfterAdding);

    // Cleared first, so the dirty flag seen at the end can only come from SetMesh.
    filter->ClearDirty();
    filter->SetMesh(nullptr);
    // An empty reference has instance ID 0; clearing the filter's mesh clears the renderer's too.
    EXPECT_EQ(renderer->mesh.GetInstanceID(), 0);
    EXPECT_TRUE(filter->IsDirty());
}

TEST_F(MeshFilterTest, ReadingMeshMakesOnePrivateCopy)
{
    MeshHandle mesh = NewQuadMesh();
    mesh->SetName("Fish");
    MakeGameObject({"MeshFilter", "MeshRenderer"});
    MeshFilter* filter = Find<MeshFilter>();
    filter->SetSharedMesh(mesh.get());

    // The read itself changes the filter: the copy replaces the shared mesh as its reference and
    // in the sibling renderer, while the original object stays apart.
    MeshHandle copy(filter->GetMesh());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), mesh.get());
    EXPECT_STREQ(copy->GetName(), "Fish Instance");
    // The copy records the filter as its owner, which sets it apart from a shared mesh.
    EXPECT_EQ(copy->GetOwner(), filter->GetInstanceID());
    EXPECT_EQ(copy->GetIndexBuffer(), mesh->GetIndexBuffer());
    EXPECT_EQ(copy->GetUV(), mesh->GetUV());
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), copy->GetInstanceID());
    EXPECT_EQ(Find<MeshRenderer>()->mesh.GetInstanceID(), copy->GetInstanceID());
    // A second read returns the same copy; a new one per read would lose edits made through the
    // earlier pointer.
    EXPECT_EQ(filter->GetMesh(), copy.get());
}

TEST_F(MeshFilterTest, ReadingMeshWithoutOneMakesAnEmptyMeshNamedAfterTheObject)
{
    MakeGameObject({"MeshFilter"});
    MeshFilter* filter = Find<MeshFilter>();
    MeshHandle made(filter->GetMesh());
    ASSERT_NE(made, nullptr);
    // With nothing to copy, the name is that of the game object, without the " Instance" ending a
    // copy gets.
    EXPECT_STREQ(made->GetName(), "Tank");
    EXPECT_EQ(made->GetVertexCount(), 0u);
    // Even without vertices the mesh has one submesh.
    EXPECT_EQ(made->GetSubMeshCount(), 1u);
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), made->GetInstanceID());
}

TEST_F(MeshFilterTest, TheMeshReferenceIsSerializedAsAMeshPointer)
{
    MakeGameObject({"MeshFilter"});
    TypeTree tree;
    GenerateTypeTreeOfObject(*Find<MeshFilter>(), tree);
    const TypeTree* node = TypeTree::FindByPath(tree, "m_Mesh");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_Type, "PPtr<Mesh>");
    // Only the bits 2048 and 2 are required; the mask lets other flags be set as well.
    EXPECT_EQ(node->m_MetaFlag & 2050u, 2050u);
    // The reference is the last field written, after those of the base classes.
    EXPECT_EQ(tree.m_Children.back().m_Name, "m_Mesh");
}
