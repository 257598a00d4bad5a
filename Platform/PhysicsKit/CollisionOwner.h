// Kit-internal tag kept as the user pointer of every Bullet collision object: which actor
// (and, for single-shape and trigger objects, which shape) the object stands for.
#pragma once

namespace PhysicsKit
{

class Actor;
class Shape;

struct CollisionOwner
{
    Actor* actor = nullptr;
    // The shape when the object holds exactly one kit shape; null for compounds and empty bodies.
    Shape* shape = nullptr;
    bool isTrigger = false;
};

} // namespace PhysicsKit
