// A joint that holds the two bodies in their relative pose.
namespace VorixEngine
{
    public class FixedJoint : Joint
    {
        public FixedJoint()
        {
        }
    }
}
