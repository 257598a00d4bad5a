// Scripts for the particle tests: an emitter's settings, emission and its particles; each probe
// returns the checks that failed.
using VorixEngine;

namespace VorixTests
{
    public static class ParticleProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        public static string Emitter()
        {
            failures = "";
            GameObject holder = new GameObject("sparks");
            holder.AddComponent("EllipsoidParticleEmitter");
            ParticleEmitter emitter = holder.particleEmitter;
            Check(emitter != null && holder.transform.particleEmitter == emitter, "particleEmitter getters");
            if (emitter == null)
                return failures;
            emitter.emit = false;
            emitter.minEnergy = -1;
            emitter.maxEnergy = 2;
            emitter.minEmission = 2.0f;
            emitter.maxEmission = 2.9f;
            emitter.worldVelocity = new Vector3(0, 1, 0);
            Check(emitter.minEnergy == 0 && emitter.maxEnergy == 2 && emitter.worldVelocity == new Vector3(0, 1, 0),
                  "settings, negative energy stored as 0");
            emitter.Emit();
            Check(emitter.particleCount == 2, "Emit draws a count between 2 and 2.9, truncated: " + emitter.particleCount);
            emitter.Emit(new Vector3(1, 2, 3), Vector3.zero, 0.5f, 4, Color.red, 90, 180);
            Particle[] particles = emitter.particles;
            Particle last = particles[particles.Length - 1];
            Check(particles.Length == 3 && last.position == new Vector3(1, 2, 3) && last.energy == 4 &&
                  last.startEnergy == 4 && last.color == Color.red && System.Math.Abs(last.rotation - 90) < 1e-3f &&
                  System.Math.Abs(last.angularVelocity - 180) < 1e-3f, "one emitted particle reads back");
            last.size = 2;
            particles[particles.Length - 1] = last;
            emitter.particles = particles;
            Check(emitter.particles[2].size == 2, "particles written back");
            emitter.ClearParticles();
            Check(emitter.particleCount == 0, "cleared");
            VorixEngine.Object.DestroyImmediate(holder);
            return failures;
        }
    }
}
