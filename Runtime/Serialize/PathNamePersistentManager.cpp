// Path names of the persistent manager's files.
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include "Runtime/Utilities/StringUtility.h"

// Keeps names in a vector by file index and a map from lower-cased name to that index, so lookups
// ignore case while GetPathName returns the first spelling.
std::string PathNamePersistentManager::GetPathName(int fileIndex)
{
    // The loading thread may add names meanwhile.
    Lock();
    // Copied under the lock, because a push_back may move the vector's strings.
    std::string pathName;
    if (fileIndex >= 0 && static_cast<size_t>(fileIndex) < m_PathNames.size())
        pathName = m_PathNames[static_cast<size_t>(fileIndex)];
    Unlock();
    return pathName;
}

int PathNamePersistentManager::InsertPathNameImpl(const std::string& pathName, bool create)
{
    std::string lower = ToLowerCopy(pathName);
    auto found = m_IndexOfLowerCasePath.find(lower);
    if (found != m_IndexOfLowerCasePath.end())
        return found->second;
    if (!create)
        return -1;
    // Taken before the push, so it is the new name's position: the third name gets 2.
    const int fileIndex = static_cast<int>(m_PathNames.size());
    m_IndexOfLowerCasePath.emplace(std::move(lower), fileIndex);
    m_PathNames.push_back(pathName);
    return fileIndex;
}

FileIdentifier PathNamePersistentManager::GetFileIdentifier(int fileIndex)
{
    FileIdentifier identifier;
    identifier.pathName = GetPathName(fileIndex);
    return identifier;
}
