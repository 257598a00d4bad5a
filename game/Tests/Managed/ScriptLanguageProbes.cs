// The components written in the script language, for their tests: the pop-in wobble, the
// tip coroutines and the particle placer.
using System;
using VorixEngine;

namespace GameTests
{
    public static class ScriptLanguageProbes
    {
        static GameObject s_Item;

        // An item of scale (2, 2, 2) that pops in; it starts at the next frame.
        public static string Wobble()
        {
            s_Item = new GameObject("wobbling");
            s_Item.transform.localScale = new Vector3(2.0f, 2.0f, 2.0f);
            s_Item.AddComponent(typeof(RotationWobble));
            return "";
        }

        // "scale wobbling" with wobbling 1 while the component is there.
        public static string WobbleState()
        {
            return ProbeText.Of(s_Item.transform.localScale) + " " +
                   ProbeText.Of(s_Item.GetComponent(typeof(RotationWobble)) != null);
        }

        // Both tip coroutines start at the next frame.
        public static string StartTips(string component)
        {
            new GameObject(component).AddComponent(Type.GetType(component + ", Assembly-VorixScript"));
            return "";
        }

        // "tipRequest tipThreeShown", -9 for a missing value.
        public static string Tips()
        {
            return PlayerPrefs.GetInt(MainMenu.kTipRequestKey, -9) + " " + PlayerPrefs.GetInt(TipThreeTrigger.kShownKey, -9);
        }

        // A placer with two spots and an emitter on its object: where it went, whether it emitted,
        // then what an empty spot list does.
        public static string Place()
        {
            GameObject placer = new GameObject("placer");
            ParticleEmitter emitter = (ParticleEmitter)placer.AddComponent("EllipsoidParticleEmitter");
            emitter.minEmission = 5;
            emitter.maxEmission = 5;
            ParticlePlacer script = (ParticlePlacer)placer.AddComponent(typeof(ParticlePlacer));
            GameObject spot = new GameObject("spot");
            spot.transform.position = new Vector3(4.0f, 5.0f, 6.0f);
            script.spots = new GameObject[] {spot, spot};
            script.SendMessage("Start");
            script.PlaceAndEmit();
            string text = ProbeText.Of(placer.transform.position) + " " + emitter.particleCount;
            script.spots = new GameObject[0];
            try
            {
                script.PlaceAndEmit();
            }
            catch (IndexOutOfRangeException)
            {
                text += " index error";
            }
            return text;
        }
    }
}
