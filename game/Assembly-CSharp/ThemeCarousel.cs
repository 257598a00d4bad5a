// The horizontal list of theme pictures: it follows the finger, glides on after release and
// snaps to one entry.
using System.Collections.Generic;
using VorixEngine;

public class ThemeCarousel : SwipeList
{
    const float kDragFactor = 1.6f;
    const float kTapDistance = 0.1f;
    // Half the width of a picture at full size, the size of its neighbours, and how far from
    // the middle a picture may reach: the inside of the page's frame.
    const float kCardHalfWidth = 2.5f;
    const float kSideScale = 0.55f;
    const float kWindowHalfWidth = 6.0f;

    public MenuPage page;
    public List<GameObject> entries = new List<GameObject>();
    public int selected = -1;
    public int muteFrames;

    protected override int Axis
    {
        get { return 0; }
    }

    public void AddEntry(int index, int value, Texture picture)
    {
        GameObject entry = MakeEntry(new Vector3(index * spacing, 0.0f, 0.0f));
        if (entry == null)
            return;
        PictureEntry shown = (PictureEntry)entry.GetComponent(typeof(PictureEntry));
        shown.picture.renderer.material.SetTexture(ShaderNames.kMainTexture, picture);
        shown.value = value;
        entries.Add(entry);
    }

    // The list starts displaced and centred on the current theme.
    public void ClearEntries()
    {
        count = 0;
        offset = 20.0f;
        target = -ProgressStore.ThemeIndex * spacing;
        holdFrames = 15;
        foreach (GameObject entry in entries)
            Destroy(entry);
        entries.Clear();
        Snap();
        selected = -1;
    }

    // The snapped picture stands full size in the middle; its neighbours shrink toward the
    // sides, and a picture that would reach past the panel's inner edge is hidden, so that
    // nothing spills over the page's frame.
    void ShapeCards()
    {
        float scroll = contentRoot.transform.localPosition.x;
        foreach (GameObject entry in entries)
        {
            if (entry == null)
                continue;
            float away = Mathf.Abs(scroll + entry.transform.localPosition.x);
            float scale = Mathf.Lerp(1.0f, kSideScale, away / spacing);
            bool inside = away + kCardHalfWidth * scale <= kWindowHalfWidth;
            if (entry.active != inside)
                entry.SetActiveRecursively(inside);
            entry.transform.localScale = new Vector3(scale, scale, 1.0f);
        }
    }

    public void Nudge()
    {
        target = 12.0f;
        muteFrames = 15;
        Invoke("Snap", 0.1f);
    }

    // Without entries there is nothing to snap to: the target stays where the fill put it, so
    // that the carousel opens centred on the current theme once its entries are there.
    public void Snap()
    {
        if (count <= 0)
        {
            selected = -1;
            return;
        }
        selected = Mathf.Clamp(-(int)((target - spacing / 2.0f) / spacing), 0, count - 1);
        target = -selected * spacing;
    }

    public int SelectedValue
    {
        get
        {
            if (entries.Count == 0 || selected < 0)
                return -1;
            return ((PictureEntry)entries[selected].GetComponent(typeof(PictureEntry))).value;
        }
    }

    public bool IsDragging
    {
        get { return dragging && dragDistance > kTapDistance; }
    }

    void Update()
    {
        if (!page.shown)
            return;
        if (holdFrames > 0)
        {
            --holdFrames;
            PlaceContent();
        }
        else
        {
            EaseContent();
        }
        ShapeCards();
        if (muteFrames > 0)
        {
            --muteFrames;
            return;
        }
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
            target -= delta * kDragFactor;
            dragDistance += Mathf.Abs(delta);
        }
        // The drag distance is kept until the next press, for a tap test after the release.
        if (Input.GetMouseButtonUp(0))
        {
            dragging = false;
            Snap();
        }
    }
}
