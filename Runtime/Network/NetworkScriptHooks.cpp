// The process-wide table of the network script hooks, and the registered script RPC names.
#include "Runtime/Network/NetworkScriptHooks.h"

#include "Runtime/Network/NetworkManager.h"

#include <algorithm>

namespace
{
std::vector<std::string>& ScriptRPCNames()
{
    static std::vector<std::string> names;
    return names;
}
} // namespace

NetworkScriptHooks& GetNetworkScriptHooks()
{
    static NetworkScriptHooks hooks;
    return hooks;
}

void RegisterScriptRPCName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    std::vector<std::string>& names = ScriptRPCNames();
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.emplace_back(name);
    // The player has one manager; every live one takes the name.
    std::vector<Object*> managers;
    Object::FindObjectsOfClassID(ClassID::NetworkManager, &managers);
    for (Object* manager : managers)
        static_cast<NetworkManager*>(manager)->RegisterScriptRPC(name);
}

const std::vector<std::string>& GetScriptRPCNames()
{
    return ScriptRPCNames();
}
