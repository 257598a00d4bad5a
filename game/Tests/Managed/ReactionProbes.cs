// The tank's small reactions for their tests: a falling item, the tip and reward entries,
// and the shake-driven particles.
using VorixEngine;

namespace GameTests
{
    public static class ReactionProbes
    {
        static TapParticles s_Falling;
        static ShakeParticles s_Shake;

        static ParticleEmitter Emitter(string name)
        {
            ParticleEmitter emitter = (ParticleEmitter)new GameObject(name).AddComponent("EllipsoidParticleEmitter");
            emitter.minEmission = 4;
            emitter.maxEmission = 4;
            return emitter;
        }

        // A falling item at that height with a body that has a child; it runs from the next frame.
        public static string Drop(float height)
        {
            GameObject item = new GameObject("falling");
            item.transform.position = new Vector3(0.0f, height, 30.0f);
            s_Falling = (TapParticles)item.AddComponent(typeof(TapParticles));
            s_Falling.body = new GameObject("body");
            new GameObject("fin").transform.parent = s_Falling.body.transform;
            s_Falling.trailEmitter = Emitter("trail");
            s_Falling.trailEmitter.emit = true;
            s_Falling.burstEmitter = Emitter("burst");
            return "";
        }

        // "landed bodyActive finActive trailEmitting burstParticles itemAlive".
        public static string Falling()
        {
            if (!s_Falling)
                return "gone";
            return ProbeText.Of(s_Falling.landed) + " " + ProbeText.Of(s_Falling.body.active) + " " +
                   ProbeText.Of(s_Falling.body.transform.GetChild(0).gameObject.active) + " " +
                   ProbeText.Of(s_Falling.trailEmitter.emit) + " " + s_Falling.burstEmitter.particleCount + " " +
                   ProbeText.Of(s_Falling.transform.position.y);
        }

        // The named entries sent in order to one object; then "tip welcome reward points bonus early tapBlock".
        public static string Rewards(string entries)
        {
            GameObject holder = new GameObject("rewards");
            holder.AddComponent(typeof(Animation));
            foreach (System.Type type in new System.Type[] {typeof(TipRewardFour), typeof(TipFive), typeof(TipRewardTwo),
                                                            typeof(DisplayFlagMessages)})
                holder.AddComponent(type);
            foreach (string entry in entries.Split(','))
                holder.SendMessage(entry);
            return PlayerPrefs.GetInt(MainMenu.kTipRequestKey) + " " + PlayerPrefs.GetInt(SessionClock.kWelcomeDoneKey) +
                   " " + PlayerPrefs.GetInt(TipRewards.kRewardTakenKey) + " " + ProgressStore.Points + " " +
                   PlayerPrefs.GetInt(SessionClock.kPendingBonusKey) + " " +
                   PlayerPrefs.GetInt(ProgressStore.kEarlyProgressKey) + " " + PlayerPrefs.GetInt(TipRewards.kTapBlockKey);
        }

        public static string Shake()
        {
            s_Shake = (ShakeParticles)new GameObject("shake").AddComponent(typeof(ShakeParticles));
            s_Shake.startEmitter = Emitter("start");
            s_Shake.shakeEmitter = Emitter("shaking");
            return "";
        }

        // "startEmitting shakeEmitting".
        public static string Shaking()
        {
            return ProbeText.Of(s_Shake.startEmitter.emit) + " " + ProbeText.Of(s_Shake.shakeEmitter.emit);
        }
    }
}
