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
            holder.AddComponent("ParticleAnimator");
            ParticleAnimator animator = (ParticleAnimator)holder.GetComponent(typeof(ParticleAnimator));
            animator.force = new Vector3(0, -1, 0);
            animator.damping = 0.5f;
            animator.autodestruct = true;
            Check(animator.force == new Vector3(0, -1, 0) && animator.damping == 0.5f && animator.autodestruct,
                  "animator settings");
            Color[] keys = { Color.red, Color.green, Color.blue, Color.white, Color.black };
            animator.colorAnimation = keys;
            Color[] read = animator.colorAnimation;
            Check(read.Length == 5 && read[0] == Color.red && read[4] == Color.black, "colour keys");
            bool refused = false;
            try
            {
                animator.colorAnimation = new Color[4];
            }
            catch (VorixException exception)
            {
                refused = exception.Message == " Array needs to contain exactly 5 Colors for colorAnimation.";
            }
            Check(refused, "four colour keys are refused");
            animator.autodestruct = false;
            VorixEngine.Object.DestroyImmediate(holder);
            return failures;
        }
    }
}
