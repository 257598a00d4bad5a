// The SDK object: global parameters, owned scenes, cooked meshes and CCD skeletons, and the
// process-wide Bullet settings that go with the one live SDK.
#include "Platform/PhysicsKit/PhysicsSDK.h"

#include "Platform/PhysicsKit/ActorDesc.h"
#include "Platform/PhysicsKit/BulletAllocatorHook.h"
#include "Platform/PhysicsKit/CCDSkeleton.h"
#include "Platform/PhysicsKit/CollisionFilter.h"
#include "Platform/PhysicsKit/ConvexMesh.h"
#include "Platform/PhysicsKit/MeshCooker.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/TriangleMesh.h"
#include "Platform/PhysicsKit/UserOutputStream.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace PhysicsKit
{

namespace
{

// Bullet's default rest time before a body sleeps; restored when the SDK goes.
constexpr float kBulletDefaultDeactivationTime = 2.0f;

// Keeps the one live SDK in a static pointer and has that SDK own its scenes, meshes and skeletons
// through vectors of unique_ptr. Callers get plain pointers, which stay valid until the matching
// release call or the end of the SDK. Construction sets Bullet's process-wide globals and
// destruction puts them back, which is why a second SDK is refused while one lives. Failures go to
// the output stream and come back as null or false.
PhysicsSDK*& LiveSDK()
{
    static PhysicsSDK* sdk = nullptr;
    return sdk;
}

// Finds the object by address and destroys it by erasing its owner. False means it is not in the
// list, and nothing was changed.
template <typename T> bool EraseOwned(std::vector<std::unique_ptr<T>>& owned, T& object)
{
    auto it = std::find_if(owned.begin(), owned.end(), [&](const std::unique_ptr<T>& p) { return p.get() == &object; });
    if (it == owned.end())
        return false;
    owned.erase(it);
    return true;
}

} // namespace

// Compares only the upper 16 bits of the version, so 0x00030001 would match 0x00030007 but not
// 0x00040001. Errors go straight to the caller's stream, as there is no new SDK to report through.
PhysicsSDK* CreatePhysicsSDK(uint32_t version, UserAllocator* allocator, UserOutputStream* outputStream)
{
    if ((version & 0xFFFF0000u) != (kPhysicsSDKVersion & 0xFFFF0000u))
    {
        if (outputStream != nullptr)
            outputStream->reportError(kErrorInvalidParameter,
                                      "CreatePhysicsSDK: the requested version is not this kit's", __FILE__, __LINE__);
        return nullptr;
    }
    if (LiveSDK() != nullptr)
    {
        if (outputStream != nullptr)
            outputStream->reportError(kErrorInvalidOperation, "CreatePhysicsSDK: an SDK already exists", __FILE__,
                                      __LINE__);
        return nullptr;
    }
    // The pointer is set after the constructor returns, so GetLivePhysicsSDK still gives null
    // during construction.
    LiveSDK() = new PhysicsSDK(allocator, outputStream);
    return LiveSDK();
}

PhysicsSDK* GetLivePhysicsSDK()
{
    return LiveSDK();
}

PhysicsSDK::PhysicsSDK(UserAllocator* allocator, UserOutputStream* outputStream)
    : m_Allocator(allocator), m_OutputStream(outputStream)
{
    // Comes first, so the hook is in place before this SDK creates any scene or mesh.
    BulletAllocatorHook::Install(m_Allocator);
    // A body at rest sleeps once its wake counter has run out.
    gDeactivationTime = kDefaultWakeUpCounter;
    // Bullet asks these callbacks whether two child shapes may collide. Compound against compound
    // has its own algorithm with its own global, so both must be set.
    gCompoundChildShapePairCallback = &CollisionFilter::ChildShapesMayCollide;
    gCompoundCompoundChildShapePairCallback = &CollisionFilter::ChildShapesMayCollide;
}

PhysicsSDK::~PhysicsSDK()
{
    // Scenes go first because their shapes use the meshes and skeletons; clearing those lists does
    // not check reference counts as the release methods do.
    m_Scenes.clear();
    m_TriangleMeshes.clear();
    m_ConvexMeshes.clear();
    m_Skeletons.clear();
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    gDeactivationTime = kBulletDefaultDeactivationTime;
    // Removed only after the owned objects are destroyed, so the hook is still in place while they
    // are torn down.
    BulletAllocatorHook::Uninstall();
    if (LiveSDK() == this)
        LiveSDK() = nullptr;
}

// The SDK and everything it owns are gone afterwards, so pointers obtained from it must not be
// used again.
void PhysicsSDK::release()
{
    delete this;
}

// Without an output stream the report is dropped. The text belongs to the caller's string, so a
// stream that keeps it must copy it.
void PhysicsSDK::reportError(int code, const std::string& message, SourceLocation where) const
{
    if (m_OutputStream != nullptr)
        m_OutputStream->reportError(static_cast<ErrorCode>(code), message.c_str(), where.file_name(),
                                    static_cast<int>(where.line()));
}

void PhysicsSDK::setParameter(Parameter parameter, float value)
{
    // Rejected before the clamps, since std::max(value, 0.0f) returns NaN when the value is NaN.
    if (!std::isfinite(value))
    {
        reportError(kErrorInvalidParameter, "PhysicsSDK::setParameter: the value is not finite");
        return;
    }
    switch (parameter)
    {
    case kParamSkinWidth:
        // Negative values are clamped rather than refused: -0.01 is stored as 0 with no report.
        m_SkinWidth = std::max(value, 0.0f);
        break;
    case kParamDefaultSleepLinVelSquared:
        m_SleepLinVelSquared = std::max(value, 0.0f);
        break;
    case kParamDefaultSleepAngVelSquared:
        m_SleepAngVelSquared = std::max(value, 0.0f);
        break;
    case kParamBounceThreshold:
        // Stored as given, so a negative threshold keeps its sign.
        m_BounceThreshold = value;
        break;
    case kParamMaxAngularVelocity:
        m_MaxAngularVelocity = std::max(value, 0.0f);
        break;
    case kParamContinuousCD:
        m_ContinuousCD = value;
        break;
    case kParamCCDEpsilon:
        m_CCDEpsilon = value;
        break;
    case kParamImprovedSpringSolver:
        m_ImprovedSpringSolver = value;
        break;
    default:
        reportError(kErrorInvalidParameter, "PhysicsSDK::setParameter: unknown parameter " + std::to_string(parameter));
    }
}

float PhysicsSDK::getParameter(Parameter parameter) const
{
    switch (parameter)
    {
    case kParamSkinWidth:
        return m_SkinWidth;
    case kParamDefaultSleepLinVelSquared:
        return m_SleepLinVelSquared;
    case kParamDefaultSleepAngVelSquared:
        return m_SleepAngVelSquared;
    case kParamBounceThreshold:
        return m_BounceThreshold;
    case kParamMaxAngularVelocity:
        return m_MaxAngularVelocity;
    case kParamContinuousCD:
        return m_ContinuousCD;
    case kParamCCDEpsilon:
        return m_CCDEpsilon;
    case kParamImprovedSpringSolver:
        return m_ImprovedSpringSolver;
    }
    // Reached only by values outside the cases above. The 0 returned can also be a real setting,
    // so only the report tells them apart.
    reportError(kErrorInvalidParameter, "PhysicsSDK::getParameter: unknown parameter " + std::to_string(parameter));
    return 0.0f;
}

Scene* PhysicsSDK::createScene(const SceneDesc& desc)
{
    // The negated comparison also refuses a NaN time step, which a test for <= 0 would let
    // through.
    if (!IsFinite(desc.gravity) || !(desc.maxTimestep > 0.0f) || desc.maxIter == 0)
    {
        reportError(kErrorInvalidParameter, "PhysicsSDK::createScene: the scene description is invalid");
        return nullptr;
    }
    // Each scene is allocated on its own, so the returned pointer survives growth of the vector.
    m_Scenes.push_back(std::make_unique<Scene>(*this, desc));
    return m_Scenes.back().get();
}

// Destroys the scene on success, leaving the caller's reference dangling.
void PhysicsSDK::releaseScene(Scene& scene)
{
    if (!EraseOwned(m_Scenes, scene))
        reportError(kErrorInvalidParameter, "PhysicsSDK::releaseScene: the scene is not one of this SDK");
}

bool PhysicsSDK::cookTriangleMesh(const TriangleMeshDesc& desc, ByteStream& stream)
{
    std::string error;
    if (MeshCooker::CookTriangleMesh(desc, stream, error))
        return true;
    reportError(kErrorInvalidParameter, "Cooking a triangle mesh failed: " + error);
    return false;
}

bool PhysicsSDK::cookConvexMesh(const ConvexMeshDesc& desc, ByteStream& stream)
{
    std::string error;
    if (MeshCooker::CookConvexMesh(desc, stream, error))
        return true;
    reportError(kErrorInvalidParameter, "Cooking a convex mesh failed: " + error);
    return false;
}

// Reads from the stream's current position; a stream just used for cooking may need rewinding
// first. The SDK keeps ownership of the mesh.
TriangleMesh* PhysicsSDK::createTriangleMesh(ByteStream& stream)
{
    std::string error;
    std::unique_ptr<TriangleMesh> mesh = MeshCooker::ReadTriangleMesh(stream, error);
    if (!mesh)
    {
        reportError(kErrorInvalidParameter, "Creating a triangle mesh failed: " + error);
        return nullptr;
    }
    m_TriangleMeshes.push_back(std::move(mesh));
    return m_TriangleMeshes.back().get();
}

ConvexMesh* PhysicsSDK::createConvexMesh(ByteStream& stream)
{
    std::string error;
    std::unique_ptr<ConvexMesh> mesh = MeshCooker::ReadConvexMesh(stream, error);
    if (!mesh)
    {
        reportError(kErrorInvalidParameter, "Creating a convex mesh failed: " + error);
        return nullptr;
    }
    m_ConvexMeshes.push_back(std::move(mesh));
    return m_ConvexMeshes.back().get();
}

void PhysicsSDK::releaseTriangleMesh(TriangleMesh& mesh)
{
    // The count is read before ownership is checked, so the reference must be to a mesh that still
    // exists. Shapes using it have to go first.
    if (mesh.getReferenceCount() != 0)
    {
        reportError(kErrorInvalidOperation, "PhysicsSDK::releaseTriangleMesh: the mesh is still used by shapes");
        return;
    }
    if (!EraseOwned(m_TriangleMeshes, mesh))
        reportError(kErrorInvalidParameter, "PhysicsSDK::releaseTriangleMesh: the mesh is not one of this SDK");
}

void PhysicsSDK::releaseConvexMesh(ConvexMesh& mesh)
{
    // As for triangle meshes, a mesh in use is reported and kept.
    if (mesh.getReferenceCount() != 0)
    {
        reportError(kErrorInvalidOperation, "PhysicsSDK::releaseConvexMesh: the mesh is still used by shapes");
        return;
    }
    if (!EraseOwned(m_ConvexMeshes, mesh))
        reportError(kErrorInvalidParameter, "PhysicsSDK::releaseConvexMesh: the mesh is not one of this SDK");
}

// Works directly on the caller's description, without a cooked stream, but applies the same point
// and triangle checks as cooking.
CCDSkeleton* PhysicsSDK::createCCDSkeleton(const SimpleTriangleMesh& mesh)
{
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    std::string error;
    if (!MeshCooker::ReadPoints(mesh, 3, points, error) || !MeshCooker::ReadTriangles(mesh, points, indices, error))
    {
        reportError(kErrorInvalidParameter, "Creating a CCD skeleton failed: " + error);
        return nullptr;
    }
    // The skeleton gets the points and the number of triangles; the indices served only for the
    // check and are dropped here.
    m_Skeletons.push_back(std::make_unique<CCDSkeleton>(std::move(points), mesh.numTriangles));
    return m_Skeletons.back().get();
}

void PhysicsSDK::releaseCCDSkeleton(CCDSkeleton& skeleton)
{
    // Refuses while shapes still hold the skeleton, because erasing it would leave them with a
    // dangling pointer.
    if (skeleton.getReferenceCount() != 0)
    {
        reportError(kErrorInvalidOperation, "PhysicsSDK::releaseCCDSkeleton: the skeleton is still used by shapes");
        return;
    }
    if (!EraseOwned(m_Skeletons, skeleton))
        reportError(kErrorInvalidParameter, "PhysicsSDK::releaseCCDSkeleton: the skeleton is not one of this SDK");
}

} // namespace PhysicsKit
