// The colours a spline path can draw its gizmo in.
public enum SplineGizmoColor
{
    White = 0,
    Black = 1,
    Red = 2,
    Green = 3,
    Blue = 4,
    Cyan = 5,
    Magenta = 6,
    Yellow = 7,
    Gold = 8
}
