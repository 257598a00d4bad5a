// Fish in a tank for the controller's tests: the progress store, the fish school, the touch
// camera's fish report, and fish with their six clips, a skin and wander channels that hold
// one value, so that the steering is repeatable.
using System.Collections.Generic;
using System.Globalization;
using VorixEngine;

namespace GameTests
{
    public static class FishProbes
    {
        static readonly string[] kClips = {"SwimIdle", "SwimSlow", "SwimMedium", "SwimFast", "BendNegative",
                                           "BendPositive"};

        static readonly List<FishController> s_Fish = new List<FishController>();
        static GameObject s_Food;

        static Vector3 Point(string text)
        {
            string[] parts = text.Split(' ');
            return new Vector3(float.Parse(parts[0], CultureInfo.InvariantCulture),
                               float.Parse(parts[1], CultureInfo.InvariantCulture),
                               float.Parse(parts[2], CultureInfo.InvariantCulture));
        }

        static string Two(float value)
        {
            return value.ToString("0.00", CultureInfo.InvariantCulture);
        }

        // A channel that settles on one value from its second update on.
        static void Steady(WanderChannel channel, float value)
        {
            channel.timerMin = channel.timerMax = 100.0f;
            channel.goalMin = channel.goalMax = value;
            channel.rateMin = channel.rateMax = 1.0f;
        }

        // An empty tank whose fish move at the away factor.
        public static string Tank(float awayFactor)
        {
            TankScene.Clear();
            s_Fish.Clear();
            ProgressStore store = (ProgressStore)new GameObject("progress").AddComponent(typeof(ProgressStore));
            store.awayFactor = awayFactor;
            new GameObject("school").AddComponent(typeof(FishSchool));
            // The camera only takes the fish's reports here.
            GameObject view = new GameObject("tank camera");
            view.AddComponent(typeof(Camera));
            ((Behaviour)view.AddComponent(typeof(CameraTouchControl))).enabled = false;
            return "";
        }

        // A fish at the point; it starts at the next frame.
        public static string Fish(string position)
        {
            GameObject fish = new GameObject("fish " + s_Fish.Count);
            fish.transform.position = Point(position);
            Animation clips = (Animation)fish.AddComponent(typeof(Animation));
            foreach (string clip in kClips)
                clips.AddClip(new AnimationClip(), clip);
            AppearanceProbes.AddSkin(fish, 0);
            FishController controller = (FishController)fish.AddComponent(typeof(FishController));
            Steady(controller.speedChannel, 1.0f);
            Steady(controller.turnChannel, 1.0f);
            Steady(controller.climbChannel, 1.0f);
            s_Fish.Add(controller);
            return "";
        }

        // Food of the kind at the point, listed in a new tank registry.
        public static string Food(string setting)
        {
            string[] parts = setting.Split(';');
            TankRegistry registry = TankRegistry.instance;
            if (!registry)
                registry = (TankRegistry)new GameObject("registry").AddComponent(typeof(TankRegistry));
            s_Food = new GameObject("food");
            s_Food.transform.position = Point(parts[0]);
            ExpiringTankItem item = (ExpiringTankItem)s_Food.AddComponent(typeof(ExpiringTankItem));
            item.reach = 20.0f;
            item.lifetime = 100.0f;
            item.kind = int.Parse(parts[1]);
            registry.AddItem(s_Food);
            return "";
        }

        // "state position | speed turnRate | focus".
        public static string State(int index)
        {
            FishController fish = s_Fish[index];
            Vector3 position = fish.transform.position;
            return fish.brain.Current.id + " (" + Two(position.x) + ", " + Two(position.y) + ", " + Two(position.z) + ") | " +
                   Two(fish.speed) + " " + Two(fish.turnRate) + " | " + ProbeText.Of(fish.focus);
        }

        // The lowest and highest roaming height the fish picked at start.
        public static string FocusHeights()
        {
            float lowest = 1000.0f;
            float highest = -1000.0f;
            foreach (FishController fish in s_Fish)
            {
                lowest = Mathf.Min(lowest, fish.focus.y);
                highest = Mathf.Max(highest, fish.focus.y);
            }
            return Two(lowest) + " " + Two(highest);
        }

        // The swim clips' "layer,blendMode,wrapMode" and the bend clips' with ",weight,enabled".
        public static string Clips()
        {
            Animation clips = s_Fish[0].animation;
            string text = "";
            for (int i = 0; i < kClips.Length; ++i)
            {
                AnimationState state = clips[kClips[i]];
                text += (i > 0 ? " " : "") + state.layer + "," + (int)state.blendMode + "," + (int)state.wrapMode;
                if (i >= 4)
                    text += "," + ProbeText.Of(state.weight) + "," + ProbeText.Of(state.enabled);
            }
            return text;
        }

        // The first fish's speed channel holds the value from now on.
        public static string SetCruise(float value)
        {
            WanderChannel channel = s_Fish[0].speedChannel;
            channel.goal = value;
            channel.current = value;
            return "";
        }

        // A touch-drag input that only holds its state, at the point.
        public static string Drag(string position)
        {
            GameObject finger = new GameObject("drag");
            finger.transform.position = Point(position);
            TouchDragInput drag = (TouchDragInput)finger.AddComponent(typeof(TouchDragInput));
            drag.enabled = false;
            drag.dragState = 1;
            return "";
        }

        // A wall (a thin box on the walls' layer) square across the first fish's heading, the
        // distance ahead of it.
        public static string WallAhead(float distance)
        {
            Transform fish = s_Fish[0].transform;
            BoxCollider wall = TankScene.Box("wall", fish.position + fish.forward * distance,
                                            new Vector3(200.0f, 200.0f, 0.1f), 13);
            wall.transform.rotation = Quaternion.LookRotation(fish.forward);
            return "";
        }

        // The first fish's six probe results, one digit each: ahead, close, front left, front
        // right, right, left.
        public static string Probed()
        {
            FishController fish = s_Fish[0];
            bool[] flags = {fish.wallAhead,        fish.wallClose,    fish.blockedFrontLeft,
                            fish.blockedFrontRight, fish.blockedRight, fish.blockedLeft};
            string text = "";
            foreach (bool flag in flags)
                text += flag ? "1" : "0";
            return text;
        }

        // The swim cycles that play on the first fish.
        public static string Playing()
        {
            string text = "";
            foreach (string clip in new string[] {"SwimIdle", "SwimSlow", "SwimMedium", "SwimFast"})
            {
                if (s_Fish[0].animation.IsPlaying(clip))
                    text += (text.Length > 0 ? "," : "") + clip;
            }
            return text;
        }

        // A school of members in a box 40 units wide, some in clumps and some on one spot, moved
        // about and asked round many points; "asks wrong" counts the asks whose crowding (at
        // radii up to a cube's width) differs from a walk over every member, or whose nearest
        // member differs when it is crowded.
        public static string SchoolAgreesWithWalk(int seed)
        {
            System.Random random = new System.Random(seed);
            TankScene.Clear();
            FishSchool school = (FishSchool)new GameObject("school").AddComponent(typeof(FishSchool));
            const int kMembers = 300;
            for (int i = 0; i < kMembers; ++i)
            {
                GameObject fish = new GameObject("member " + i);
                // Every third member joins a clump at the box's middle; every tenth stands on the
                // one before it.
                fish.transform.position = i % 10 == 9 ? school.fish[i - 1].transform.position
                                          : i % 3 == 0 ? RandomPoint(random, 3.0f)
                                                       : RandomPoint(random, 20.0f);
                school.Add((FishController)fish.AddComponent(typeof(FishController)));
            }
            float[] radii = {FishSchool.kCellSize, 4.0f, 2.5f, 0.5f};
            int asks = 0;
            int wrong = 0;
            for (int round = 0; round < 20; ++round)
            {
                for (int moved = 0; moved < 40; ++moved)
                {
                    int index = random.Next(kMembers);
                    Transform body = school.fish[index].transform;
                    body.position += RandomPoint(random, round % 2 == 0 ? 1.0f : 6.0f);
                    school.Moved(index, body.position);
                }
                for (int ask = 0; ask < 50; ++ask)
                {
                    Vector3 point = ask % 2 == 0 ? school.fish[random.Next(kMembers)].transform.position
                                                 : RandomPoint(random, 24.0f);
                    Vector3 walked = school.NearestOtherPosition(point);
                    foreach (float radius in radii)
                    {
                        Vector3 nearest;
                        bool crowded = school.FindCrowding(point, radius, out nearest);
                        bool expected = Vector3.Distance(walked, point) < radius;
                        ++asks;
                        if (crowded != expected || (crowded && !SamePoint(nearest, walked)))
                            ++wrong;
                    }
                }
            }
            return asks + " asks " + wrong + " wrong";
        }

        // Exactly equal, where the vectors' own test allows a tolerance.
        static bool SamePoint(Vector3 a, Vector3 b)
        {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        }

        static Vector3 RandomPoint(System.Random random, float halfWidth)
        {
            return new Vector3(RandomBetween(random, halfWidth), RandomBetween(random, halfWidth),
                               RandomBetween(random, halfWidth));
        }

        static float RandomBetween(System.Random random, float halfWidth)
        {
            return (float)(random.NextDouble() * 2.0 - 1.0) * halfWidth;
        }

        // "foodAlive untended storedKind skinFading".
        public static string Meal()
        {
            TextureChoice skin = (TextureChoice)s_Fish[0].GetComponent(typeof(TextureChoice));
            return (s_Food ? "1" : "0") + " " + TankRegistry.instance.items.Count + " " +
                   ProgressStore.UntendedMinutes + " " + PlayerPrefs.GetInt(TextureChoice.kSkinSlot0Key, -1) + " " +
                   ProbeText.Of(skin.fading);
        }
    }
}
