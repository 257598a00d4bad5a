// The function that draws the contents of one in-game window, given the window's id.
namespace VorixEngine
{
    public delegate void WindowCallback(int id);
}
