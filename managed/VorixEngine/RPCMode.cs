// Who receives a remote procedure call: the server, the others or everyone, optionally kept
// in the server's buffer for players that join later.
namespace VorixEngine
{
    public enum RPCMode
    {
        Server = 0,
        Others = 1,
        All = 2,
        OthersBuffered = 5,
        AllBuffered = 6,
    }
}
