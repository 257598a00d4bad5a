// One host of the master server's host list, as scripts see it in their host data.
#pragma once

#include <string>
#include <vector>

struct HostDataRecord
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};
