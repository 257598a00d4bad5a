// The physics manager: the global manager that owns the physics world on the kit, keeps the
// world settings, maps layers onto the kit's collision groups, runs the fixed physics step,
// writes simulated poses back into transforms, interpolates bodies between steps, dispatches
// the kit's reports as messages and answers the world queries.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/InterpolationRecord.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsReportRecords.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PhysicsKit
{
class PhysicsSDK;
class Scene;
} // namespace PhysicsKit

class BrokenJointMessage;
class Collider;
class ContactMessage;
class Rigidbody;
class TriggerMessage;
struct Ray;

class PhysicsManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(PhysicsManager, GlobalGameManager)

public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDepthBucketCount = 64;

    PhysicsManager(BaseAllocator* allocator, ObjectCreationMode mode);
    ~PhysicsManager() override;

    // Class callbacks: start the kit before any manager is loaded, shut it down at the end.
    static void InitializePhysics();
    static void CleanupPhysics();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;

    // Player-loop hooks.
    void PostUpdateStep() override { SyncCharacterControllers(); }
    void PreFixedUpdateStep() override { ResetInterpolatedPoses(); }
    void FixedUpdateStep() override { StepSimulation(); }
    void PostFixedUpdateStep() override { InterpolateBodies(); }
    void SceneClosed() override { RecreateSceneIfEmpty(); }
    bool RaycastAny(const Ray& ray, float distance, int layerMask) override;
    void ZeroTimeStep() override { SimulateZeroStep(); }

    void SyncCharacterControllers();
    void ResetInterpolatedPoses();
    void StepSimulation();
    void InterpolateBodies();
    void SimulateZeroStep();
    void RecreateSceneIfEmpty();

    // World settings.
    void SetGravity(const Vector3f& gravity);
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetBounceThreshold(float threshold);
    float GetBounceThreshold() const;
    void SetSleepVelocity(float velocity);
    float GetSleepVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMinPenetrationForPenalty(float penetration);
    float GetMinPenetrationForPenalty() const;
    // Kept in 1..100; used by rigid bodies created afterwards.
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }
    void SetDefaultMaterial(PhysicMaterial* material);
    PhysicMaterial* GetResolvedDefaultMaterial() const { return m_ResolvedDefaultMaterial; }

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    uint32_t GetLayerCollisionMask(int layer) const { return m_LayerCollisionMatrix[static_cast<size_t>(layer)]; }
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    // Queries against the main scene; the ray's direction is a unit vector and an infinite
    // distance reaches everywhere. The all-hits arrays are reused by the next call.
    bool RaycastTest(const Ray& ray, float distance, uint32_t layerMask) const;
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit, uint32_t layerMask) const;
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float distance, uint32_t layerMask) const;
    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                     float distance, RaycastHit& hit, uint32_t layerMask) const;
    const std::vector<RaycastHit>& CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius,
                                                  const Vector3f& direction, float distance, uint32_t layerMask) const;
    bool CheckSphere(const Vector3f& center, float radius, uint32_t layerMask) const;
    bool CheckCapsule(const Vector3f& point1, const Vector3f& point2, float radius, uint32_t layerMask) const;
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask);

    // Used by the components.
    bool GetColliderTransformMessagesEnabled() const { return m_ColliderTransformMessagesEnabled; }
    void AddToDepthBucket(int depth, ListNode<Rigidbody>& node);
    void AddInterpolationRecord(InterpolationRecord& record) { m_InterpolationRecords.PushBack(record.node); }
    void ApplyDefaultMaterial();
    // A destroyed component leaves the pending report records and the overlap results.
    void ForgetCollider(const Collider& collider);
    void ForgetRigidbody(const Rigidbody& body);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    static void CreateScenes();
    void ApplyLayerCollisionMatrix();
    void InstallReports();
    void ReleaseReports();
    void SetColliderTransformMessagesEnabled(bool enabled) { m_ColliderTransformMessagesEnabled = enabled; }
    void WritePosesBack();
    void DispatchTriggers();
    void DispatchContacts();
    void DispatchBrokenJoints();
    template <class TransferFunction> void TransferKitSettings(TransferFunction& transfer);

    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_ResolvedDefaultMaterial = nullptr;
    bool m_RaycastsHitTriggers = true;
    bool m_ColliderTransformMessagesEnabled = true;
    std::vector<Collider*> m_OverlapResults;
    std::vector<TriggerRecord> m_TriggerRecords;
    ContactRecordList m_ContactRecords;
    std::vector<BrokenJointRecord> m_BrokenJointRecords;
    int m_SolverIterationCount = 6;
    ListHead<InterpolationRecord> m_InterpolationRecords;
    ListHead<Rigidbody> m_DepthBuckets[kDepthBucketCount];
    std::vector<uint32_t> m_LayerCollisionMatrix;

    std::unique_ptr<TriggerMessage> m_TriggerReport;
    std::unique_ptr<ContactMessage> m_ContactReport;
    std::unique_ptr<BrokenJointMessage> m_BrokenJointReport;
};

// The manager at manager index 10; GetPhysicsManagerIfExists answers null while there is none.
PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerIfExists();

// The process-wide kit objects: null while the kit did not start.
PhysicsKit::PhysicsSDK* GetPhysicsSDK();
// The one simulated scene.
PhysicsKit::Scene* GetPhysicsScene();
// Never simulated: holds the actors of rigid bodies whose game object is inactive.
PhysicsKit::Scene* GetParkingScene();

// The field list, written once for every transfer backend. The five kit settings are not
// fields: they are read into the kit and written from it.
template <class TransferFunction> inline void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", 2048);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 2048);
    TransferKitSettings(transfer);
    int solverIterationCount = m_SolverIterationCount;
    transfer.Transfer(solverIterationCount, "m_SolverIterationCount");
    if (transfer.IsReading())
        SetSolverIterationCount(solverIterationCount);
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
    if (transfer.IsReading())
        m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}

template <class TransferFunction> inline void PhysicsManager::TransferKitSettings(TransferFunction& transfer)
{
    float bounceThreshold = GetBounceThreshold();
    float sleepVelocity = GetSleepVelocity();
    float sleepAngularVelocity = GetSleepAngularVelocity();
    float maxAngularVelocity = GetMaxAngularVelocity();
    float minPenetration = GetMinPenetrationForPenalty();
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    if (transfer.IsReading())
        SetBounceThreshold(bounceThreshold);
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    if (transfer.IsReading())
        SetSleepVelocity(sleepVelocity);
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    if (transfer.IsReading())
        SetSleepAngularVelocity(sleepAngularVelocity);
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    if (transfer.IsReading())
        SetMaxAngularVelocity(maxAngularVelocity);
    transfer.Transfer(minPenetration, "m_MinPenetrationForPenalty");
    if (transfer.IsReading())
        SetMinPenetrationForPenalty(minPenetration);
}
