// A swipe up that starts on the item squirts two particle bursts from where the finger
// pressed, the faster the longer the swipe.
using VorixEngine;

public class DragByTouch : MonoBehaviour
{
    const int kItemLayerMask = 1 << 10;
    const float kReach = 1000.0f;
    const float kShortestSwipe = -40.0f;

    public ParticleEmitter squirtA;
    public ParticleEmitter squirtB;
    public bool pressed;
    public Vector3 pressPoint;
    public float pressY;
    public float unusedSetting;

    public void Main()
    {
    }

    void Start()
    {
        pressed = false;
    }

    void Update()
    {
        if (Input.GetMouseButtonDown(0))
            Press();
        if (Input.GetMouseButtonUp(0) && pressed)
            Release();
    }

    void Press()
    {
        RaycastHit hit;
        Ray ray = Camera.main.ScreenPointToRay(Input.mousePosition);
        if (!Physics.Raycast(ray, out hit, kReach, kItemLayerMask))
            return;
        pressed = true;
        pressPoint = hit.point;
        pressY = Input.mousePosition.y;
    }

    // The finger must move up by more than 40 pixels.
    void Release()
    {
        pressed = false;
        float rise = pressY - Input.mousePosition.y;
        if (rise >= kShortestSwipe)
            return;
        float strength = Mathf.Clamp(-(rise + 30.0f) / 120.0f, 0.0f, 1.0f);
        strength = Mathf.Clamp((strength + 0.1f) * 20.0f, 0.0f, 16.0f);

        squirtA.transform.position = pressPoint;
        SetRise(squirtA, strength);
        squirtA.Emit();

        SetRise(squirtB, strength);
        squirtB.transform.position = pressPoint;
        squirtB.Emit();
    }

    static void SetRise(ParticleEmitter emitter, float rise)
    {
        Vector3 velocity = emitter.worldVelocity;
        velocity.y = rise;
        emitter.worldVelocity = velocity;
    }
}
