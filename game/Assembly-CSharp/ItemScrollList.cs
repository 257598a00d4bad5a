// The vertical list of catalogue items: it follows the finger and glides on; a tap on a row
// puts the item into the tank or takes it out.
using System.Collections.Generic;
using VorixEngine;

public class ItemScrollList : SwipeList
{
    const float kTapDistance = 0.6f;
    const int kVisibleRows = 5;
    // How far a row's middle may pass the window's edge less half a row and still show.
    const float kRowSlack = 0.15f;

    public MenuPage page;
    public List<GameObject> rows = new List<GameObject>();

    protected override int Axis
    {
        get { return 1; }
    }

    public void AddEntry(int index, int itemId, string text)
    {
        GameObject row = MakeEntry(new Vector3(0.0f, -index * spacing, 0.0f));
        if (row == null)
            return;
        ItemEntry entry = (ItemEntry)row.GetComponent(typeof(ItemEntry));
        entry.itemId = itemId;
        entry.label.text = text;
        rows.Add(row);
    }

    public void ClearEntries()
    {
        count = 0;
        offset = -20.0f;
        target = 0.0f;
        PlaceContent();
        holdFrames = 10;
        foreach (GameObject row in rows)
            Destroy(row);
        rows.Clear();
    }

    // While the hold runs, neither easing nor input happens.
    void Update()
    {
        if (!page.shown)
            return;
        if (holdFrames > 0)
        {
            --holdFrames;
            return;
        }
        EaseContent();
        ShowRowsInWindow();
        Vector3 point;
        if (Input.GetMouseButtonDown(0) && FingerPoint(out point))
        {
            dragging = true;
            dragDistance = 0.0f;
            lastPoint = point;
            return;
        }
        float delta;
        if (dragging && DragStep(out delta))
        {
            target -= delta;
            dragDistance += Mathf.Abs(delta);
        }
        if (Input.GetMouseButtonUp(0))
            Release();
    }

    // Only the rows wholly inside the list's window are shown (and can be tapped), so that a
    // long list never runs over what stands above and below it; a row shown again refreshes
    // its state, which may have changed while it was hidden.
    void ShowRowsInWindow()
    {
        BoxCollider window = (BoxCollider)collider;
        float reach = window.size.y / 2.0f - spacing / 2.0f + kRowSlack;
        float scroll = contentRoot.transform.localPosition.y;
        foreach (GameObject row in rows)
        {
            if (row == null)
                continue;
            bool inside = Mathf.Abs(scroll + row.transform.localPosition.y - window.center.y) <= reach;
            if (row.active == inside)
                continue;
            row.SetActiveRecursively(inside);
            if (inside)
                row.SendMessage("RefreshEntries", SendMessageOptions.DontRequireReceiver);
        }
    }

    void Release()
    {
        if (dragDistance < kTapDistance)
            ToggleRowsUnderFinger();
        dragging = false;
        ClampScroll();
    }

    void ToggleRowsUnderFinger()
    {
        Ray ray = listCamera.ScreenPointToRay(Input.mousePosition);
        foreach (GameObject row in rows)
        {
            RaycastHit hit;
            if (row == null || !row.active || !row.collider || !row.collider.Raycast(ray, out hit, float.PositiveInfinity))
                continue;
            ItemEntry entry = (ItemEntry)row.GetComponent(typeof(ItemEntry));
            TankContents.instance.ToggleItem(entry.itemId);
            contentRoot.BroadcastMessage("RefreshEntries", SendMessageOptions.DontRequireReceiver);
        }
    }

    // Five rows or fewer do not scroll.
    void ClampScroll()
    {
        if (count <= kVisibleRows)
            target = 0.0f;
        else
            target = Mathf.Clamp(target, 0.0f, (count - kVisibleRows) * spacing);
    }
}
