// A layout entry whose height follows the width it was given, by a fixed width-to-height ratio.
namespace VorixEngine
{
    internal sealed class GUIAutoLayoutAspectEntry : GUIAutoLayoutEntry
    {
        internal float aspect;

        internal GUIAutoLayoutAspectEntry(float aspect, GUIAutoLayoutOption[] options)
            : base(0, 0, 0, 0, GUIStyle.blank)
        {
            this.aspect = aspect;
            TakeOptions(options);
        }

        // The widths are placed before any height is measured.
        internal override void MeasureHeight()
        {
            minHeight = maxHeight = rect.width / aspect;
        }
    }
}
