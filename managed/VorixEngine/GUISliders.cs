// The value controls: horizontal and vertical sliders, and scrollbars, whose thumb has a size
// and which step with a button at each end. Pressing a scrollbar's trough pages towards the
// pointer and repeats while held.
using System;

namespace VorixEngine
{
    public partial class GUI
    {
        // Suffixes of the style names of a scrollbar's parts, after the scrollbar style's name.
        const string kThumbSuffix = "thumb";
        const string kLeftButtonSuffix = "leftbutton";
        const string kRightButtonSuffix = "rightbutton";
        const string kUpButtonSuffix = "upbutton";
        const string kDownButtonSuffix = "downbutton";
        // A thumb is grabbed within at least this many pixels in each direction.
        const float kMinimumTouchSize = 12;

        static float s_ScrollerStepPixels = 10.0f;
        static int s_FirstRepeatDelayMs = 250;
        static int s_RepeatIntervalMs = 30;
        static DateTime s_NextRepeatTime = DateTime.Now;
        static int s_RepeatingScrollerID;
        static int s_TroughPageSide;

        // Sliders

        public static float HorizontalValueSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalValueSlider(position, value, leftValue, rightValue, s_Skin.horizontalSlider,
                                         s_Skin.horizontalSliderThumb);
        }

        public static float HorizontalValueSlider(Rect position, float value, float leftValue, float rightValue,
                                                  GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.AllocateControlID(s_SliderHint, FocusKind.Passive, position);
            return ValueSliderCore(position, value, 0, leftValue, rightValue, slider, thumb, true, id);
        }

        public static float VerticalValueSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalValueSlider(position, value, topValue, bottomValue, s_Skin.verticalSlider,
                                       s_Skin.verticalSliderThumb);
        }

        public static float VerticalValueSlider(Rect position, float value, float topValue, float bottomValue,
                                                GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.AllocateControlID(s_SliderHint, FocusKind.Passive, position);
            return ValueSliderCore(position, value, 0, topValue, bottomValue, slider, thumb, false, id);
        }

        // The slider's geometry along its axis, for one event.
        struct SliderAxis
        {
            public float start;
            public float length;
            public float pixelsPerUnit;
            public float thumbStart;
            public float thumbLength;
            public float click;
            public Rect thumbRect;
        }

        static SliderAxis MeasureSlider(Rect r, float value, float size, float start, float end, GUIStyle slider,
                                        GUIStyle thumb, bool horizontal, Vector2 pointer)
        {
            SliderAxis a = new SliderAxis();
            a.start = horizontal ? r.x : r.y;
            a.length = horizontal ? r.width : r.height;
            float sliderPaddingStart = horizontal ? slider.padding.left : slider.padding.top;
            float sliderPaddingSum = horizontal ? slider.padding.horizontal : slider.padding.vertical;
            float forced = horizontal ? thumb.forcedWidth : thumb.forcedHeight;
            float thumbExtent = forced != 0 ? forced : (horizontal ? thumb.padding.horizontal : thumb.padding.vertical);
            a.pixelsPerUnit = (a.length - sliderPaddingSum - thumbExtent) / (end - start);
            if (start < end)
            {
                a.thumbStart = a.start + sliderPaddingStart + (value - start) * a.pixelsPerUnit;
                a.thumbLength = size * a.pixelsPerUnit + thumbExtent;
            }
            else
            {
                a.thumbStart = a.start + sliderPaddingStart + (value + size - start) * a.pixelsPerUnit;
                a.thumbLength = size * -a.pixelsPerUnit + thumbExtent;
            }
            if (horizontal)
            {
                a.thumbRect = new Rect(a.thumbStart, r.y + slider.padding.top, a.thumbLength, r.height - slider.padding.vertical);
                a.click = pointer.x - r.x;
            }
            else
            {
                a.thumbRect = new Rect(r.x + slider.padding.left, a.thumbStart, r.width - slider.padding.horizontal, a.thumbLength);
                a.click = pointer.y - r.y;
            }
            return a;
        }

        static Rect TouchRect(Rect thumb)
        {
            if (thumb.width < kMinimumTouchSize)
            {
                thumb.x -= (kMinimumTouchSize - thumb.width) / 2;
                thumb.width = kMinimumTouchSize;
            }
            if (thumb.height < kMinimumTouchSize)
            {
                thumb.y -= (kMinimumTouchSize - thumb.height) / 2;
                thumb.height = kMinimumTouchSize;
            }
            return thumb;
        }

        static float PagedValue(float value, float size, float direction, SliderAxis a)
        {
            if (a.thumbStart + a.thumbLength - a.start < a.click)
                return value + size * direction * 0.9f;
            return value - size * direction * 0.9f;
        }

        internal static float ValueSliderCore(Rect position, float value, float size, float start, float end,
                                              GUIStyle slider, GUIStyle thumb, bool horizontal, int id)
        {
            GUIUtility.RequireGUIPass();
            float lo = Mathf.Min(start, end);
            float hi = Mathf.Max(start, end);
            float vin = value;
            value = Mathf.Clamp(vin, lo, hi - size);
            float direction = end >= start ? 1 : -1;
            SliderDragState state = (SliderDragState)GUIUtility.GetControlState(typeof(SliderDragState), id);
            if (slider == null || thumb == null)
                return vin;
            Event e = Event.active;
            SliderAxis a = MeasureSlider(position, value, size, start, end, slider, thumb, horizontal, e.mousePosition);
            float pointerAlong = horizontal ? e.mousePosition.x : e.mousePosition.y;
            bool owner = GUIUtility.activeControl == id;
            switch (e.TypeSeenBy(id))
            {
            case EventType.MouseDown:
                if (!position.Contains(e.mousePosition) || lo == hi)
                    return vin;
                s_TroughPageSide = 0;
                if (TouchRect(a.thumbRect).Contains(e.mousePosition))
                {
                    state.dragStartPosition = a.click;
                    state.dragStartValue = value;
                    state.dragging = true;
                    GUIUtility.activeControl = id;
                    e.MarkUsed();
                    return vin;
                }
                if (size != 0 && usePageScrollbars)
                {
                    value = PagedValue(vin, size, direction, a);
                    state.dragging = false;
                    s_ValueChanged = true;
                    s_NextRepeatTime = DateTime.Now.AddMilliseconds(s_FirstRepeatDelayMs);
                    s_TroughPageSide = a.thumbStart < pointerAlong ? 1 : -1;
                }
                else
                {
                    value = (a.click - a.thumbLength * 0.5f) / a.pixelsPerUnit + start - size * 0.5f;
                    state.dragStartPosition = a.click;
                    state.dragStartValue = value;
                    state.dragging = true;
                    s_ValueChanged = true;
                }
                GUIUtility.activeControl = id;
                value = Mathf.Clamp(value, lo, hi - size);
                e.MarkUsed();
                return value;
            case EventType.MouseDrag:
                if (!owner || !state.dragging)
                    return vin;
                value = state.dragStartValue + (a.click - state.dragStartPosition) / a.pixelsPerUnit;
                value = Mathf.Clamp(value, lo, hi - size);
                s_ValueChanged = true;
                e.MarkUsed();
                return value;
            case EventType.MouseUp:
                if (owner)
                {
                    e.MarkUsed();
                    GUIUtility.activeControl = 0;
                }
                return vin;
            case EventType.Repaint:
                slider.Draw(position, GUIContentRecord.none, id);
                thumb.Draw(a.thumbRect, GUIContentRecord.none, id);
                if (!owner || !position.Contains(e.mousePosition) || lo == hi)
                    return vin;
                return RepeatTroughPaging(vin, size, lo, hi, direction, a, state, pointerAlong, e);
            default:
                return vin;
            }
        }

        // While the trough stays pressed the thumb keeps paging towards the pointer, and stops
        // once it has arrived under it.
        static float RepeatTroughPaging(float vin, float size, float lo, float hi, float direction, SliderAxis a,
                                        SliderDragState state, float pointerAlong, Event e)
        {
            if (a.thumbRect.Contains(e.mousePosition))
            {
                if (s_TroughPageSide != 0)
                    GUIUtility.activeControl = 0;
                return vin;
            }
            InternalRepaintEditorWindow();
            DateTime now = DateTime.Now;
            if (now < s_NextRepeatTime)
                return vin;
            int side = a.thumbStart < pointerAlong ? 1 : -1;
            if (side != s_TroughPageSide)
                return vin;
            float value = vin;
            if (size != 0 && usePageScrollbars)
            {
                value = PagedValue(vin, size, direction, a);
                state.dragging = false;
                s_ValueChanged = true;
            }
            value = Mathf.Clamp(value, lo, hi - size);
            s_NextRepeatTime = now.AddMilliseconds(s_RepeatIntervalMs);
            return value;
        }

        // Scrollbars

        public static float HorizontalScroller(Rect position, float value, float size, float leftValue, float rightValue)
        {
            return ScrollerCore(position, value, size, leftValue, rightValue, s_Skin.horizontalScrollbar,
                                s_Skin.horizontalScrollbarThumb, s_Skin.horizontalScrollbarLeftButton,
                                s_Skin.horizontalScrollbarRightButton, true);
        }

        public static float HorizontalScroller(Rect position, float value, float size, float leftValue, float rightValue,
                                               GUIStyle style)
        {
            string name = style.name;
            return ScrollerCore(position, value, size, leftValue, rightValue, style, s_Skin.StyleOrError(name + kThumbSuffix),
                                s_Skin.StyleOrError(name + kLeftButtonSuffix), s_Skin.StyleOrError(name + kRightButtonSuffix),
                                true);
        }

        public static float VerticalScroller(Rect position, float value, float size, float topValue, float bottomValue)
        {
            return ScrollerCore(position, value, size, topValue, bottomValue, s_Skin.verticalScrollbar,
                                s_Skin.verticalScrollbarThumb, s_Skin.verticalScrollbarUpButton,
                                s_Skin.verticalScrollbarDownButton, false);
        }

        public static float VerticalScroller(Rect position, float value, float size, float topValue, float bottomValue,
                                             GUIStyle style)
        {
            string name = style.name;
            return ScrollerCore(position, value, size, topValue, bottomValue, style, s_Skin.StyleOrError(name + kThumbSuffix),
                                s_Skin.StyleOrError(name + kUpButtonSuffix), s_Skin.StyleOrError(name + kDownButtonSuffix),
                                false);
        }

        internal static float ScrollerCore(Rect position, float value, float size, float start, float end, GUIStyle bar,
                                           GUIStyle thumb, GUIStyle startButton, GUIStyle endButton, bool horizontal)
        {
            GUIUtility.RequireGUIPass();
            int id = GUIUtility.AllocateControlID(s_SliderHint, FocusKind.Native, position);
            Rect startRect, endRect, sliderRect;
            if (horizontal)
            {
                startRect = new Rect(position.x, position.y, startButton.forcedWidth, position.height);
                endRect = new Rect(position.xMax - endButton.forcedWidth, position.y, endButton.forcedWidth, position.height);
                sliderRect = new Rect(position.x + startButton.forcedWidth, position.y,
                                      position.width - startButton.forcedWidth - endButton.forcedWidth, position.height);
            }
            else
            {
                startRect = new Rect(position.x, position.y, position.width, startButton.forcedHeight);
                endRect = new Rect(position.x, position.yMax - endButton.forcedHeight, position.width, endButton.forcedHeight);
                sliderRect = new Rect(position.x, position.y + startButton.forcedHeight, position.width,
                                      position.height - startButton.forcedHeight - endButton.forcedHeight);
            }
            value = ValueSliderCore(sliderRect, value, size, start, end, bar, thumb, horizontal, id);
            Event e = Event.active;
            bool wasMouseUp = e.type == EventType.MouseUp;
            float step = s_ScrollerStepPixels * (start < end ? 1 : -1);
            if (ScrollerStepButton(id, startRect, startButton))
                value -= step;
            if (ScrollerStepButton(id, endRect, endButton))
                value += step;
            if (wasMouseUp && e.type == EventType.Used)
                s_RepeatingScrollerID = 0;
            return start < end ? Mathf.Clamp(value, start, end - size) : Mathf.Clamp(value, end, start - size);
        }

        // One step when pressed, then after the first delay one step per repaint at most every
        // repeat interval while held.
        internal static bool ScrollerStepButton(int scrollerID, Rect position, GUIStyle style)
        {
            if (!HoldButton(position, GUIContentRecord.none, style, FocusKind.Native))
                return false;
            bool changed = false;
            bool first = s_RepeatingScrollerID != scrollerID;
            s_RepeatingScrollerID = scrollerID;
            DateTime now = DateTime.Now;
            if (first)
            {
                s_ValueChanged = true;
                changed = true;
                s_NextRepeatTime = now.AddMilliseconds(s_FirstRepeatDelayMs);
            }
            else if (now >= s_NextRepeatTime)
            {
                s_ValueChanged = true;
                changed = true;
                s_NextRepeatTime = now.AddMilliseconds(s_RepeatIntervalMs);
            }
            if (Event.active.type == EventType.Repaint)
                InternalRepaintEditorWindow();
            return changed;
        }
    }
}
