// The on-screen keyboard as scripts see it: each object opens the one system keyboard with its
// own type and flags, reads and writes its text, and polls whether it is active or done. The
// keyboard's area, visibility and the hide-input and autorotation switches are shared.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public class iPhoneKeyboard
    {
        // The native keyboard record, written by the engine; null after Destroy.
#pragma warning disable 414, 649
        private IntPtr keyboardRecord;
#pragma warning restore 414, 649

        // Keyboard types: 0 default, 1 ASCII capable, 2 numbers and punctuation, 3 URL, 4 number
        // pad, 5 phone pad, 6 name phone pad, 7 e-mail address. The keyboard opens at once.
        public iPhoneKeyboard(string text, int keyboardType, bool autocorrection, bool multiline, bool secure,
                              bool alert, string textPlaceholder)
        {
            iPhoneKeyboard_InternalConstructorHelperArguments arguments =
                new iPhoneKeyboard_InternalConstructorHelperArguments();
            arguments.keyboardType = unchecked((uint)keyboardType);
            arguments.autocorrection = autocorrection ? 1u : 0u;
            arguments.multiline = multiline ? 1u : 0u;
            arguments.secure = secure ? 1u : 0u;
            arguments.alert = alert ? 1u : 0u;
            iPhoneKeyboard_InternalConstructorHelper(text, textPlaceholder, ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Destroy();

        ~iPhoneKeyboard()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void iPhoneKeyboard_InternalConstructorHelper(string text, string textPlaceholder,
                                                                     ref iPhoneKeyboard_InternalConstructorHelperArguments arguments);

        public static iPhoneKeyboard Open(string text, int keyboardType, bool autocorrection, bool multiline,
                                          bool secure, bool alert, string textPlaceholder)
        {
            return new iPhoneKeyboard(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
        }

        public static iPhoneKeyboard Open(string text, int keyboardType, bool autocorrection, bool multiline,
                                          bool secure, bool alert)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, alert, "");
        }

        public static iPhoneKeyboard Open(string text, int keyboardType, bool autocorrection, bool multiline,
                                          bool secure)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, false, "");
        }

        public static iPhoneKeyboard Open(string text, int keyboardType, bool autocorrection, bool multiline)
        {
            return Open(text, keyboardType, autocorrection, multiline, false, false, "");
        }

        public static iPhoneKeyboard Open(string text, int keyboardType, bool autocorrection)
        {
            return Open(text, keyboardType, autocorrection, false, false, false, "");
        }

        public static iPhoneKeyboard Open(string text, int keyboardType)
        {
            return Open(text, keyboardType, true, false, false, false, "");
        }

        // A default single-line keyboard with autocorrection.
        public static iPhoneKeyboard Open(string text)
        {
            return Open(text, 0, true, false, false, false, "");
        }

        // What has been typed so far, or the final text once the keyboard closed.
        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Hides the single-line field of keyboards that have a return key.
        public static extern bool hideInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Setting it shows the keyboard again with this object's settings, or hides it.
        public extern bool active
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The keyboard was closed through Done, Return or a script.
        public extern bool done
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool autorotateToPortrait
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToPortraitUpsideDown
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToLandscapeLeft
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToLandscapeRight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The keyboard's screen area in window points; empty while it is not on screen.
        public static extern Rect area
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool visible
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
