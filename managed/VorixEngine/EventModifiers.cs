// The modifier keys held during a GUI event, as bits.
using System;

namespace VorixEngine
{
    [Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        // The key came from the numeric keypad.
        Numeric = 16,
        CapsLock = 32,
        // Set for navigation and function keys.
        FunctionKey = 64
    }
}
