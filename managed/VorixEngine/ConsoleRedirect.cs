// Sends the class library's console output to the engine log.
namespace VorixEngine
{
    public static class ConsoleRedirect
    {
        public static void Init()
        {
            VorixLogWriter.Init();
        }
    }
}
