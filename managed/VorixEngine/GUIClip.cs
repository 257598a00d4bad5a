// The managed face of the GUI clip stack: nested clip rectangles with scroll offsets, the GUI
// matrix and the conversions between screen space and the innermost clip. All state lives in
// the engine; these methods fill in defaults and copy values in and out.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class GUIClip
    {
        GUIClip()
        {
        }

        // A clip rectangle inside the current one, without scrolling.
        public static void Push(Rect screenRect)
        {
            Push(screenRect, new Vector2(0, 0));
        }

        public static void Push(Rect screenRect, Vector2 scrollOffset)
        {
            Event current = Event.active;
            int type = current != null ? (int)current.type : (int)EventType.Ignore;
            Push(current, type, screenRect, scrollOffset, new Vector2(0, 0), false);
        }

        // The render offset counts only when resetOffset is set: it then becomes the origin
        // drawing uses for the new clip.
        public static void Push(Event evt, int eventType, Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset,
                                bool resetOffset)
        {
            INTERNAL_CALL_Push(evt, eventType, ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        public static void Pop()
        {
            Event current = Event.active;
            Pop(current, current != null ? (int)current.type : (int)EventType.Ignore);
        }

        // Whether the pointer lies inside the innermost clip rectangle.
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // From the innermost clip's space to screen space.
        public static Vector2 Unclip(Vector2 position)
        {
            INTERNAL_CALL_Unclip_Vector2(ref position);
            return position;
        }

        public static Rect Unclip(Rect rect)
        {
            INTERNAL_CALL_Unclip_Rect(ref rect);
            return rect;
        }

        // From screen space to the innermost clip's space.
        public static Vector2 Clip(Vector2 absolutePosition)
        {
            INTERNAL_CALL_Clip_Vector2(ref absolutePosition);
            return absolutePosition;
        }

        public static Rect Clip(Rect absoluteRect)
        {
            INTERNAL_CALL_Clip_Rect(ref absoluteRect);
            return absoluteRect;
        }

        // The innermost clip's rectangle in screen space.
        public static extern Rect topmostRect
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The visible part in the innermost clip's space.
        public static extern Rect visibleRect
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Applies the current clip and matrix again.
        public static void Reapply()
        {
            Event current = Event.active;
            Reapply(current, current != null ? (int)current.type : (int)EventType.Ignore);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 GetMatrix();

        public static void SetMatrix(Event evt, int eventType, Matrix4x4 matrix)
        {
            INTERNAL_CALL_SetMatrix(evt, eventType, ref matrix);
        }

        public static void SetGUIClipRect(Rect rect)
        {
            INTERNAL_CALL_SetGUIClipRect(ref rect);
        }

        public static void SetAbsoluteGUIScroll(Vector2 offset)
        {
            INTERNAL_CALL_SetAbsoluteGUIScroll(ref offset);
        }

        public static Vector2 absoluteMousePosition
        {
            get
            {
                Vector2 position;
                INTERNAL_GetAbsoluteMousePosition(out position);
                return position;
            }
            set { INTERNAL_CALL_SetAbsoluteMousePosition(ref value); }
        }

        // Called when a GUI pass begins, ends, or ends through an exception.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Begin(Event evt, int eventType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void End(int eventType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndThroughException();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Pop(Event evt, int eventType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Reapply(Event evt, int eventType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Push(Event evt, int eventType, ref Rect screenRect, ref Vector2 scrollOffset,
                                              ref Vector2 renderOffset, bool resetOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Unclip_Vector2(ref Vector2 position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Unclip_Rect(ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Clip_Vector2(ref Vector2 absolutePosition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Clip_Rect(ref Rect absoluteRect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(Event evt, int eventType, ref Matrix4x4 matrix);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGUIClipRect(ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetAbsoluteGUIScroll(ref Vector2 offset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetAbsoluteMousePosition(ref Vector2 position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_GetAbsoluteMousePosition(out Vector2 position);
    }
}
