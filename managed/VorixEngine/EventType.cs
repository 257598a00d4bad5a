// Kinds of GUI events, shared with the native event record.
namespace VorixEngine
{
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        // The delta holds the wheel movement.
        ScrollWheel = 6,
        Repaint = 7,
        // Sent before every other event.
        Layout = 8,
        // Pointer kinds that, like mouse down and up, are ignored outside the innermost clip.
        DragUpdated = 9,
        DragPerform = 10,
        Ignore = 11,
        Used = 12
    }
}
