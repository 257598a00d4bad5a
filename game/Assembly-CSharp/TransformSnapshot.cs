// Keeps a transform's world position and rotation, taken when told to.
using VorixEngine;

public class TransformSnapshot : MonoBehaviour
{
    public Transform target;
    public Vector3 savedPosition = Vector3.zero;
    public Quaternion savedRotation = Quaternion.identity;

    public void TakeSnapshot()
    {
        savedPosition = target.position;
        savedRotation = target.rotation;
    }
}
