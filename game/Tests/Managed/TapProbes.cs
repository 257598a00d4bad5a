// The reactions that cast rays from the main camera for their tests: drop surfaces, the item
// that plays its clip once when tapped, and the swipe that squirts particles.
using VorixEngine;

namespace GameTests
{
    public static class TapProbes
    {
        const int kItemLayer = 10;

        static GameObject s_Prefab;
        static string s_Kind;
        static TapToAnimate s_Animated;
        static DragByTouch s_Drag;

        static void Camera()
        {
            Camera view = TankScene.MainCamera(new Vector3(0.0f, 20.0f, -100.0f));
            view.gameObject.AddComponent(typeof(ReactionRecorder));
        }

        static ParticleEmitter Emitter(string name)
        {
            ParticleEmitter emitter = (ParticleEmitter)new GameObject(name).AddComponent("EllipsoidParticleEmitter");
            emitter.minEmission = 4;
            emitter.maxEmission = 4;
            emitter.emit = false;
            return emitter;
        }

        // A drop surface of the kind across the middle of the view, a second box to its left,
        // and a food prefab far below the tank.
        public static string Surface(string kind)
        {
            TankScene.Clear();
            Camera();
            s_Kind = kind;
            BoxCollider surface = TankScene.Box("surface", new Vector3(0.0f, 20.0f, 30.0f), new Vector3(40.0f, 10.0f, 2.0f), 0);
            TankScene.Box("rock", new Vector3(-27.0f, 20.0f, 30.0f), new Vector3(10.0f, 10.0f, 2.0f), 0);
            s_Prefab = new GameObject("food");
            s_Prefab.transform.position = new Vector3(0.0f, -1000.0f, 0.0f);
            TapReactiveObject drop = (TapReactiveObject)surface.gameObject.AddComponent(
                kind == "side" ? typeof(SideTapReactiveObject) : typeof(TapReactiveObject));
            drop.dropPrefab = s_Prefab;
            return "";
        }

        // The drops made so far: "count" then each drop's position, x and y to two decimals; a
        // side drop's x is given where its line from the camera crosses the surface's front
        // (z 29), so that a drop on the tap's ray reads as the tapped point.
        public static string Drops()
        {
            string text = "";
            int count = 0;
            foreach (VorixEngine.Object each in VorixEngine.Object.FindObjectsOfType(typeof(GameObject)))
            {
                GameObject found = (GameObject)each;
                if (found.name != "food(Clone)")
                    continue;
                Vector3 position = found.transform.position;
                if (s_Kind == "side")
                    position.x *= (29.0f + 100.0f) / (position.z + 100.0f);
                bool zInRange = position.z >= 0.0f && position.z <= 40.0f;
                text += " " + position.x.ToString("0.##") + "," + position.y.ToString("0.##") + "," + ProbeText.Of(zInRange);
                ++count;
            }
            return count + text;
        }

        // An item that reacts to taps, with a box behind it on the same ray that notes taps too.
        public static string Animated()
        {
            TankScene.Clear();
            ReactionRecorder.Take();
            Camera();
            BoxCollider item = TankScene.Box("shell", new Vector3(0.0f, 20.0f, 30.0f), new Vector3(4.0f, 4.0f, 4.0f), 0);
            Animation clips = (Animation)item.gameObject.AddComponent(typeof(Animation));
            clips.AddClip(new AnimationClip(), "React");
            s_Animated = (TapToAnimate)item.gameObject.AddComponent(typeof(TapToAnimate));
            s_Animated.emitter = Emitter("bubbles");
            s_Animated.emitter.emit = true;
            BoxCollider behind = TankScene.Box("behind", new Vector3(0.0f, 20.0f, 50.0f), new Vector3(4.0f, 4.0f, 4.0f), 0);
            behind.gameObject.AddComponent(typeof(ReactionRecorder));
            return "";
        }

        public static string EnableTap()
        {
            s_Animated.SendMessage("EnableTap");
            return "";
        }

        // "played emitting clipSpeed sinkSpeed y" or "gone"; then the reactions noted.
        public static string AnimatedState()
        {
            string reactions = ReactionRecorder.Take();
            if (!s_Animated)
                return "gone " + reactions;
            return ProbeText.Of(s_Animated.played) + " " + ProbeText.Of(s_Animated.emitter.emit) + " " +
                   ProbeText.Of(s_Animated.anim["React"].speed) + " " + ProbeText.Of(s_Animated.sinkSpeed) + " " +
                   ProbeText.Of(s_Animated.transform.position.y) + " " + reactions;
        }

        // An item on the layer in the middle of the view with its two squirts.
        public static string Swipe(int layer)
        {
            TankScene.Clear();
            Camera();
            BoxCollider item = TankScene.Box("coral", new Vector3(0.0f, 20.0f, 30.0f), new Vector3(10.0f, 10.0f, 2.0f),
                                             layer);
            s_Drag = (DragByTouch)item.gameObject.AddComponent(typeof(DragByTouch));
            s_Drag.squirtA = Emitter("squirt a");
            s_Drag.squirtB = Emitter("squirt b");
            return "";
        }

        static string Squirt(ParticleEmitter emitter)
        {
            // The press point to two decimals: the ray through the screen's centre meets the face near (0, 20).
            Vector3 position = emitter.transform.position;
            return ProbeText.Of(emitter.worldVelocity.y) + " " + emitter.particleCount + " (" +
                   position.x.ToString("0.##") + ", " + position.y.ToString("0.##") + ", " +
                   position.z.ToString("0.##") + ")";
        }

        // "pressed | squirtA | squirtB", each squirt "rise particles position".
        public static string SwipeState()
        {
            return ProbeText.Of(s_Drag.pressed) + " | " + Squirt(s_Drag.squirtA) + " | " + Squirt(s_Drag.squirtB);
        }
    }
}
