// The particle renderer: draws the particles of the emitter on its game object as billboards,
// stretched, horizontal or vertical quads in camera space, with sprite-sheet frames chosen by
// each particle's age, through one chunk of the device's dynamic vertex buffer per draw.
#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class ParticleEmitter;
struct MinMaxBox;

// The camera-space offset of half width h across the line from a stretched particle's head
// to its tail, at right angles to the eye direction; zero when that direction is undefined.
Vector2f CalculateStretchedOffset(const Vector3f& eye, const Vector3f& direction, float halfWidth);

class ParticleRenderer : public Renderer
{
    VORIX_OBJECT_CLASS(ParticleRenderer, Renderer)

public:
    enum RenderMode : int32_t
    {
        kBillboard = 0,
        kStretchedInViewPlane = 1,
        kSortedBillboard = 2,
        kStretched = 3,
        kHorizontalBillboard = 4,
        kVerticalBillboard = 5,
    };

    ParticleRenderer(BaseAllocator* allocator, ObjectCreationMode mode);

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void GetWorldAABB(AABB& box) override;
    void GetLocalAABB(AABB& box) override;
    void UpdateSceneNode() override;
    void Render(int subsetIndex, const VertexChannelBindings* channels) override;

    void GenerateUVFrames();
    // An empty table when count x 16 bytes overflows.
    void SetUVFrames(const Rectf* rects, size_t count);
    const std::vector<Rectf>& GetUVFrames() const { return m_UVFrames; }

    int GetRenderMode() const { return m_StretchParticles; }
    void SetRenderMode(int mode);
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float value);
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float value);
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float value);
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float value);
    int GetUVAnimationXTile() const { return m_UVAnimation.xTile; }
    void SetUVAnimationXTile(int value);
    int GetUVAnimationYTile() const { return m_UVAnimation.yTile; }
    void SetUVAnimationYTile(int value);
    float GetUVAnimationCycles() const { return m_UVAnimation.cycles; }
    void SetUVAnimationCycles(float value);

    // The sprite-sheet settings ("UV Animation").
    struct UVAnimation
    {
        int32_t xTile = 1;
        int32_t yTile = 1;
        float cycles = 1.0f;

        static const char* GetTypeString() { return "UVAnimation"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(xTile, "x Tile", 2048);
            transfer.Transfer(yTile, "y Tile", 2048);
            transfer.Transfer(cycles, "cycles", 2048);
        }
    };

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    ParticleEmitter* GetEmitter() const;
    // The emitter's box with the stretched tails and half the largest size around it, in the
    // simulation space.
    bool GetSimulationBounds(MinMaxBox& box) const;

    float m_CameraVelocityScale = 0.0f;
    int32_t m_StretchParticles = kBillboard;
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;
    UVAnimation m_UVAnimation;

    std::vector<Rectf> m_UVFrames;
};

template <class TransferFunction> inline void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", 2048);
    transfer.Transfer(m_LengthScale, "m_LengthScale", 2048);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_UVAnimation, "UV Animation");
}
