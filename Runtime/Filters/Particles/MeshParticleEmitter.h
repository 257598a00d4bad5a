// The mesh particle emitter: new particles start on the vertices or on the triangles of a mesh,
// placed by the emitter's transform, and can leave along the mesh's normals.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"

#include <cstdint>

class MeshParticleEmitter : public ParticleEmitter
{
    VORIX_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter)

public:
    MeshParticleEmitter(BaseAllocator* allocator, ObjectCreationMode mode) : ParticleEmitter(allocator, mode) {}

    // Class init: the game object's mesh filter hands its mesh to the emitter.
    static void InitializeClass();

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    // Stores the mesh and marks the object dirty.
    void SetMesh(PPtr<Mesh> mesh);
    bool GetInterpolateTriangles() const { return m_InterpolateTriangles; }
    void SetInterpolateTriangles(bool value) { m_InterpolateTriangles = value; }
    // Vertices in turn instead of at random.
    bool GetSystematic() const { return m_Systematic; }
    void SetSystematic(bool value) { m_Systematic = value; }
    float GetMinNormalVelocity() const { return m_MinNormalVelocity; }
    void SetMinNormalVelocity(float value) { m_MinNormalVelocity = value; }
    float GetMaxNormalVelocity() const { return m_MaxNormalVelocity; }
    void SetMaxNormalVelocity(float value) { m_MaxNormalVelocity = value; }

    // The mesh emitter's generator (seed 4).
    static XorshiftRandom& GetRandom();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    void InitParticles(ParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& rotation,
                       size_t firstIndex) override;

private:
    // Where a particle starts on the mesh before the transform's scale: a point and its normal.
    struct SourcePoint
    {
        Vector3f point;
        Vector3f normal;
    };
    // The mesh data one emission reads.
    struct EmissionSource
    {
        const Mesh* mesh = nullptr;
        const uint16_t* indices = nullptr;
        size_t indexCount = 0;
        size_t triangleCount = 0;
        bool isStrip = false;
    };

    // False (with the refusal logged where one is due) when the mesh gives nothing to emit from.
    bool PrepareSource(EmissionSource& source) const;
    // The vertex of the systematic and random-vertex modes; the mesh has vertices.
    size_t ChooseVertex(const EmissionSource& source, XorshiftRandom& random);
    SourcePoint PointAtVertex(const EmissionSource& source, size_t vertex) const;
    SourcePoint PointOnTriangle(const EmissionSource& source, XorshiftRandom& random) const;
    // The first index of a triangle of the strip whose three corners differ.
    size_t ChooseStripTriangle(const EmissionSource& source, XorshiftRandom& random) const;

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;
    PPtr<Mesh> m_Mesh;
    // The next vertex of the systematic mode.
    int32_t m_VertexIndex = 0;
};

// Triangles of an index range: count - 2 for a strip, count / 3 for a list.
uint32_t GetPrimitiveCount(uint32_t indexCount, bool isStrip);

template <class TransferFunction> inline void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}
