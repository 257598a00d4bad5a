// The asynchronous operation that opens a cached web stream's entry on the loading thread:
// its files become streams of the persistent manager and its asset bundle the result.
#pragma once

#include "Runtime/Misc/PreloadManagerOperation.h"

#include <cstdint>
#include <string>
#include <vector>

class AssetBundle;

class AsyncCachedVorixWebStream : public PreloadManagerOperation
{
public:
    static constexpr const char* kRefusedMessage =
        "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.";

    AsyncCachedVorixWebStream(const std::string& url, int version);
    // A bundle made on the loading thread that never reached the main thread is freed.
    ~AsyncCachedVorixWebStream() override;

    void Perform() override;
    // Gives a bundle made on the loading thread its instance ID, then the operation is done.
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }

    // Valid once done: 0 when no bundle came out, and then the message says why.
    int32_t GetBundleInstanceID() const { return m_BundleInstanceID; }
    const std::string& GetMessage() const { return m_Message; }
    // A file of the entry clashes with a file that is already loaded.
    bool IsRefused() const { return m_Refused; }
    const std::string& GetURL() const { return m_URL; }
    int GetVersion() const { return m_Version; }

private:
    // The entry's file names from its "__info", after the version check; false with the message.
    bool ReadEntryInfo(const std::string& entryFolder, std::vector<std::string>& fileNames);
    bool LoadEntryFiles(const std::string& entryFolder, const std::vector<std::string>& fileNames);
    void MakeBundle(const std::vector<std::string>& fileNames);

    int32_t m_BundleInstanceID = 0;
    AssetBundle* m_PendingBundle = nullptr;
    std::string m_URL;
    std::string m_Message;
    int m_Version;
    bool m_Refused = false;
};

// A new operation for the URL's cached entry, queued on the preload manager; the caller
// holds the returned (creator's) reference.
AsyncCachedVorixWebStream* QueueCachedWebStreamLoad(const std::string& url, int version);
