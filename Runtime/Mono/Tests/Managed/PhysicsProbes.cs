// Scripts for the physics tests: world queries by layer mask, rigid-body settings and forces,
// collider settings and materials, each returning the checks that failed; and listeners that
// note the collision and trigger messages they receive.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class PhysicsProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static bool Near(float a, float b)
        {
            return Math.Abs(a - b) < 1e-3f;
        }

        static bool Near(Vector3 a, Vector3 b)
        {
            return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
        }

        static GameObject Box(string name, Vector3 position, Vector3 size, int layer)
        {
            GameObject box = new GameObject(name);
            box.layer = layer;
            box.transform.position = position;
            BoxCollider collider = (BoxCollider)box.AddComponent(typeof(BoxCollider));
            collider.size = size;
            return box;
        }

        // A box on layer 0 at z = 5 and one on layer 2 (which the default mask leaves out) at z = 10.
        public static string Queries()
        {
            failures = "";
            GameObject near = Box("near", new Vector3(0f, 0f, 5f), Vector3.one, 0);
            GameObject far = Box("far", new Vector3(0f, 0f, 10f), Vector3.one, 2);
            try
            {
                Vector3 forward = new Vector3(0f, 0f, 1f);
                RaycastHit hit;
                Check(Physics.Raycast(Vector3.zero, forward, out hit), "raycast hits");
                Check(hit.collider == near.collider, "hit collider");
                Check(Near(hit.point, new Vector3(0f, 0f, 4.5f)), "hit point");
                Check(Near(hit.normal, new Vector3(0f, 0f, -1f)), "hit normal");
                Check(Near(hit.distance, 4.5f), "hit distance");
                Check(hit.rigidbody == null && hit.transform == near.transform, "static hit has the collider's transform");

                RaycastHit scaled;
                Check(Physics.Raycast(Vector3.zero, new Vector3(0f, 0f, 10f), out scaled, 100f) &&
                      Near(scaled.distance, 4.5f), "direction normalised, distance not scaled");
                Check(!Physics.Raycast(Vector3.zero, forward, 4f), "distance limits the ray");

                // The zero direction casts nothing and clears the collider the hit held.
                Check(!Physics.Raycast(Vector3.zero, Vector3.zero, out hit) && hit.collider == null &&
                      Near(hit.distance, 4.5f), "zero direction clears only the collider");

                Vector3 behindNear = new Vector3(0f, 0f, 7f);
                Check(!Physics.Raycast(behindNear, forward), "default mask leaves layer 2 out");
                Check(Physics.Raycast(behindNear, forward, float.PositiveInfinity, -1), "mask -1 reaches layer 2");
                Check(!Physics.Linecast(Vector3.zero, Vector3.zero), "empty segment");
                Check(Physics.Linecast(Vector3.zero, new Vector3(0f, 0f, 6f)), "segment through the box");

                RaycastHit[] all = Physics.RaycastAll(Vector3.zero, forward, float.PositiveInfinity, -1);
                bool bothFound = all.Length == 2 && ((all[0].collider == near.collider && all[1].collider == far.collider) ||
                                                     (all[0].collider == far.collider && all[1].collider == near.collider));
                Check(bothFound, "raycast all finds both boxes");
                Check(Physics.RaycastAll(Vector3.zero, forward).Length == 1, "raycast all with the default mask");
                RaycastHit[] none = Physics.RaycastAll(Vector3.zero, new Vector3(0f, 1f, 0f));
                Check(none != null && none.Length == 0, "raycast all miss is empty");
                Check(Physics.RaycastAll(Vector3.zero, Vector3.zero).Length == 0, "raycast all zero direction");

                RaycastHit sphereHit;
                Check(Physics.SphereCast(Vector3.zero, 0.5f, forward, out sphereHit) && Near(sphereHit.distance, 4f) &&
                      sphereHit.collider == near.collider, "sphere cast");
                Check(Physics.SphereCast(new Ray(Vector3.zero, forward), 0.5f), "sphere cast along a ray");
                RaycastHit[] swept = Physics.SphereCastAll(Vector3.zero, 0.25f, forward, float.PositiveInfinity, -1);
                Check(swept.Length == 2, "sphere cast all");
                Check(Physics.CapsuleCast(new Vector3(0f, -0.25f, 0f), new Vector3(0f, 0.25f, 0f), 0.2f, forward),
                      "capsule cast");

                Check(Physics.CheckSphere(new Vector3(0f, 0f, 5f), 0.1f), "check sphere inside");
                Check(!Physics.CheckSphere(new Vector3(0f, 0f, 10f), 0.1f), "check sphere on layer 2, default mask");
                Check(Physics.CheckSphere(new Vector3(0f, 0f, 10f), 0.1f, -1), "check sphere on layer 2, all layers");
                Check(Physics.CheckCapsule(new Vector3(0f, 0f, 4f), new Vector3(0f, 0f, 6f), 0.1f), "check capsule");

                Collider[] overlapping = Physics.OverlapSphere(new Vector3(0f, 0f, 10f), 0.5f);
                Check(overlapping.Length == 1 && overlapping[0] == far.collider, "overlap sphere takes every layer");
                Check(Physics.OverlapSphere(new Vector3(0f, 0f, 10f), 0.5f, 1).Length == 0, "overlap sphere by mask");

                bool refused = false;
                try
                {
                    Physics.IgnoreCollision(null, near.collider);
                }
                catch (NullReferenceException)
                {
                    refused = true;
                }
                Check(refused, "ignoring collisions with a null collider raises");

                Physics.IgnoreLayerCollision(3, 5, true);
                Check(Physics.GetIgnoreLayerCollision(5, 3), "ignored layer pair is symmetric");
                Physics.IgnoreLayerCollision(3, 5, false);
                Check(!Physics.GetIgnoreLayerCollision(3, 5), "layer pair collides again");

                Physics.penetrationPenaltyForce = 3f;
                Check(Physics.penetrationPenaltyForce == 0f, "penetration penalty force reads 0");
                Physics.bounceThreshold = 1.5f;
                Check(Near(Physics.legacyBounceThreshold, 1.5f), "legacy bounce threshold");
                Physics.solverIterationCount = 500;
                Check(Physics.solverIterationCount == 100, "solver iterations clamped");
                Physics.solverIterationCount = 6;
                Vector3 gravity = Physics.gravity;
                Check(Near(gravity, new Vector3(0f, -9.81f, 0f)), "default gravity");
            }
            finally
            {
                VorixEngine.Object.DestroyImmediate(near);
                VorixEngine.Object.DestroyImmediate(far);
            }
            return failures;
        }

        public static string Bodies()
        {
            failures = "";
            GameObject plain = new GameObject("plain");
            GameObject falling = Box("body", new Vector3(0f, 5f, 0f), Vector3.one, 0);
            GameObject wall = Box("wall", new Vector3(0f, 5f, 5f), Vector3.one, 0);
            try
            {
                Check(plain.rigidbody == null && plain.collider == null, "no rigidbody or collider");
                Rigidbody body = (Rigidbody)falling.AddComponent(typeof(Rigidbody));
                Check(falling.rigidbody == body && falling.transform.rigidbody == body, "rigidbody getters");
                Check(falling.collider is BoxCollider && body.collider == falling.collider, "collider getters");
                Check(falling.collider.attachedRigidbody == body, "attached rigidbody");

                Check(falling.constantForce == null, "no constant force");
                ConstantForce push = (ConstantForce)falling.AddComponent(typeof(ConstantForce));
                Check(falling.constantForce == push && body.constantForce == push, "constant force getters");
                push.force = new Vector3(1f, 2f, 3f);
                push.relativeForce = new Vector3(4f, 5f, 6f);
                push.torque = new Vector3(0f, 1f, 0f);
                push.relativeTorque = new Vector3(0f, 0f, 2f);
                // Read back before any fixed step applied them.
                Check(push.force == new Vector3(1f, 2f, 3f) && push.relativeForce == new Vector3(4f, 5f, 6f) &&
                      push.torque == new Vector3(0f, 1f, 0f) && push.relativeTorque == new Vector3(0f, 0f, 2f),
                      "constant force fields");
                VorixEngine.Object.DestroyImmediate(push);

                body.mass = 2f;
                Check(Near(body.mass, 2f), "mass");
                body.drag = 0.5f;
                Check(Near(body.drag, 0.5f), "drag");
                body.velocity = new Vector3(1f, 2f, 3f);
                Check(Near(body.velocity, new Vector3(1f, 2f, 3f)), "velocity");

                body.isKinematic = true;
                Check(body.isKinematic, "kinematic");
                body.velocity = Vector3.zero;
                body.AddForce(0f, 100f, 0f, ForceKind.VelocityChange);
                Check(Near(body.velocity, Vector3.zero), "forces leave a kinematic body alone");
                body.isKinematic = false;
                body.AddForce(new Vector3(0f, 10f, 0f), ForceKind.VelocityChange);
                Check(Near(body.velocity, new Vector3(0f, 10f, 0f)), "velocity change");
                body.velocity = Vector3.zero;

                body.MovePosition(new Vector3(0f, 6f, 0f));
                Check(Near(body.position, new Vector3(0f, 6f, 0f)), "move position of a dynamic body is at once");
                body.MovePosition(new Vector3(0f, 5f, 0f));

                body.interpolation = InterpolationMode.Extrapolate;
                Check(body.interpolation == InterpolationMode.Extrapolate, "interpolation");
                body.interpolation = (InterpolationMode)258;
                Check((int)body.interpolation == 2, "interpolation is one byte");
                body.useGravity = false;
                Check(!body.useGravity, "use gravity");

                RaycastHit hit;
                Check(body.SweepTest(new Vector3(0f, 0f, 5f), out hit) && hit.collider == wall.collider &&
                      Near(hit.distance, 4f), "sweep test");
                Check(hit.rigidbody == null && hit.transform == wall.transform, "sweep hit of a static box");
                Check(!body.SweepTest(Vector3.zero, out hit) && hit.collider == null, "sweep with zero direction");
                Check(body.SweepTestAll(new Vector3(0f, 0f, 1f)).Length == 1, "sweep test all");
                Check(Near(body.ClosestPointOnBounds(new Vector3(0f, 5f, -3f)), new Vector3(0f, 5f, -0.5f)),
                      "closest point on the body's bounds");
            }
            finally
            {
                VorixEngine.Object.DestroyImmediate(plain);
                VorixEngine.Object.DestroyImmediate(falling);
                VorixEngine.Object.DestroyImmediate(wall);
            }
            return failures;
        }

        public static string Colliders()
        {
            failures = "";
            GameObject first = Box("first", new Vector3(1f, 2f, 3f), new Vector3(2f, 2f, 2f), 0);
            GameObject second = Box("second", new Vector3(10f, 0f, 0f), Vector3.one, 0);
            try
            {
                BoxCollider box = (BoxCollider)first.collider;
                Bounds bounds = box.bounds;
                Check(Near(bounds.center, new Vector3(1f, 2f, 3f)) && Near(bounds.extents, Vector3.one), "bounds");
                Check(Near(box.ClosestPointOnBounds(new Vector3(5f, 2f, 3f)), new Vector3(2f, 2f, 3f)),
                      "closest point on bounds");
                Check(Near(box.ClosestPointOnBounds(new Vector3(1f, 2.5f, 3f)), new Vector3(1f, 2.5f, 3f)),
                      "a point inside is its own closest point");
                box.extents = Vector3.one;
                Check(Near(box.size, new Vector3(2f, 2f, 2f)), "extents set the size");
                box.isTrigger = true;
                Check(box.isTrigger, "trigger");
                box.isTrigger = false;

                RaycastHit hit;
                Check(box.Raycast(new Ray(new Vector3(1f, 2f, -5f), new Vector3(0f, 0f, 1f)), out hit, 100f) &&
                      hit.collider == box && Near(hit.distance, 7f), "collider raycast");
                Check(!second.collider.Raycast(new Ray(new Vector3(1f, 2f, -5f), new Vector3(0f, 0f, 1f)), out hit,
                                               100f), "collider raycast misses other colliders' shapes");

                PhysicMaterial own = box.material;
                Check(own != null && own.name == "Default (Instance)", "material of a collider without one");
                Check(box.material == own && box.sharedMaterial == own, "the instance is kept");

                PhysicMaterial ice = new PhysicMaterial("Ice");
                ice.bounciness = 0.25f;
                box.sharedMaterial = ice;
                second.collider.sharedMaterial = ice;
                PhysicMaterial copy = box.material;
                Check(copy != ice && copy.name == "Ice (Instance)" && Near(copy.bounciness, 0.25f), "material copy");
                copy.bounciness = 0.9f;
                Check(Near(second.collider.sharedMaterial.bounciness, 0.25f), "copy leaves the shared material");
                box.material = ice;
                Check(box.sharedMaterial == ice, "assigning material stores it as it is");

                Check(new PhysicMaterial().name == "", "unnamed material");
                ice.frictionCombine = MaterialCombineMode.Maximum;
                Check(ice.frictionCombine == MaterialCombineMode.Maximum, "friction combine");
                ice.frictionDirection2 = new Vector3(0f, 2f, 0f);
                Check(Near(ice.legacyFrictionDirection, new Vector3(0f, 2f, 0f)), "friction direction");

                SphereCollider sphere = (SphereCollider)second.AddComponent(typeof(SphereCollider));
                sphere.radius = 2f;
                Check(Near(sphere.radius, 2f), "sphere radius");
                CapsuleCollider capsule = (CapsuleCollider)second.AddComponent(typeof(CapsuleCollider));
                capsule.height = 3f;
                capsule.direction = 2;
                capsule.center = new Vector3(0f, 1f, 0f);
                Check(Near(capsule.height, 3f) && capsule.direction == 2 && Near(capsule.center, new Vector3(0f, 1f, 0f)),
                      "capsule settings");
                RaycastCollider ray = (RaycastCollider)second.AddComponent(typeof(RaycastCollider));
                ray.length = 2f;
                ray.center = new Vector3(0f, 0.5f, 0f);
                Check(Near(ray.length, 2f) && Near(ray.center, new Vector3(0f, 0.5f, 0f)), "raycast collider settings");
            }
            finally
            {
                VorixEngine.Object.DestroyImmediate(first);
                VorixEngine.Object.DestroyImmediate(second);
            }
            return failures;
        }

        // The managed logic of the hit record alone.
        public static string HitRecord()
        {
            failures = "";
            RaycastHit hit = new RaycastHit();
            Check(hit.collider == null && hit.rigidbody == null && hit.transform == null, "default hit");
            hit.barycentricCoordinate = new Vector3(0.5f, 0.2f, 0.3f);
            Vector3 weights = hit.barycentricCoordinate;
            Check(Near(weights, new Vector3(0.5f, 0.2f, 0.3f)), "barycentric round trip");
            hit.barycentricCoordinate = new Vector3(0f, 0.2f, 0.3f);
            Check(Near(hit.barycentricCoordinate.x, 0.5f), "first weight from the other two");
            JointMotor motor = new JointMotor();
            motor.freeSpin = true;
            Check(motor.freeSpin, "free spin");
            return failures;
        }
    }

    // Notes each collision and trigger message with what it carried.
    public class CollisionProbe : MonoBehaviour
    {
        void Note(string message, Collision collision)
        {
            string text = message + " " + name + " other=" + collision.collider.name +
                          " body=" + (collision.rigidbody != null ? collision.rigidbody.name : "none") +
                          " object=" + collision.gameObject.name;
            ContactPoint[] contacts = collision.contacts;
            bool sided = contacts.Length > 0;
            foreach (ContactPoint contact in contacts)
                sided = sided && contact.thisCollider == collider && contact.otherCollider == collision.collider;
            text += " contacts=" + (sided ? "sided" : "wrong");
            // The other party's velocity minus the receiver's, and the receiver's normal.
            text += " relative=" + collision.relativeVelocity.y.ToString("R");
            if (contacts.Length > 0)
                text += " normalUp=" + (contacts[0].normal.y > 0f);
            Journal.Add(text);
        }

        void OnCollisionEnter(Collision collision) { Note("enter", collision); }
        void OnCollisionExit(Collision collision) { Journal.Add("exit " + name + " other=" + collision.collider.name); }
        void OnTriggerEnter(Collider other) { Journal.Add("trigger " + name + " other=" + other.name); }
    }
}
