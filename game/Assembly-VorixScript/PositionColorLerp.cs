// Turns an eye toward a target object. The component is given no target in the game, so it
// leaves the eye where it is.
using VorixEngine;

public class PositionColorLerp : MonoBehaviour
{
    const float kEyeTravel = 160.0f;

    public GameObject eye;
    public Vector3 lookOffset;

    public void Main()
    {
    }

    void Update()
    {
        Follow(null);
    }

    void Follow(GameObject target)
    {
        if (!target)
            return;
        lookOffset = target.transform.position - transform.position;
        Vector3 eyePosition = eye.transform.localPosition;
        eyePosition.x = lookOffset.x / kEyeTravel;
        eyePosition.y = lookOffset.y / kEyeTravel;
        eye.transform.localPosition = eyePosition;
    }
}
