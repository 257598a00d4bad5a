// Controls without rectangles: each control asks the layout utility for its rectangle, which
// the layout event measured and placed; plus rows, columns, fixed areas, scroll views, gaps,
// layout windows and the layout options.
using System;

namespace VorixEngine
{
    public sealed class GUIAutoLayout
    {
        // The texts sliders and scrollbars are measured with.
        const string kHorizontalMeasure = "#";
        const string kVerticalSliderMeasure = "#";
        const string kVerticalScrollerMeasure = "#";
        // Suffixes of the style names of a layout scroll view's bars.
        const string kVerticalBarSuffix = "VerticalScrollbar";
        const string kHorizontalBarSuffix = "HorizontalScrollbar";
        // The stretch weight of a flexible gap, far above any control's.
        const int kFlexibleGapWeight = 10000;

        // Labels, boxes and buttons

        public static void LayoutLabel(Texture image, params GUIAutoLayoutOption[] options)
        {
            LayoutLabel(GUIContentRecord.Temp(image), GUI.currentSkin.label, options);
        }

        public static void LayoutLabel(string text, params GUIAutoLayoutOption[] options)
        {
            LayoutLabel(GUIContentRecord.Temp(text), GUI.currentSkin.label, options);
        }

        public static void LayoutLabel(GUIContentRecord content, params GUIAutoLayoutOption[] options)
        {
            LayoutLabel(content, GUI.currentSkin.label, options);
        }

        public static void LayoutLabel(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            LayoutLabel(GUIContentRecord.Temp(image), style, options);
        }

        public static void LayoutLabel(string text, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            LayoutLabel(GUIContentRecord.Temp(text), style, options);
        }

        public static void LayoutBox(Texture image, params GUIAutoLayoutOption[] options)
        {
            LayoutBox(GUIContentRecord.Temp(image), GUI.currentSkin.box, options);
        }

        public static void LayoutBox(string text, params GUIAutoLayoutOption[] options)
        {
            LayoutBox(GUIContentRecord.Temp(text), GUI.currentSkin.box, options);
        }

        public static void LayoutBox(GUIContentRecord content, params GUIAutoLayoutOption[] options)
        {
            LayoutBox(content, GUI.currentSkin.box, options);
        }

        public static void LayoutBox(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            LayoutBox(GUIContentRecord.Temp(image), style, options);
        }

        public static void LayoutBox(string text, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            LayoutBox(GUIContentRecord.Temp(text), style, options);
        }

        public static bool LayoutPushButton(Texture image, params GUIAutoLayoutOption[] options)
        {
            return LayoutPushButton(GUIContentRecord.Temp(image), GUI.currentSkin.button, options);
        }

        public static bool LayoutPushButton(string text, params GUIAutoLayoutOption[] options)
        {
            return LayoutPushButton(GUIContentRecord.Temp(text), GUI.currentSkin.button, options);
        }

        public static bool LayoutPushButton(GUIContentRecord content, params GUIAutoLayoutOption[] options)
        {
            return LayoutPushButton(content, GUI.currentSkin.button, options);
        }

        public static bool LayoutPushButton(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutPushButton(GUIContentRecord.Temp(image), style, options);
        }

        public static bool LayoutPushButton(string text, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutPushButton(GUIContentRecord.Temp(text), style, options);
        }

        public static bool LayoutHoldButton(Texture image, params GUIAutoLayoutOption[] options)
        {
            return LayoutHoldButton(GUIContentRecord.Temp(image), GUI.currentSkin.button, options);
        }

        public static bool LayoutHoldButton(string text, params GUIAutoLayoutOption[] options)
        {
            return LayoutHoldButton(GUIContentRecord.Temp(text), GUI.currentSkin.button, options);
        }

        public static bool LayoutHoldButton(GUIContentRecord content, params GUIAutoLayoutOption[] options)
        {
            return LayoutHoldButton(content, GUI.currentSkin.button, options);
        }

        public static bool LayoutHoldButton(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutHoldButton(GUIContentRecord.Temp(image), style, options);
        }

        public static bool LayoutHoldButton(string text, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutHoldButton(GUIContentRecord.Temp(text), style, options);
        }

        public static bool LayoutToggleButton(bool value, Texture image, params GUIAutoLayoutOption[] options)
        {
            return LayoutToggleButton(value, GUIContentRecord.Temp(image), GUI.currentSkin.toggle, options);
        }

        public static bool LayoutToggleButton(bool value, string text, params GUIAutoLayoutOption[] options)
        {
            return LayoutToggleButton(value, GUIContentRecord.Temp(text), GUI.currentSkin.toggle, options);
        }

        public static bool LayoutToggleButton(bool value, GUIContentRecord content, params GUIAutoLayoutOption[] options)
        {
            return LayoutToggleButton(value, content, GUI.currentSkin.toggle, options);
        }

        public static bool LayoutToggleButton(bool value, Texture image, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutToggleButton(value, GUIContentRecord.Temp(image), style, options);
        }

        public static bool LayoutToggleButton(bool value, string text, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutToggleButton(value, GUIContentRecord.Temp(text), style, options);
        }

        public static void LayoutLabel(GUIContentRecord content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUI.DrawLabel(GUIAutoLayoutUtility.RequestRect(content, style, options), content, style);
        }

        public static void LayoutBox(GUIContentRecord content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUI.DrawBox(GUIAutoLayoutUtility.RequestRect(content, style, options), content, style);
        }

        public static bool LayoutPushButton(GUIContentRecord content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return GUI.PushButton(GUIAutoLayoutUtility.RequestRect(content, style, options), content, style);
        }

        public static bool LayoutHoldButton(GUIContentRecord content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return GUI.HoldButton(GUIAutoLayoutUtility.RequestRect(content, style, options), content, style);
        }

        public static bool LayoutToggleButton(bool value, GUIContentRecord content, GUIStyle style,
                                              params GUIAutoLayoutOption[] options)
        {
            return GUI.ToggleButton(GUIAutoLayoutUtility.RequestRect(content, style, options), value, content, style);
        }

        // Text fields

        public static string LayoutTextLine(string text, params GUIAutoLayoutOption[] options)
        {
            return LayoutEditText(text, -1, false, GUI.currentSkin.textField, options);
        }

        public static string LayoutTextLine(string text, int maxLength, params GUIAutoLayoutOption[] options)
        {
            return LayoutEditText(text, maxLength, false, GUI.currentSkin.textField, options);
        }

        public static string LayoutTextLine(string text, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutEditText(text, -1, false, style, options);
        }

        public static string LayoutTextLine(string text, int maxLength, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutEditText(text, maxLength, false, style, options);
        }

        public static string LayoutTextBlock(string text, params GUIAutoLayoutOption[] options)
        {
            return LayoutEditText(text, -1, true, GUI.currentSkin.textArea, options);
        }

        public static string LayoutTextBlock(string text, int maxLength, params GUIAutoLayoutOption[] options)
        {
            return LayoutEditText(text, maxLength, true, GUI.currentSkin.textArea, options);
        }

        public static string LayoutTextBlock(string text, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutEditText(text, -1, true, style, options);
        }

        public static string LayoutTextBlock(string text, int maxLength, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutEditText(text, maxLength, true, style, options);
        }

        // A focused field is measured with the text being composed after its text, so that it
        // has room for it.
        static string LayoutEditText(string text, int maxLength, bool multiline, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            int id = GUIUtility.AllocateControlID(FocusKind.Keyboard);
            bool focused = GUIUtility.focusedControl == id;
            GUIContentRecord record = GUIContentRecord.Temp(focused ? text + GUIUtility.compositionString : text);
            Rect r = GUIAutoLayoutUtility.RequestRect(record, style, options);
            if (focused)
                record.text = text;
            GUI.TextEditCore(r, id, record, multiline, maxLength, style, null);
            return record.text;
        }

        public static string LayoutSecretLine(string password, char maskCharacter, params GUIAutoLayoutOption[] options)
        {
            return LayoutSecretLine(password, maskCharacter, -1, GUI.currentSkin.textField, options);
        }

        public static string LayoutSecretLine(string password, char maskCharacter, int maxLength,
                                              params GUIAutoLayoutOption[] options)
        {
            return LayoutSecretLine(password, maskCharacter, maxLength, GUI.currentSkin.textField, options);
        }

        public static string LayoutSecretLine(string password, char maskCharacter, GUIStyle style,
                                              params GUIAutoLayoutOption[] options)
        {
            return LayoutSecretLine(password, maskCharacter, -1, style, options);
        }

        // Measured with the skin's text field style whatever style draws it.
        static string LayoutSecretLine(string password, char maskCharacter, int maxLength, GUIStyle style,
                                       GUIAutoLayoutOption[] options)
        {
            GUIContentRecord record = GUIContentRecord.Temp(GUI.MaskSecretText(password, maskCharacter));
            Rect r = GUIAutoLayoutUtility.RequestRect(record, GUI.currentSkin.textField, options);
            return GUI.EditSecretLine(r, password, maskCharacter, maxLength, style);
        }

        // Strips and grids

        public static int LayoutButtonStrip(int selected, string[] texts, params GUIAutoLayoutOption[] options)
        {
            return LayoutButtonStrip(selected, GUIContentRecord.FromTexts(texts), GUI.currentSkin.button, options);
        }

        public static int LayoutButtonStrip(int selected, Texture[] images, params GUIAutoLayoutOption[] options)
        {
            return LayoutButtonStrip(selected, GUIContentRecord.FromTextures(images), GUI.currentSkin.button, options);
        }

        public static int LayoutButtonStrip(int selected, GUIContentRecord[] contents, params GUIAutoLayoutOption[] options)
        {
            return LayoutButtonStrip(selected, contents, GUI.currentSkin.button, options);
        }

        public static int LayoutButtonStrip(int selected, string[] texts, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutButtonStrip(selected, GUIContentRecord.FromTexts(texts), style, options);
        }

        public static int LayoutButtonStrip(int selected, Texture[] images, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return LayoutButtonStrip(selected, GUIContentRecord.FromTextures(images), style, options);
        }

        // The strip is as wide as its widest cell times the cells, plus the margins between the
        // cells; the first cells are measured with the first style, the last two with the
        // middle and the last style.
        public static int LayoutButtonStrip(int selected, GUIContentRecord[] contents, GUIStyle style,
                                            params GUIAutoLayoutOption[] options)
        {
            GUIStyle first, middle, last;
            GUI.FindStripStyles(ref style, out first, out middle, out last, GUI.kStripFirstSuffix, GUI.kStripMiddleSuffix,
                                GUI.kStripLastSuffix);
            int count = contents.Length;
            GUIStyle current = style, next = style, end = style;
            if (count > 1)
            {
                current = first;
                next = middle;
                end = last;
            }
            float spacing = current.margin.left;
            float width = 0, height = 0;
            for (int i = 0; i < count; ++i)
            {
                if (i == count - 2)
                {
                    current = next;
                    next = end;
                }
                if (i == count - 1)
                    current = end;
                Vector2 size = current.CalcSize(contents[i]);
                width = Mathf.Max(width, size.x);
                height = Mathf.Max(height, size.y);
                spacing += i == count - 1 ? current.margin.right : Mathf.Max(current.margin.right, next.margin.left);
            }
            Rect r = GUIAutoLayoutUtility.RequestSizedRect(width * count + spacing, height, style, options);
            return GUI.ButtonStrip(r, selected, contents, style);
        }

        public static int LayoutButtonGrid(int selected, string[] texts, int columns, params GUIAutoLayoutOption[] options)
        {
            return LayoutButtonGrid(selected, GUIContentRecord.FromTexts(texts), columns, GUI.currentSkin.button, options);
        }

        public static int LayoutButtonGrid(int selected, Texture[] images, int columns, params GUIAutoLayoutOption[] options)
        {
            return LayoutButtonGrid(selected, GUIContentRecord.FromTextures(images), columns, GUI.currentSkin.button, options);
        }

        public static int LayoutButtonGrid(int selected, GUIContentRecord[] contents, int columns,
                                           params GUIAutoLayoutOption[] options)
        {
            return LayoutButtonGrid(selected, contents, columns, GUI.currentSkin.button, options);
        }

        public static int LayoutButtonGrid(int selected, string[] texts, int columns, GUIStyle style,
                                           params GUIAutoLayoutOption[] options)
        {
            return LayoutButtonGrid(selected, GUIContentRecord.FromTexts(texts), columns, style, options);
        }

        public static int LayoutButtonGrid(int selected, Texture[] images, int columns, GUIStyle style,
                                           params GUIAutoLayoutOption[] options)
        {
            return LayoutButtonGrid(selected, GUIContentRecord.FromTextures(images), columns, style, options);
        }

        public static int LayoutButtonGrid(int selected, GUIContentRecord[] contents, int columns, GUIStyle style,
                                           params GUIAutoLayoutOption[] options)
        {
            Rect r = GUIAutoLayoutGridEntry.RequestGridRect(contents, columns, style, options);
            return GUI.ButtonGrid(r, selected, contents, columns, style);
        }

        // Sliders and scrollbars

        public static float LayoutHorizontalSlider(float value, float leftValue, float rightValue,
                                                   params GUIAutoLayoutOption[] options)
        {
            GUISkin skin = GUI.currentSkin;
            return LayoutHorizontalSlider(value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb,
                                          options);
        }

        public static float LayoutHorizontalSlider(float value, float leftValue, float rightValue, GUIStyle slider,
                                                   GUIStyle thumb, params GUIAutoLayoutOption[] options)
        {
            Rect r = GUIAutoLayoutUtility.RequestRect(GUIContentRecord.Temp(kHorizontalMeasure), slider, options);
            return GUI.HorizontalValueSlider(r, value, leftValue, rightValue, slider, thumb);
        }

        public static float LayoutVerticalSlider(float value, float topValue, float bottomValue,
                                                 params GUIAutoLayoutOption[] options)
        {
            GUISkin skin = GUI.currentSkin;
            return LayoutVerticalSlider(value, topValue, bottomValue, skin.verticalSlider, skin.verticalSliderThumb, options);
        }

        public static float LayoutVerticalSlider(float value, float topValue, float bottomValue, GUIStyle slider,
                                                 GUIStyle thumb, params GUIAutoLayoutOption[] options)
        {
            Rect r = GUIAutoLayoutUtility.RequestRect(GUIContentRecord.Temp(kVerticalSliderMeasure), slider, options);
            return GUI.VerticalValueSlider(r, value, topValue, bottomValue, slider, thumb);
        }

        public static float LayoutHorizontalScroller(float value, float size, float leftValue, float rightValue,
                                                     params GUIAutoLayoutOption[] options)
        {
            return LayoutHorizontalScroller(value, size, leftValue, rightValue, GUI.currentSkin.horizontalScrollbar, options);
        }

        public static float LayoutHorizontalScroller(float value, float size, float leftValue, float rightValue,
                                                     GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            Rect r = GUIAutoLayoutUtility.RequestRect(GUIContentRecord.Temp(kHorizontalMeasure), style, options);
            return GUI.HorizontalScroller(r, value, size, leftValue, rightValue, style);
        }

        public static float LayoutVerticalScroller(float value, float size, float topValue, float bottomValue,
                                                   params GUIAutoLayoutOption[] options)
        {
            return LayoutVerticalScroller(value, size, topValue, bottomValue, GUI.currentSkin.verticalScrollbar, options);
        }

        public static float LayoutVerticalScroller(float value, float size, float topValue, float bottomValue,
                                                   GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            Rect r = GUIAutoLayoutUtility.RequestRect(GUIContentRecord.Temp(kVerticalScrollerMeasure), style, options);
            return GUI.VerticalScroller(r, value, size, topValue, bottomValue, style);
        }

        // Gaps

        // A fixed gap along the current group's direction.
        public static void LayoutGap(float pixels)
        {
            GUIUtility.RequireGUIPass();
            if (GUIAutoLayoutUtility.currentGroup.stacksVertically)
                GUIAutoLayoutUtility.RequestSizedRect(0, pixels, GUIAutoLayoutUtility.gapStyle, ForcedHeight(pixels));
            else
                GUIAutoLayoutUtility.RequestSizedRect(pixels, 0, GUIAutoLayoutUtility.gapStyle, ForcedWidth(pixels));
        }

        // A gap that takes the free space of the current group, shared with the other flexible gaps.
        public static void LayoutFlexibleGap()
        {
            GUIUtility.RequireGUIPass();
            GUIAutoLayoutOption option = GUIAutoLayoutUtility.currentGroup.stacksVertically ? GrowsHeight(true) : GrowsWidth(true);
            option.value = kFlexibleGapWeight;
            GUIAutoLayoutUtility.RequestSizedRect(0, 0, GUIAutoLayoutUtility.gapStyle, option);
        }

        // Rows and columns

        public static void BeginRow(params GUIAutoLayoutOption[] options)
        {
            BeginGroup(false, GUIContentRecord.none, GUIStyle.blank, options);
        }

        public static void BeginRow(GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            BeginGroup(false, GUIContentRecord.none, style, options);
        }

        public static void BeginRow(string text, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            BeginGroup(false, GUIContentRecord.Temp(text), style, options);
        }

        public static void BeginRow(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            BeginGroup(false, GUIContentRecord.Temp(image), style, options);
        }

        public static void EndRow()
        {
            GUIAutoLayoutUtility.CloseGroup();
        }

        public static void BeginColumn(params GUIAutoLayoutOption[] options)
        {
            BeginGroup(true, GUIContentRecord.none, GUIStyle.blank, options);
        }

        public static void BeginColumn(GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            BeginGroup(true, GUIContentRecord.none, style, options);
        }

        public static void BeginColumn(string text, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            BeginGroup(true, GUIContentRecord.Temp(text), style, options);
        }

        public static void BeginColumn(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            BeginGroup(true, GUIContentRecord.Temp(image), style, options);
        }

        public static void EndColumn()
        {
            GUIAutoLayoutUtility.CloseGroup();
        }

        // A group with a style of its own draws it as a box behind its contents.
        static void BeginGroup(bool vertical, GUIContentRecord content, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            GUIAutoLayoutGroup g = GUIAutoLayoutUtility.OpenGroup(style, options, typeof(GUIAutoLayoutGroup));
            g.stacksVertically = vertical;
            if (!ReferenceEquals(style, GUIStyle.blank))
                GUI.DrawBox(g.rect, content, style);
        }

        // Areas at fixed rectangles

        public static void BeginLayoutArea(Rect screenRect)
        {
            BeginLayoutArea(screenRect, GUIContentRecord.none, GUIStyle.blank);
        }

        public static void BeginLayoutArea(Rect screenRect, string text)
        {
            BeginLayoutArea(screenRect, GUIContentRecord.Temp(text), GUIStyle.blank);
        }

        public static void BeginLayoutArea(Rect screenRect, Texture image)
        {
            BeginLayoutArea(screenRect, GUIContentRecord.Temp(image), GUIStyle.blank);
        }

        public static void BeginLayoutArea(Rect screenRect, GUIContentRecord content)
        {
            BeginLayoutArea(screenRect, content, GUIStyle.blank);
        }

        public static void BeginLayoutArea(Rect screenRect, GUIStyle style)
        {
            BeginLayoutArea(screenRect, GUIContentRecord.none, style);
        }

        public static void BeginLayoutArea(Rect screenRect, string text, GUIStyle style)
        {
            BeginLayoutArea(screenRect, GUIContentRecord.Temp(text), style);
        }

        public static void BeginLayoutArea(Rect screenRect, Texture image, GUIStyle style)
        {
            BeginLayoutArea(screenRect, GUIContentRecord.Temp(image), style);
        }

        // The area keeps the rectangle's size whatever its contents need; inside it (0, 0) is
        // its corner.
        public static void BeginLayoutArea(Rect screenRect, GUIContentRecord content, GUIStyle style)
        {
            GUIUtility.RequireGUIPass();
            GUIAutoLayoutGroup g = GUIAutoLayoutUtility.OpenArea(style, typeof(GUIAutoLayoutGroup));
            if (Event.active.type == EventType.Layout)
            {
                g.originAtZero = true;
                g.minWidth = g.maxWidth = screenRect.width;
                g.minHeight = g.maxHeight = screenRect.height;
                g.rect = Rect.MinMaxRect(screenRect.x, screenRect.y, g.rect.x + g.rect.width, g.rect.y + g.rect.height);
            }
            GUI.BeginClipGroup(g.rect, content, style);
        }

        public static void EndLayoutArea()
        {
            GUIUtility.RequireGUIPass();
            if (Event.active.type == EventType.Used)
                return;
            GUIAutoLayoutCache current = GUIAutoLayoutUtility.current;
            current.openGroups.Pop();
            current.group = (GUIAutoLayoutGroup)current.openGroups.Peek();
            GUI.EndClipGroup();
        }

        // Scroll views

        public static Vector2 BeginLayoutScrollArea(Vector2 scrollPosition, params GUIAutoLayoutOption[] options)
        {
            GUISkin skin = GUI.currentSkin;
            return BeginLayoutScrollArea(scrollPosition, false, false, skin.horizontalScrollbar, skin.verticalScrollbar,
                                         skin.scrollView, options);
        }

        public static Vector2 BeginLayoutScrollArea(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                    params GUIAutoLayoutOption[] options)
        {
            GUISkin skin = GUI.currentSkin;
            return BeginLayoutScrollArea(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, skin.horizontalScrollbar,
                                         skin.verticalScrollbar, skin.scrollView, options);
        }

        public static Vector2 BeginLayoutScrollArea(Vector2 scrollPosition, GUIStyle horizontalScrollbar,
                                                    GUIStyle verticalScrollbar, params GUIAutoLayoutOption[] options)
        {
            return BeginLayoutScrollArea(scrollPosition, false, false, horizontalScrollbar, verticalScrollbar,
                                         GUI.currentSkin.scrollView, options);
        }

        // The bars' styles are the skin's styles named after the style, or the skin's own bars.
        public static Vector2 BeginLayoutScrollArea(Vector2 scrollPosition, GUIStyle style)
        {
            GUISkin skin = GUI.currentSkin;
            string name = style.name;
            GUIStyle vertical = skin.LookUpStyle(name + kVerticalBarSuffix) ?? skin.verticalScrollbar;
            GUIStyle horizontal = skin.LookUpStyle(name + kHorizontalBarSuffix) ?? skin.horizontalScrollbar;
            return BeginLayoutScrollArea(scrollPosition, false, false, horizontal, vertical, style,
                                         new GUIAutoLayoutOption[0]);
        }

        public static Vector2 BeginLayoutScrollArea(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                    GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                                    params GUIAutoLayoutOption[] options)
        {
            return BeginLayoutScrollArea(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar,
                                         verticalScrollbar, GUI.currentSkin.scrollView, options);
        }

        // The view's content is laid out as a column; the scroll area shows it through the
        // rectangle the layout gave the view.
        internal static Vector2 BeginLayoutScrollArea(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                      GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                                      GUIStyle background, GUIAutoLayoutOption[] options)
        {
            GUIUtility.RequireGUIPass();
            GUIAutoLayoutScrollGroup g =
                (GUIAutoLayoutScrollGroup)GUIAutoLayoutUtility.OpenGroup(background, null, typeof(GUIAutoLayoutScrollGroup));
            if (Event.active.type == EventType.Layout)
            {
                g.originAtZero = true;
                g.stacksVertically = true;
                g.widthStretch = g.heightStretch = 1;
                g.verticalBar = verticalScrollbar;
                g.horizontalBar = horizontalScrollbar;
                g.needsVerticalBar = alwaysShowVertical;
                g.needsHorizontalBar = alwaysShowHorizontal;
                g.TakeOptions(options);
            }
            return GUI.BeginScrollArea(g.rect, scrollPosition, new Rect(0, 0, g.viewWidth, g.viewHeight), alwaysShowHorizontal,
                                       alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background);
        }

        public static void EndLayoutScrollArea()
        {
            GUIAutoLayoutUtility.CloseGroup();
            GUI.EndScrollArea();
        }

        // Windows

        public static Rect LayoutWindowFrame(int id, Rect screenRect, WindowCallback function, string text,
                                             params GUIAutoLayoutOption[] options)
        {
            return LayoutWindowFrame(id, screenRect, function, GUIContentRecord.Temp(text), GUI.currentSkin.window, options);
        }

        public static Rect LayoutWindowFrame(int id, Rect screenRect, WindowCallback function, Texture image,
                                             params GUIAutoLayoutOption[] options)
        {
            return LayoutWindowFrame(id, screenRect, function, GUIContentRecord.Temp(image), GUI.currentSkin.window, options);
        }

        public static Rect LayoutWindowFrame(int id, Rect screenRect, WindowCallback function, GUIContentRecord content,
                                             params GUIAutoLayoutOption[] options)
        {
            return LayoutWindowFrame(id, screenRect, function, content, GUI.currentSkin.window, options);
        }

        public static Rect LayoutWindowFrame(int id, Rect screenRect, WindowCallback function, string text, GUIStyle style,
                                             params GUIAutoLayoutOption[] options)
        {
            return LayoutWindowFrame(id, screenRect, function, GUIContentRecord.Temp(text), style, options);
        }

        public static Rect LayoutWindowFrame(int id, Rect screenRect, WindowCallback function, Texture image, GUIStyle style,
                                             params GUIAutoLayoutOption[] options)
        {
            return LayoutWindowFrame(id, screenRect, function, GUIContentRecord.Temp(image), style, options);
        }

        // The window's content is laid out inside it and may grow it; the grown rectangle comes
        // back from the next call.
        public static Rect LayoutWindowFrame(int id, Rect screenRect, WindowCallback function, GUIContentRecord content,
                                             GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUIUtility.RequireGUIPass();
            GUIAutoLayoutWindowCall call = new GUIAutoLayoutWindowCall(function, screenRect, options);
            return GUI.WindowFrame(id, screenRect, call.Run, content, style);
        }

        // Layout options

        public static GUIAutoLayoutOption ForcedWidth(float width)
        {
            return new GUIAutoLayoutOption(GUIAutoLayoutOptionKind.ForcedWidth, width);
        }

        public static GUIAutoLayoutOption ForcedHeight(float height)
        {
            return new GUIAutoLayoutOption(GUIAutoLayoutOptionKind.ForcedHeight, height);
        }

        public static GUIAutoLayoutOption WidthAtLeast(float width)
        {
            return new GUIAutoLayoutOption(GUIAutoLayoutOptionKind.WidthAtLeast, width);
        }

        public static GUIAutoLayoutOption WidthAtMost(float width)
        {
            return new GUIAutoLayoutOption(GUIAutoLayoutOptionKind.WidthAtMost, width);
        }

        public static GUIAutoLayoutOption HeightAtLeast(float height)
        {
            return new GUIAutoLayoutOption(GUIAutoLayoutOptionKind.HeightAtLeast, height);
        }

        public static GUIAutoLayoutOption HeightAtMost(float height)
        {
            return new GUIAutoLayoutOption(GUIAutoLayoutOptionKind.HeightAtMost, height);
        }

        public static GUIAutoLayoutOption GrowsWidth(bool grows)
        {
            return new GUIAutoLayoutOption(GUIAutoLayoutOptionKind.GrowsWidth, grows ? 1 : 0);
        }

        public static GUIAutoLayoutOption GrowsHeight(bool grows)
        {
            return new GUIAutoLayoutOption(GUIAutoLayoutOptionKind.GrowsHeight, grows ? 1 : 0);
        }
    }
}
