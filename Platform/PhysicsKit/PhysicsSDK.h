// The kit's SDK object: global parameters, scenes, cooking, cooked meshes and CCD skeletons.
// One SDK lives at a time; it routes Bullet's allocations through the engine's allocator.
#pragma once

#include "Platform/PhysicsKit/MeshDesc.h"
#include "Platform/SourceLocation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PhysicsKit
{

class ByteStream;
class CCDSkeleton;
class ConvexMesh;
class Scene;
class TriangleMesh;
class UserAllocator;
class UserOutputStream;
struct SceneDesc;

constexpr uint32_t kPhysicsSDKVersion = 0x02080300;

enum Parameter : int
{
    kParamSkinWidth = 1,
    kParamDefaultSleepLinVelSquared = 2,
    kParamDefaultSleepAngVelSquared = 3,
    // Held negated: contacts closing slower than -value do not bounce.
    kParamBounceThreshold = 4,
    kParamMaxAngularVelocity = 7,
    kParamContinuousCD = 8,
    kParamCCDEpsilon = 73,
    kParamImprovedSpringSolver = 98,
};

class PhysicsSDK
{
public:
    ~PhysicsSDK();
    PhysicsSDK(const PhysicsSDK&) = delete;
    PhysicsSDK& operator=(const PhysicsSDK&) = delete;

    // Releases every scene, mesh and skeleton and the SDK itself.
    void release();

    void setParameter(Parameter parameter, float value);
    float getParameter(Parameter parameter) const;

    Scene* createScene(const SceneDesc& desc);
    void releaseScene(Scene& scene);
    uint32_t getNbScenes() const { return static_cast<uint32_t>(m_Scenes.size()); }

    // Cooking checks the description and writes the cooked form into the stream.
    bool cookTriangleMesh(const TriangleMeshDesc& desc, ByteStream& stream);
    bool cookConvexMesh(const ConvexMeshDesc& desc, ByteStream& stream);
    // Reads a cooked mesh; null (with an error report) for malformed data.
    TriangleMesh* createTriangleMesh(ByteStream& stream);
    ConvexMesh* createConvexMesh(ByteStream& stream);
    // A mesh still used by shapes is not released (reported as an invalid operation).
    void releaseTriangleMesh(TriangleMesh& mesh);
    void releaseConvexMesh(ConvexMesh& mesh);
    uint32_t getNbTriangleMeshes() const { return static_cast<uint32_t>(m_TriangleMeshes.size()); }
    uint32_t getNbConvexMeshes() const { return static_cast<uint32_t>(m_ConvexMeshes.size()); }

    CCDSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh);
    void releaseCCDSkeleton(CCDSkeleton& skeleton);

    // Kit-internal: error reporting through the engine's output stream.
    void reportError(int code, const std::string& message, SourceLocation where = SourceLocation::current()) const;
    UserOutputStream* getOutputStream() const { return m_OutputStream; }

private:
    friend PhysicsSDK* CreatePhysicsSDK(uint32_t, UserAllocator*, UserOutputStream*);
    PhysicsSDK(UserAllocator* allocator, UserOutputStream* outputStream);

    UserAllocator* m_Allocator;
    UserOutputStream* m_OutputStream;
    float m_SkinWidth = 0.025f;
    float m_SleepLinVelSquared = 0.15f * 0.15f;
    float m_SleepAngVelSquared = 0.14f * 0.14f;
    float m_BounceThreshold = -2.0f;
    float m_MaxAngularVelocity = 7.0f;
    float m_ContinuousCD = 0.0f;
    float m_CCDEpsilon = 0.01f;
    float m_ImprovedSpringSolver = 1.0f;
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::vector<std::unique_ptr<TriangleMesh>> m_TriangleMeshes;
    std::vector<std::unique_ptr<ConvexMesh>> m_ConvexMeshes;
    std::vector<std::unique_ptr<CCDSkeleton>> m_Skeletons;
};

// Creates the SDK; null when the version does not match the kit or another SDK is alive.
// The allocator (may be null) serves Bullet's allocations while the SDK lives; the output
// stream (may be null) receives every error of the kit.
PhysicsSDK* CreatePhysicsSDK(uint32_t version, UserAllocator* allocator, UserOutputStream* outputStream);
// The one live SDK, null while none exists.
PhysicsSDK* GetLivePhysicsSDK();

} // namespace PhysicsKit
