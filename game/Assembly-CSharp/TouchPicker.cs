// Slides a placed tank item sideways under the finger while the menu's arrange mode is on,
// keeping its height, and stores every move as the item's saved x position. It also keeps
// the count of enabled pickable items.
using VorixEngine;

public class TouchPicker : MonoBehaviour
{
    const float kTankHalfWidth = 31.0f;

    public GameObject dragTarget;
    public bool dragging;
    public Vector3 screenPoint;
    public Vector3 grabOffset;
    public int itemId;

    void OnEnable()
    {
        ProgressStore.ActivePickables += 1;
        Debug.Log("Pickable items: " + ProgressStore.ActivePickables + ", enabled " + gameObject.name);
    }

    void OnDisable()
    {
        ProgressStore.ActivePickables -= 1;
        Debug.Log("Pickable items: " + ProgressStore.ActivePickables + ", disabled " + gameObject.name);
    }

    public void SetItemId(int id)
    {
        Debug.Log("Pickable item id " + id);
        itemId = id;
    }

    public void BeginDrag()
    {
        dragging = true;
        Camera view = Camera.main;
        screenPoint = view.WorldToScreenPoint(dragTarget.transform.position);
        grabOffset = dragTarget.transform.position - view.ScreenToWorldPoint(FingerAtDepth());
    }

    // The finger (the mean of the fingers on the screen) at the depth the drag began at.
    Vector3 FingerAtDepth()
    {
        Vector3 finger = Input.mousePosition;
        return new Vector3(finger.x, finger.y, screenPoint.z);
    }

    void Update()
    {
        if (MainMenu.instance && MainMenu.instance.arrangeMode && dragging && Input.GetMouseButton(0))
        {
            Vector3 position = Camera.main.ScreenToWorldPoint(FingerAtDepth()) + grabOffset;
            position.x = Mathf.Clamp(position.x, -kTankHalfWidth, kTankHalfWidth);
            position.y = dragTarget.transform.position.y;
            dragTarget.transform.position = position;
            PlayerPrefs.SetFloat(TankContents.PositionKey(itemId), position.x);
        }
        if (Input.GetMouseButtonUp(0))
            dragging = false;
    }
}
