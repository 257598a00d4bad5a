// The persistent manager that names its files by path: path names are keys without letter
// case, and each index keeps the form of its path that was given first.
#pragma once

#include "Runtime/Serialize/PersistentManager.h"

#include <map>
#include <string>
#include <vector>

class PathNamePersistentManager final : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockCount) : PersistentManager(cacheBlockCount) {}

    // Empty for an index that has no name.
    std::string GetPathName(int fileIndex) override;

protected:
    int InsertPathNameImpl(const std::string& pathName, bool create) override;
    FileIdentifier GetFileIdentifier(int fileIndex) override;

private:
    std::map<std::string, int> m_IndexOfLowerCasePath;
    std::vector<std::string> m_PathNames;
};
