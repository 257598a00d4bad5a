// The component that names its game object's mesh and hands it to the sibling components
// that draw or emit from it (the mesh renderer and the mesh particle emitter).
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

class MeshFilter : public Component
{
    VORIX_OBJECT_CLASS(MeshFilter, Component)

public:
    // How the filter reads and sets the mesh of a sibling class; the mesh renderer (23) and the
    // mesh particle emitter (87) install theirs when they register.
    struct SiblingMeshAccess
    {
        PPtr<Mesh> (*getMesh)(Component& sibling) = nullptr;
        void (*setMesh)(Component& sibling, PPtr<Mesh> mesh) = nullptr;
    };
    // Classes other than the two are refused with an error.
    static void SetSiblingMeshAccess(int32_t classID, const SiblingMeshAccess& access);
    // Init callback: siblings added later get the mesh through "OnDidAddComponent".
    static void InitializeClass();

    MeshFilter(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    void PostLoadAwake(AwakeFromLoadMode mode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Stores the reference, passes it to the siblings and sets the dirty bit.
    void SetSharedMesh(PPtr<Mesh> mesh);
    // The filter's private copy of its mesh, made and assigned on first use.
    Mesh* GetMesh();
    void SetMesh(Mesh* mesh) { SetSharedMesh(PPtr<Mesh>(mesh)); }
    // Gives each sibling whose mesh differs the filter's mesh.
    void AssignMeshToSiblings();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    PPtr<Mesh> m_Mesh;
};

template <class TransferFunction> inline void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 2050);
}
