// A surface that drops an item where the player taps it, at most one every half second.
using VorixEngine;

public class TapReactiveObject : MonoBehaviour
{
    const float kReach = 10000.0f;
    const float kDropInterval = 0.5f;

    public GameObject dropPrefab;
    public float lastDropTime;
    public float unusedSetting;

    // Where the drop starts for a tap at that point of the surface.
    protected virtual Vector3 DropPoint(Vector3 hitPoint)
    {
        return new Vector3(hitPoint.x, 50.0f, Random.Range(0.0f, 40.0f));
    }

    void Update()
    {
        if (!Input.GetMouseButtonDown(0))
            return;
        RaycastHit hit;
        Ray ray = Camera.main.ScreenPointToRay(Input.mousePosition);
        if (!collider.Raycast(ray, out hit, kReach))
            return;
        if (Time.time <= lastDropTime + kDropInterval)
            return;
        lastDropTime = Time.time;
        if (!dropPrefab)
            return;
        Instantiate(dropPrefab, DropPoint(hit.point), Quaternion.identity);
    }
}
