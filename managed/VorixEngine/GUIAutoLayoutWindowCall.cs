// Stands in for the function of a window drawn with automatic layout: it makes the window's
// root group a window root in the layout event, then runs the script's function.
namespace VorixEngine
{
    internal sealed class GUIAutoLayoutWindowCall
    {
        internal WindowCallback function;
        internal GUIAutoLayoutOption[] options;
        internal Rect rect;

        internal GUIAutoLayoutWindowCall(WindowCallback function, Rect rect, GUIAutoLayoutOption[] options)
        {
            this.function = function;
            this.rect = rect;
            this.options = options;
        }

        internal void Run(int windowID)
        {
            GUIAutoLayoutGroup root = GUIAutoLayoutUtility.current.group;
            GUIWindowRecord window = WindowRegistry.current.FindWindow(windowID);
            if (Event.active.type == EventType.Layout)
            {
                root.originAtZero = true;
                root.rect = rect;
                if (options != null)
                    root.TakeOptions(options);
                root.isWindow = true;
                root.windowID = windowID;
                root.style = window.style;
            }
            root.ResetCursor();
            function(windowID);
        }
    }
}
