// Scripts with OnGUI for the GUI dispatch tests: they note the current event of every pass,
// use or throw on the events they are told to, and describe key-string events; and the clip
// stack driven through its managed face.
using System;
using VorixEngine;

namespace VorixTests
{
    public class GUIJournalProbe : MonoBehaviour
    {
        public string label = "gui";
        public EventType usesType = EventType.Ignore;
        public EventType throwsOn = EventType.Ignore;

        public void Setup(string newLabel, int uses, int throws, bool layout)
        {
            label = newLabel;
            usesType = (EventType)uses;
            throwsOn = (EventType)throws;
            useGUILayout = layout;
        }

        void OnGUI()
        {
            Event e = Event.active;
            Journal.Add(label + " " + GUIProbes.Describe(e));
            if (e.type == throwsOn)
                throw new InvalidOperationException("gui failed");
            if (e.type == usesType)
                e.MarkUsed();
        }
    }

    public class GUIParameterProbe : MonoBehaviour
    {
        void OnGUI(int unexpected)
        {
            Journal.Add("called");
        }
    }

    public static class GUIProbes
    {
        public static string Describe(Event e)
        {
            if (e == null)
                return "<none>";
            string text = e.type.ToString();
            if (e.IsKeyEvent)
                text += " " + e.keyCode + " " + (int)e.character + " " + e.modifiers;
            else if (e.IsPointerEvent || e.type == EventType.Repaint)
                text += " " + e.mousePosition.x + "," + e.mousePosition.y + " " + e.button + " " + e.clickCount +
                        " " + e.modifiers;
            if (e.commandName.Length != 0)
                text += " '" + e.commandName + "'";
            return text;
        }

        // "type keyCode character modifiers" of the key event a key string makes.
        public static string KeyString(string key)
        {
            Event e = Event.FromKeyString(key);
            return e.type + " " + (int)e.keyCode + " " + (int)e.character + " " + (int)e.modifiers;
        }

        public static string ActiveOutsideAPass()
        {
            return Describe(Event.active);
        }

        // Equal key events hash alike whatever their characters; mouse events compare positions;
        // other kinds are never equal but to themselves.
        public static string Equality()
        {
            Event a = Event.FromKeyString("#x");
            Event b = Event.FromKeyString("#x");
            b.character = 'q';
            Event other = Event.FromKeyString("#y");
            Event down = new Event();
            down.type = EventType.MouseDown;
            down.mousePosition = new Vector2(1, 2);
            Event same = new Event(down);
            Event moved = new Event(down);
            moved.mousePosition = new Vector2(1, 3);
            Event repaint = new Event();
            repaint.type = EventType.Repaint;
            return a.Equals(b) + " " + (a.GetHashCode() == b.GetHashCode()) + " " + a.Equals(other) + " " +
                   down.Equals(same) + " " + down.Equals(moved) + " " + a.Equals(null) + " " + a.Equals("x") + " " +
                   repaint.Equals(new Event(repaint));
        }

        // Command names are native copies: a copied event keeps its own after the original changes.
        public static string CommandNames()
        {
            Event e = new Event();
            string before = "[" + e.commandName + "]";
            e.commandName = "Copy";
            e.commandName = "Päste";
            Event copy = new Event(e);
            e.commandName = null;
            return before + " [" + e.commandName + "] [" + copy.commandName + "] " + copy.shift;
        }

        public static string Modifiers()
        {
            Event e = new Event();
            e.shift = true;
            e.command = true;
            e.capsLock = true;
            e.command = false;
            return (int)e.modifiers + " " + e.shift + " " + e.command + " " + e.functionKey + " " +
                   Event.FromKeyString("up").functionKey;
        }
    }
    public static class GUIClipProbes
    {
        static string V(Vector2 v)
        {
            return v.x + "," + v.y;
        }

        static string R(Rect r)
        {
            return r.x + "," + r.y + "," + r.width + "," + r.height;
        }

        static Event PointerEvent(float x, float y)
        {
            Event e = new Event();
            e.type = EventType.MouseMove;
            e.mousePosition = new Vector2(x, y);
            return e;
        }

        // Nested clips of a pass whose pointer is at (15, 25), through the short and full pushes.
        public static string NestedClips()
        {
            Event saved = Event.active;
            Event e = PointerEvent(15, 25);
            Event.active = e;
            int type = (int)EventType.MouseMove;
            string result = "";
            GUIClip.Begin(e, type);
            result += R(GUIClip.topmostRect);
            GUIClip.Push(new Rect(10, 10, 100, 50));
            result += "|" + R(GUIClip.topmostRect) + " " + V(e.mousePosition) + " " + GUIClip.enabled;
            GUIClip.Push(new Rect(-20, 0, 100, 50), new Vector2(0, 0));
            result += "|" + R(GUIClip.topmostRect) + " " + V(GUIClip.Unclip(new Vector2(20, 0))) + " " +
                      V(GUIClip.Clip(new Vector2(10, 10))) + " " + R(GUIClip.visibleRect);
            GUIClip.Pop();
            GUIClip.Push(e, type, new Rect(0, 0, 50, 20), new Vector2(-5, -7), new Vector2(0, 0), false);
            result += "|" + R(GUIClip.Unclip(new Rect(5, 7, 3, 4))) + " " + R(GUIClip.Clip(new Rect(10, 10, 3, 4)));
            GUIClip.Pop();
            GUIClip.Pop();
            GUIClip.End(type);
            result += "|" + R(GUIClip.topmostRect) + " " + V(GUIClip.Clip(new Vector2(3, 4)));
            Event.active = saved;
            return result;
        }

        // The GUI matrix and the absolute mouse position carried into the event.
        public static string MatrixAndMouse()
        {
            Event e = PointerEvent(40, 20);
            int type = (int)EventType.MouseMove;
            GUIClip.Begin(e, type);
            GUIClip.SetMatrix(e, type, Matrix4x4.Scale(new Vector3(2, 2, 1)));
            string result = GUIClip.GetMatrix().m00 + " " + V(e.mousePosition) + " " + V(GUIClip.absoluteMousePosition);
            GUIClip.absoluteMousePosition = new Vector2(10, 30);
            GUIClip.Reapply(e, type);
            result += " " + V(e.mousePosition);
            GUIClip.EndThroughException();
            result += " " + R(GUIClip.topmostRect);
            return result;
        }
    }
}
