// What the pointer is over in one layer of the mouse messages: the game object hit and the
// camera it was seen through.
namespace VorixEngine
{
    public struct HitTarget
    {
        public GameObject target;
        public Camera camera;

        public HitTarget(GameObject target, Camera camera)
        {
            this.target = target;
            this.camera = camera;
        }

        // Nobody needs to listen: most objects under the pointer have no mouse handlers.
        public void SendMessage(string name)
        {
            target.SendMessage(name, null, SendMessageOptions.DontRequireReceiver);
        }

        // Engine-object equality, so a target destroyed since the last pass compares as empty.
        public static bool operator ==(HitTarget a, HitTarget b)
        {
            return a.target == b.target && a.camera == b.camera;
        }

        public static bool operator !=(HitTarget a, HitTarget b)
        {
            return !(a == b);
        }

        public static implicit operator bool(HitTarget hit)
        {
            return hit.target != null && hit.camera != null;
        }

        public override bool Equals(object other)
        {
            return other is HitTarget && this == (HitTarget)other;
        }

        public override int GetHashCode()
        {
            return target == null ? 0 : target.GetHashCode();
        }
    }
}
