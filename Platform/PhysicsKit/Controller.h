// A capsule character controller: moves by sweeping its capsule through the scene and
// sliding along what it meets, with a step offset and a slope limit. Its kinematic actor
// lets other shapes meet it.
#pragma once

#include "Platform/PhysicsKit/ControllerDesc.h"

#include <cstdint>

namespace PhysicsKit
{

class Actor;
class ControllerManager;
class Scene;
struct SweepQueryHit;

class Controller
{
public:
    Controller(ControllerManager& manager, Scene& scene, Actor& actor, const CapsuleControllerDesc& desc);
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    void* userData = nullptr;

    // Moves by displacement against the shapes of activeGroups; collisionFlags receives the
    // ControllerCollisionFlag bits. sharpness (0..1] filters the reported position.
    void move(const Vec3& displacement, uint32_t activeGroups, float minDist, uint32_t& collisionFlags,
              float sharpness = 1.0f);
    // Teleports the controller; no collision is checked.
    bool setPosition(const ExtendedVec3& position);
    const ExtendedVec3& getPosition() const { return m_Position; }
    const ExtendedVec3& getFilteredPosition() const { return m_FilteredPosition; }
    // The unfiltered position.
    const ExtendedVec3& getDebugPosition() const { return m_Position; }
    Actor* getActor() const { return &m_Actor; }
    void setStepOffset(float offset) { m_StepOffset = offset; }
    float getStepOffset() const { return m_StepOffset; }
    // With collisions off the controller moves freely and its actor collides with nothing.
    void setCollision(bool enabled);
    // The kit keeps no cached view of the scene, so nothing needs refreshing.
    void reportSceneChanged() {}
    bool setRadius(float radius);
    float getRadius() const { return m_Radius; }
    bool setHeight(float height);
    float getHeight() const { return m_Height; }
    float getSlopeLimit() const { return m_SlopeLimit; }
    float getSkinWidth() const { return m_SkinWidth; }
    ControllerInteraction getInteraction() const { return m_Interaction; }

    // Kit-internal.
    Scene& GetScene() const { return m_Scene; }
    void UpdateFilteredPosition();

private:
    struct PassResult
    {
        bool hit = false;
        Vec3 lastNormal;
        bool steepGround = false;
    };
    enum class PassKind
    {
        Up,
        Side,
        Down,
    };
    uint32_t DoMove(const Vec3& displacement, uint32_t activeGroups, float minDist, float stepOffset,
                    bool& landedOnSteep);
    PassResult SweepPass(PassKind kind, Vec3 motion, uint32_t activeGroups, float minDist);
    bool SweepCapsule(const Vec3& from, const Vec3& motion, uint32_t activeGroups, SweepQueryHit& hit) const;
    void ReportHit(const SweepQueryHit& hit, const Vec3& direction, float length);
    Vec3 SurfaceNormal(const SweepQueryHit& hit) const;
    void Depenetrate(uint32_t activeGroups);
    Vec3 Center() const;
    void SetCenter(const Vec3& center);
    bool IsWalkable(const Vec3& normal) const;
    void UpdateActorShape();

    ControllerManager& m_Manager;
    Scene& m_Scene;
    Actor& m_Actor;
    ExtendedVec3 m_Position;
    ExtendedVec3 m_FilteredPosition;
    float m_Sharpness = 1.0f;
    float m_Radius;
    float m_Height;
    float m_SlopeLimit;
    float m_SkinWidth;
    float m_StepOffset;
    UserControllerHitReport* m_Callback;
    ControllerInteraction m_Interaction;
    int m_ClimbingMode;
    bool m_Collision = true;
    // Height of the bottom of the skin at the start of the current move.
    float m_StandingHeight = 0.0f;
};

} // namespace PhysicsKit
