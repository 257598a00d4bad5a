// Scripts for the animation tests: the component's plays, states and their enumeration, clips
// made and sampled by script, curves and events; each probe returns the checks that failed.
// The event receivers note what they were given in the journal.
using System;
using System.Collections;
using VorixEngine;

namespace VorixTests
{
    public static class AnimationProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static bool Near(float a, float b)
        {
            return Math.Abs(a - b) < 1e-4f;
        }

        static bool Throws<T>(Action action, string message) where T : Exception
        {
            try
            {
                action();
            }
            catch (T exception)
            {
                return message == null || exception.Message == message;
            }
            catch (Exception)
            {
                return false;
            }
            return false;
        }

        // A clip moving localPosition.x from 0 to 1 over two seconds.
        static AnimationClip MoveClip()
        {
            AnimationClip clip = new AnimationClip();
            clip.name = "move";
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.LinearRamp(0, 0, 2, 1));
            return clip;
        }

        public static string ComponentAndStates()
        {
            failures = "";
            AnimationClip move = MoveClip();
            Check(Near(move.length, 2) && Near(move.frameRate, 60), "clip length and rate");
            GameObject gameObject = new GameObject("animated");
            Animation animation = (Animation)gameObject.AddComponent(typeof(Animation));
            Check(gameObject.animation == animation && animation.transform.animation == animation, "animation getters");
            animation.AddClip(move, "move");
            animation.AddClip(move, "second");
            animation.AddClip(move, "third");
            Check(animation.GetClipCount() == 3, "three clips");
            Check(animation["move"] != null && (object)animation["move"] == (object)animation["move"], "one wrapper per state");
            Check(animation["missing"] == null && animation.FindClip("missing") == null, "missing state");
            Check(animation.FindClip("move") == move && animation.FindClip("second").name == "second", "find clip");

            string order = "";
            foreach (AnimationState state in animation)
                order += state.name + ",";
            Check(order == "move,second,third,", "enumeration order " + order);
            // The enumerator reads states by index: before the first and past the last are refused.
            IEnumerator states = animation.GetEnumerator();
            bool beforeFirst = Throws<VorixException>(() => { object unused = states.Current; }, "Animation State out of bounds!");
            while (states.MoveNext())
            {
            }
            bool pastLast = Throws<VorixException>(() => { object unused = states.Current; }, "Animation State out of bounds!");
            states.Reset();
            Check(beforeFirst && pastLast && states.MoveNext() && ((AnimationState)states.Current).name == "move",
                  "state index bounds");

            AnimationState moving = animation["move"];
            Check(animation.Play("move") && animation.isPlaying && animation.IsPlaying("move") && moving.enabled, "play");
            moving.time = 1;
            animation.Sample();
            Check(Near(gameObject.transform.localPosition.x, 0.5f), "sampled at one second");
            Check(Near(moving.normalizedTime, 0.5f) && Near(moving.length, 2), "normalized time");
            moving.normalizedTime = 0.25f;
            Check(Near(moving.time, 0.5f), "set normalized time");
            moving.normalizedSpeed = 1;
            Check(Near(moving.speed, 2) && Near(moving.normalizedSpeed, 1), "normalized speed");
            moving.wrapMode = WrapMode.Loop;
            moving.layer = 2;
            moving.blendMode = AnimationBlendMode.Additive;
            moving.weight = 0.5f;
            moving.name = "moved";
            Check(moving.wrapMode == WrapMode.Loop && moving.layer == 2 && moving.blendMode == AnimationBlendMode.Additive &&
                  Near(moving.weight, 0.5f) && moving.name == "moved" && moving.clip == move, "state settings");
            animation.Stop();
            Check(!animation.isPlaying, "stopped");

            gameObject.SampleAnimation(move, 2);
            Check(Near(gameObject.transform.localPosition.x, 1), "game object sampled at the end");

            Check(animation.Play("missing"), "a missing state still answers true");
            animation.RemoveClip("second");
            Check(animation.GetClipCount() == 2, "clip removed by name");
            animation.wrapMode = WrapMode.PingPong;
            animation.playAutomatically = false;
            animation.animatePhysics = true;
            Check(animation.wrapMode == WrapMode.PingPong && !animation.playAutomatically && animation.animatePhysics,
                  "component settings");
            animation.RemoveClip(move);
            Check(animation.GetClipCount() == 1, "clip removed");
            Check(moving == null && Throws<NullReferenceException>(() => { float unused = moving.speed; }, null),
                  "a removed state reads as null");
            VorixEngine.Object.DestroyImmediate(gameObject, false);
            VorixEngine.Object.DestroyImmediate(move, false);
            return failures;
        }

        public static string Curves()
        {
            failures = "";
            AnimationCurve ramp = AnimationCurve.LinearRamp(0, 0, 2, 1);
            Keyframe[] keys = ramp.keys;
            Check(keys.Length == 2 && Near(keys[0].outSlope, 0.5f) && Near(keys[1].inSlope, 0.5f) && keys[0].inSlope == 0 &&
                  keys[1].outSlope == 0, "linear ramp keys");
            Check(Near(ramp.Evaluate(1), 0.5f), "ramp evaluates");
            Check(ramp.AddKey(2, 5) == -1 && ramp.length == 2, "a key at an existing time is refused");
            Check(ramp.AddKey(1, 0.75f) == 1 && Near(ramp[1].value, 0.75f), "key added between");

            AnimationCurve curve = new AnimationCurve();
            curve.keys = new Keyframe[] { new Keyframe(3, 3), new Keyframe(1, 1), new Keyframe(2, 2) };
            Check(curve[0].time == 1 && curve[1].time == 2 && curve[2].time == 3, "keys sorted");
            Check(curve.MoveKey(0, new Keyframe(2.5f, 9)) == 1 && curve[1].time == 2.5f, "key moved");
            curve.RemoveKey(0);
            Check(curve.length == 2, "key removed");
            Check(Throws<IndexOutOfRangeException>(() => curve.RemoveKey(2), null) &&
                  Throws<IndexOutOfRangeException>(() => { Keyframe unused = curve[-1]; }, null) &&
                  Throws<IndexOutOfRangeException>(() => curve.SmoothTangents(5, 0), null), "key index bounds");
            curve.preWrapMode = WrapMode.Once;
            curve.postWrapMode = WrapMode.Loop;
            Check(curve.preWrapMode == WrapMode.ClampForever && curve.postWrapMode == WrapMode.Loop, "wrap modes");
            Check(curve.AddKey(new Keyframe(10, 1)) == 2, "key record added");

            AnimationClip clip = MoveClip();
            AnimationEvent made = new AnimationEvent();
            made.time = 0.5f;
            made.functionName = "OnStep";
            made.stringParameter = "text";
            made.intParameter = 7;
            made.floatParameter = 1.5f;
            made.objectReferenceParameter = clip;
            Check(made.data == "text" && made.intParameter == 7 && Near(made.floatParameter, 1.5f) &&
                  made.objectReferenceParameter is AnimationClip && made.animationState == null, "script event fields");
            clip.AddEvent(made);
            VorixEngine.Object.DestroyImmediate(clip, false);
            return failures;
        }

        // Animates the speed field of the game object's AnimatedFieldScript through a clip and
        // answers the sampled value at one second.
        public static string AnimateScriptField(GameObject gameObject)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = "field";
            clip.SetCurve("", typeof(AnimatedFieldScript), "speed", AnimationCurve.LinearRamp(0, 0, 2, 4));
            Animation animation = (Animation)gameObject.AddComponent(typeof(Animation));
            animation.AddClip(clip, "field");
            animation.Play("field");
            animation["field"].time = 1;
            animation.Sample();
            return ((AnimatedFieldScript)gameObject.GetComponent(typeof(AnimatedFieldScript))).speed.ToString();
        }

        // A clip named after the method, with an event at 0.5 s calling it, played on the game
        // object's animation.
        public static void PlayEventClip(GameObject gameObject, string functionName)
        {
            AnimationClip clip = MoveClip();
            AnimationEvent evt = new AnimationEvent();
            evt.time = 0.5f;
            evt.functionName = functionName;
            evt.data = "step";
            evt.intParameter = 3;
            evt.floatParameter = 0.25f;
            clip.AddEvent(evt);
            Animation animation = gameObject.animation;
            if (animation == null)
                animation = (Animation)gameObject.AddComponent(typeof(Animation));
            animation.AddClip(clip, functionName);
            animation.Play(functionName);
        }
    }

    public class AnimationEventReceiver : MonoBehaviour
    {
        public static AnimationEvent kept;

        void OnStep(AnimationEvent evt)
        {
            bool refused = false;
            try
            {
                evt.time = 2;
            }
            catch (VorixException exception)
            {
                refused = exception.Message == "AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data";
            }
            kept = evt;
            Journal.Add("event " + evt.functionName + " " + evt.time + " " + evt.data + " " + evt.animationState.name + (refused ? " refused" : ""));
        }

        void OnFloat(float value)
        {
            Journal.Add("float " + value);
        }

        void OnInt(int value)
        {
            Journal.Add("int " + value);
        }

        void OnText(string value)
        {
            Journal.Add("text " + value);
        }

        void OnTwo(int a, int b)
        {
            Journal.Add("two");
        }

        IEnumerator OnRoutine()
        {
            Journal.Add("routine start");
            yield return null;
            Journal.Add("routine resumed");
        }

        public static string KeptIsOutOfScope()
        {
            try
            {
                float unused = kept.time;
            }
            catch (NullReferenceException exception)
            {
                return exception.Message;
            }
            return "readable";
        }
    }

    public class AnimatedFieldScript : MonoBehaviour
    {
        public float speed;
    }

    public class SecondEventReceiver : MonoBehaviour
    {
        void OnTwo(int a)
        {
            Journal.Add("second " + a);
        }
    }
}
