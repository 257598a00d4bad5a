// A block of text that the finger scrolls vertically, or that scrolls by itself and starts
// over at the end; it works only while the text is on screen.
using VorixEngine;

public class ScrollingText : SwipeList
{
    const float kRestart = -7.6f;
    const float kAutoStep = 0.02f;

    public float scrollRange;
    public bool autoMode;

    protected override int Axis
    {
        get { return 1; }
    }

    public void ResetScroll()
    {
        offset = autoMode ? kRestart : 0.0f;
        target = offset;
    }

    void Update()
    {
        if (!contentRoot.renderer || !contentRoot.renderer.isVisible)
            return;
        EaseContent();
        if (autoMode)
        {
            target += kAutoStep;
            if (target > scrollRange)
            {
                offset = kRestart;
                target = kRestart;
            }
            return;
        }
        Vector3 point;
        if (Input.GetMouseButtonDown(0) && FingerPoint(out point))
        {
            dragging = true;
            lastPoint = point;
            return;
        }
        float delta;
        if (dragging && DragStep(out delta))
            target -= delta;
        if (Input.GetMouseButtonUp(0))
        {
            dragging = false;
            target = Mathf.Clamp(target, 0.0f, scrollRange);
        }
    }
}
