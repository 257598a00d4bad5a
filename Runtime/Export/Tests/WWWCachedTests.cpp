// Cached downloads against a loopback server that counts its requests: a missing entry is
// downloaded into the cache and opened from it; a present one is answered without a request;
// a clash with loaded files and a failed download end with their error texts.
#include "Runtime/Export/WWWCached.h"

#include "Platform/Host/Tests/LoopbackServer.h"
#include "Platform/Host/URLConnection.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AsyncCachedVorixWebStream.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/Tests/WebStreamTestSupport.h"
#include "Runtime/Misc/VorixWebStream.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Utilities/StringUtility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace
{
// The bytes of a serialized file holding an asset bundle at local ID 1, written by the engine.
// Padding entries make the file large, so that its stream is still decompressing and writing
// the cache entry when the last byte has arrived.
std::string BundleFileBytes(const std::string& pathName, int paddingEntries = 0)
{
    DataFolderWriter writer;
    AssetBundle* bundle = writer.Create<AssetBundle>(pathName, 1);
    if (bundle == nullptr)
        return {};
    for (int i = 0; i < paddingEntries; ++i)
        bundle->GetContainer().emplace(FormatToString("padding/%08d/%s", i, std::string(96, 'p').c_str()),
                                       AssetBundle::AssetInfo());
    if (!writer.Write())
        return {};
    std::string bytes;
    ReadStringFromFile(bytes, MakeAbsolutePath(pathName));
    return bytes;
}

// The frame steps a cached download relies on, until it is done or ten seconds passed.
bool RunFramesUntilDone(WWW& www)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!www.IsDone())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        URLConnection::PumpAll();
        UpdateAllWebStreams();
        GetPreloadManager().Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class WWWCachedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Server.GetServer().Get("/bundle", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(m_Stream.begin(), m_Stream.end()), "application/octet-stream");
        });
        ASSERT_TRUE(m_Server.Start());
    }

    // The cache requests ran on the preload manager's thread; the next test starts anew.
    void TearDown() override { DestroyPreloadManager(); }

    LoopbackServer m_Server;
    std::vector<uint8_t> m_Stream;
};

TEST_F(WWWCachedTest, AMissingEntryIsDownloadedIntoTheCacheOnce)
{
    const std::string bundleBytes = BundleFileBytes("written-reef-bundle", 40000);
    ASSERT_FALSE(bundleBytes.empty());
    m_Stream = BuildWebStreamBytes({{"CustomAssetBundle-reef", bundleBytes}});
    const std::string url = m_Server.Url("/bundle");

    WWWCached* first = new WWWCached(url.c_str(), 3);
    first->Retain();
    ASSERT_TRUE(RunFramesUntilDone(*first));
    EXPECT_EQ(first->GetError(), nullptr);
    EXPECT_EQ(first->GetProgress(), 1.0f);
    EXPECT_EQ(first->GetType(), WWW::kCachedDownload);
    AssetBundle* bundle = first->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(m_Server.GetRequestCount(), 1);
    EXPECT_FALSE(GetCachingManager().GetEntryFolder(url, false).empty());
    // Its data is the bundle only.
    EXPECT_EQ(first->GetData(), nullptr);
    EXPECT_EQ(first->GetSize(), 0u);

    // While the entry's file is loaded from the first bundle, the entry is refused, and
    // nothing is downloaded again.
    WWWCached* clash = new WWWCached(url.c_str(), 3);
    clash->Retain();
    ASSERT_TRUE(RunFramesUntilDone(*clash));
    EXPECT_STREQ(clash->GetError(), AsyncCachedVorixWebStream::kRefusedMessage);
    EXPECT_FALSE(clash->HasDownloadedData());
    EXPECT_EQ(m_Server.GetRequestCount(), 1);
    clash->Release();
    first->Release();
    DestroyObjectNow(bundle);
}

TEST_F(WWWCachedTest, AnEntryInTheCacheIsAnsweredWithoutARequest)
{
    const std::string bundleBytes = BundleFileBytes("written-coral-bundle");
    ASSERT_FALSE(bundleBytes.empty());
    const std::string url = m_Server.Url("/coral");
    const std::string entry = GetCachingManager().GetEntryFolder(url, true);
    ASSERT_FALSE(entry.empty());
    std::filesystem::create_directories(entry);
    const std::string info = "7\nCustomAssetBundle-coral\n";
    ASSERT_TRUE(WriteBytesToFile(info.data(), int64_t(info.size()), entry + "/__info"));
    ASSERT_TRUE(WriteBytesToFile(bundleBytes.data(), int64_t(bundleBytes.size()), entry + "/CustomAssetBundle-coral"));

    WWWCached* www = new WWWCached(url.c_str(), 7);
    www->Retain();
    ASSERT_TRUE(RunFramesUntilDone(*www));
    EXPECT_EQ(www->GetError(), nullptr);
    AssetBundle* bundle = www->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(m_Server.GetRequestCount(), 0);
    www->Release();
    DestroyObjectNow(bundle);
}

TEST_F(WWWCachedTest, AStreamHeaderTheDecompressionRefusesBecomesTheError)
{
    // The level table claims 20000 entries: the whole download holds that many bytes, so the
    // download takes it for a stream, but the decompression thread finds the header running
    // past its first chunk and refuses it.
    WebStreamBuilder builder;
    builder.files = {{"CustomAssetBundle-wreck", RandomBytes(300000, 3)}};
    builder.levelCountOverride = 20000;
    builder.levelsNeededToStart = 0;
    const std::string bytes = builder.Build();
    m_Stream.assign(bytes.begin(), bytes.end());
    const std::string url = m_Server.Url("/bundle");

    WWWCached* www = new WWWCached(url.c_str(), 2);
    www->Retain();
    ASSERT_TRUE(RunFramesUntilDone(*www));
    EXPECT_STREQ(www->GetError(), VorixWebStream::kHeaderError);
    EXPECT_EQ(www->GetAssetBundle(), nullptr);
    EXPECT_TRUE(GetCachingManager().GetEntryFolder(url, false).empty());
    www->Release();
}

TEST_F(WWWCachedTest, AFailedDownloadBecomesTheError)
{
    const std::string url = m_Server.Url("/missing");
    WWWCached* www = new WWWCached(url.c_str(), 1);
    www->Retain();
    // The blocking wait runs the same steps itself.
    www->BlockUntilDone();
    ASSERT_TRUE(www->IsDone());
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_NE(std::string(www->GetError()).find("404"), std::string::npos);
    EXPECT_EQ(www->GetAssetBundle(), nullptr);
    EXPECT_EQ(m_Server.GetRequestCount(), 1);
    www->Release();
}
} // namespace
