// One constraint on an automatically laid-out control: its kind and a boxed value (a float for
// the sizes, an int for the stretch weights and the spacing).
namespace VorixEngine
{
    public sealed class GUIAutoLayoutOption
    {
        internal object value;
        internal GUIAutoLayoutOptionKind kind;

        public GUIAutoLayoutOption(GUIAutoLayoutOptionKind kind, object value)
        {
            this.value = value;
            this.kind = kind;
        }
    }
}
