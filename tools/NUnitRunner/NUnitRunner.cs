// Runs an NUnit test assembly through the console runner and ends the process with its result.
// The console runner's test agency listens on a remoting channel; when the channel is stopped
// while its listening thread is just entering accept, that foreground thread stays blocked, and
// a Main that returns makes the runtime wait for it forever. Environment.Exit does not wait for
// foreground threads, so a finished run always ends.
using System;

namespace Vorix.Tools
{
    public static class NUnitRunner
    {
        public static int Main(string[] args)
        {
            int result = NUnit.ConsoleRunner.Runner.Main(args);
            Environment.Exit(result);
            return result;
        }
    }
}
