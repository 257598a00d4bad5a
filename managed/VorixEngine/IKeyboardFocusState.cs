// A control-state object that wants to know when its control gains or loses keyboard focus.
namespace VorixEngine
{
    public interface IKeyboardFocusState
    {
        void KeyboardFocusGained();
        void KeyboardFocusLost();
    }
}
