// The kinds of constraint a layout option puts on a layout entry or group.
namespace VorixEngine
{
    public enum GUIAutoLayoutOptionKind
    {
        ForcedWidth = 0,
        ForcedHeight = 1,
        WidthAtLeast = 2,
        WidthAtMost = 3,
        HeightAtLeast = 4,
        HeightAtMost = 5,
        GrowsWidth = 6,
        GrowsHeight = 7,
        Spacing = 13
    }
}
