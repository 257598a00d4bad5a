// Scripts for the character controller and mesh collider tests: moves and their flags, the
// controller's settings, and a mesh collider's mesh and flags, each returning the checks that failed.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class CharacterControllerProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static bool Near(float a, float b, float tolerance)
        {
            return Math.Abs(a - b) < tolerance;
        }

        static GameObject Box(string name, Vector3 position, Vector3 size)
        {
            GameObject box = new GameObject(name);
            box.transform.position = position;
            BoxCollider collider = (BoxCollider)box.AddComponent(typeof(BoxCollider));
            collider.size = size;
            return box;
        }

        // A floor whose top is y = 0, a wall whose face is x = 1.5 and a controller on the floor.
        public static string Moves()
        {
            failures = "";
            GameObject floor = Box("floor", new Vector3(0f, -0.5f, 0f), new Vector3(20f, 1f, 20f));
            GameObject wall = Box("wall", new Vector3(2f, 2f, 0f), new Vector3(1f, 4f, 20f));
            GameObject player = new GameObject("player");
            player.transform.position = new Vector3(0f, 1.2f, 0f);
            CharacterController controller = (CharacterController)player.AddComponent(typeof(CharacterController));
            try
            {
                Check(controller.Move(new Vector3(0f, -0.5f, 0f)) == ControllerCollisionFlags.Below, "lands");
                Check(controller.isGrounded && controller.collisionFlags == ControllerCollisionFlags.Below,
                      "grounded after landing");
                Check(controller.Move(new Vector3(0.25f, -0.05f, 0f)) == ControllerCollisionFlags.Below, "walks");
                Check(controller.velocity.x > 0f, "velocity of the walk");
                ControllerCollisionFlags blocked = ControllerCollisionFlags.None;
                for (int i = 0; i < 8; ++i)
                    blocked |= controller.Move(new Vector3(0.25f, -0.05f, 0f));
                Check(blocked == (ControllerCollisionFlags.Sides | ControllerCollisionFlags.Below), "wall blocks");
                Check(Near(player.transform.position.x, 1.5f - controller.radius - 0.08f, 0.05f), "stops at the wall");
                Check(controller.SimpleMove(new Vector3(0f, 0f, 1f)), "simple move stays grounded");

                controller.radius = 0.4f;
                controller.height = 1.5f;
                controller.center = new Vector3(0f, 0.1f, 0f);
                controller.slopeLimit = 30f;
                controller.stepOffset = 0.2f;
                controller.detectCollisions = false;
                Check(controller.radius == 0.4f && controller.height == 1.5f, "radius and height");
                Check(controller.center == new Vector3(0f, 0.1f, 0f), "center");
                Check(controller.slopeLimit == 30f && controller.stepOffset == 0.2f, "slope limit and step offset");
                Check(!controller.detectCollisions, "detect collisions");
                Check(controller.Move(new Vector3(0f, -1f, 0f)) == ControllerCollisionFlags.None,
                      "no collisions without detection");
            }
            finally
            {
                VorixEngine.Object.DestroyImmediate(player);
                VorixEngine.Object.DestroyImmediate(floor);
                VorixEngine.Object.DestroyImmediate(wall);
            }
            return failures;
        }

        // Lands the game object's new controller on a floor; its scripts receive the hit.
        public static string LandOnFloor(GameObject player)
        {
            failures = "";
            GameObject floor = Box("floor", new Vector3(0f, -0.5f, 0f), new Vector3(20f, 1f, 20f));
            player.transform.position = new Vector3(0f, 1.2f, 0f);
            CharacterController controller = (CharacterController)player.AddComponent(typeof(CharacterController));
            Check(controller.Move(new Vector3(0f, -0.5f, 0f)) == ControllerCollisionFlags.Below, "lands");
            VorixEngine.Object.DestroyImmediate(controller);
            VorixEngine.Object.DestroyImmediate(floor);
            return failures;
        }

        // The collider on the given game object holds the quad mesh made natively.
        public static string MeshColliderSettings(GameObject holder)
        {
            failures = "";
            MeshCollider collider = (MeshCollider)holder.collider;
            Mesh mesh = collider.sharedMesh;
            Check(mesh != null && mesh.name == "quad", "shared mesh");
            Check(collider.legacyMesh == mesh, "legacy mesh");
            RaycastHit hit;
            Check(Physics.Raycast(new Vector3(0.5f, 5f, -0.5f), new Vector3(0f, -1f, 0f), out hit), "ray hits the quad");
            Check(hit.collider == collider && hit.triangleIndex == 0, "hit triangle");
            Check(Near(hit.textureCoord.x, 0.75f, 1e-3f) && Near(hit.textureCoord.y, 0.25f, 1e-3f), "texture coordinate");
            Check(hit.textureCoord2 == hit.textureCoord && hit.legacyTextureCoord2 == hit.textureCoord,
                  "second set falls back to the first");
            RaycastHit none = new RaycastHit();
            Check(none.textureCoord == Vector2.zero, "a default hit has no texture coordinate");

            Vector3 above = new Vector3(0.5f, 5f, -0.5f);
            collider.sharedMesh = null;
            Check(collider.sharedMesh == null, "mesh cleared");
            Check(!Physics.Raycast(above, new Vector3(0f, -1f, 0f)), "no shape without a mesh");
            collider.sharedMesh = mesh;
            Check(collider.sharedMesh == mesh && Physics.Raycast(above, new Vector3(0f, -1f, 0f)), "mesh set again");

            // A flat quad has no convex hull: the kit refuses it and the collider has no shape.
            collider.smoothSphereCollisions = true;
            collider.convex = true;
            Check(collider.convex && collider.smoothSphereCollisions, "flags");
            Check(!Physics.Raycast(above, new Vector3(0f, -1f, 0f)), "no hull of a flat mesh");
            return failures;
        }
    }

    public class ControllerHitReceiver : MonoBehaviour
    {
        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            hit.push = true;
            Journal.Add("hit " + hit.collider.name + " " + (hit.moveDirection.y < 0 ? "down" : "up") + " " + hit.push);
        }
    }

    // Declares the hit message with a parameter class the controller's hit is not.
    public class MistypedHitReceiver : MonoBehaviour
    {
        void OnControllerColliderHit(Collision hit)
        {
            Journal.Add("mistyped hit");
        }
    }
}
