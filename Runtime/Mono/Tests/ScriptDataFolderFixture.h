// The script scene fixture over a scratch data folder: the test's files are written with a
// persistent manager of their own, then read back by a fresh one, as a new run of the player
// would read them.
#pragma once

#include <memory>
#include <string>

#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"

class ScriptDataFolderFixture : public ScriptSceneFixture
{
protected:
    void SetUp() override;
    // Derived fixtures release what they loaded first, then call this.
    void TearDown() override;

    // Writes the test's data files; runs once in SetUp with the writing manager in place.
    virtual void WriteFiles() = 0;

    std::string m_Folder;
    std::string m_SavedDataFolder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};
