// Whether a control takes keyboard focus when it asks for its control ID.
namespace VorixEngine
{
    public enum FocusKind
    {
        // Never focused (labels, boxes, buttons and other pointer-only controls).
        Passive = 0,
        Keyboard = 1,
        // Focused by its own means, not by the GUI's tab order.
        Native = 2
    }
}
