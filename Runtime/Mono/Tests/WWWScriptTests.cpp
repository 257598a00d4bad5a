// Scripts' downloads: a coroutine that yields a download resumes once it is done; the request
// of a script's body and headers; reads after disposal.
#include <gtest/gtest.h>

#include "Platform/AudioKit/System.h"
#include "Platform/AudioKit/Tests/AudioKitTestData.h"
#include "Platform/Host/Tests/LoopbackServer.h"
#include "Platform/Host/URLConnection.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/NativeCoroutine.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// Runs scripts' downloads against a loopback HTTP server in the same process and checks what
// reaches the server, the waiting coroutine and the download's native members. The server's
// handlers run on their own thread and share the atomics, the request copy and the sound data with
// the test, while the test thread moves the client side on by calling DownloadFrame. A test
// decides through the released flag when a held answer may leave, and must set it before any wait
// for that answer. Results come back as strings, as journal entries of the script, or straight
// from the WWW calls.
struct WWWScriptTest : ScriptSceneFixture
{
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        server.GetServer().Get("/held", [this](const httplib::Request&, httplib::Response& response) {
            // The handler keeps its server thread here until the test sets the flag, so a test can
            // hold a download unfinished for as long as it likes.
            while (!released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            response.set_content("guppy", "text/plain");
        });
        // The bytes are read when the request arrives, not when the route is added, so a test must
        // fill them before it starts the download.
        server.GetServer().Get("/fish.ogg", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(ogg.begin(), ogg.end()), "audio/ogg");
        });
        // The content type claims a sound but the body is plain text, so only the data itself can
        // show that it is no sound.
        server.GetServer().Get("/noise.ogg", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("not a sound at all", "audio/ogg");
        });
        server.GetServer().Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            // The copy is made before the flag is raised. A test that has seen the flag can read
            // the request without a lock, and swapping the two lines would let it read a
            // half-written one.
            received = request;
            requestSeen = true;
            response.set_content("ok", "text/plain");
        });
        ASSERT_TRUE(server.Start());
        gameObject = MakeGameObject("Downloader");
        behaviour = AddScript(*gameObject, "DownloadProbe");
    }
    void TearDown() override
    {
        // A handler still holding its answer would loop for ever, so it is let go before the rest
        // of the teardown.
        released = true;
        ScriptSceneFixture::TearDown();
    }

    std::string CallWithURL(const char* method, const std::string& url)
    {
        void* arguments[] = {CreateManagedStringFromCString(url.c_str())};
        MonoObject* result = CallOnScript(*behaviour, method, arguments, 1);
        return ManagedStringToString(reinterpret_cast<MonoString*>(result));
    }
    // The player loop's frame with the URL connections pumped first.
    void DownloadFrame()
    {
        // Pumping before the frame lets a coroutine see, in that same frame, a download that the
        // pump has just finished.
        URLConnection::PumpAll();
        URLConnection::WaitForActivity(5);
        Frame();
    }

    // Download objects made as a script's constructor makes them, finished before they return.
    MonoObject* FinishedDownload(const std::string& url)
    {
        // mono_object_new allocates the object without running a constructor, so the native
        // initialisation has to be called by hand.
        MonoObject* managed = mono_object_new(mono_domain_get(), GetMonoManagerPtr()->GetCommonClasses().www);
        WWW_InitWWW(managed, CreateManagedStringFromCString(url.c_str()), nullptr, nullptr);
        // The number of frames is bounded so that a stuck download fails the test instead of
        // hanging it. The object is returned even when the bound is reached, and the caller's own
        // checks must notice.
        for (int i = 0; i < 1000 && !WWW_get_isDone(managed); ++i)
            DownloadFrame();
        return managed;
    }

    LoopbackServer server;
    std::vector<uint8_t> ogg;
    // Written by the test and polled by the server thread, hence atomic.
    std::atomic<bool> released{false};
    // Set by the server thread once the whole request is copied.
    std::atomic<bool> requestSeen{false};
    // This has no lock of its own and must be read only after requestSeen is true or the download
    // has finished.
    httplib::Request received;
    GameObject* gameObject = nullptr;
    MonoBehaviour* behaviour = nullptr;
};

TEST_F(WWWScriptTest, ACoroutineYieldingADownloadResumesWhenItIsDone)
{
    // One frame runs before the journal is emptied, so that entries of the script's start do not
    // mix with those of the fetch.
    Frame();
    TakeJournal();
    CallWithURL("Fetch", server.Url("/held"));
    // No frame has run since the call, so the coroutine must have reached its first yield inside
    // it.
    EXPECT_EQ(TakeJournal(), "waiting 0");
    for (int i = 0; i < 5; ++i)
        DownloadFrame();
    EXPECT_EQ(TakeJournal().find("done"), std::string::npos);

    released = true;
    // Each TakeJournal hands over only what was written since the last one, so the pieces are
    // joined before they are searched.
    std::string journal;
    for (int i = 0; i < 1000 && journal.find("done") == std::string::npos; ++i)
    {
        DownloadFrame();
        journal += TakeJournal();
    }
    // The 5 is the length of the body "guppy".
    EXPECT_NE(journal.find("done True 5 guppy"), std::string::npos) << journal;
}

TEST_F(WWWScriptTest, AStoppedCoroutineWaitingOnADownloadIsNeverResumed)
{
    const std::vector<std::pair<const char*, std::function<void()>>> stops = {
        {"stop all coroutines", [this] { StopAllCoroutines(*behaviour); }},
        {"deactivation",
         [this] {
             // The object is activated again at once, so it is active when the download ends and
             // its inactivity cannot be what keeps the coroutine from resuming.
             gameObject->Deactivate(kNormalDeactivate);
             gameObject->Activate();
         }},
    };
    for (const auto& [what, stop] : stops)
    {
        SCOPED_TRACE(what);
        // The round before left the flag set; without this the second download would be answered
        // before its coroutine was stopped.
        released = false;
        Frame();
        TakeJournal();
        CallWithURL("Fetch", server.Url("/held"));
        EXPECT_EQ(TakeJournal(), "waiting 0");
        DownloadFrame();
        stop();

        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        // The answer is let go only after the stop, so the download ends with nobody waiting for
        // it. That is the moment at which a leftover callback would resume the coroutine or log
        // the failure.
        released = true;
        for (int i = 0; i < 50; ++i)
            DownloadFrame();
        EXPECT_EQ(TakeJournal().find("done"), std::string::npos);
        EXPECT_FALSE(log.HasMessage("Coroutine continue failure"));
        EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 0u);
    }
}

TEST_F(WWWScriptTest, APostSendsTheScriptsBodyAndHeaders)
{
    EXPECT_EQ(CallWithURL("Post", server.Url("/echo")), server.Url("/echo"));
    // This waits for the server to have the request, not for the client to have the answer, so the
    // download may or may not be finished when it is disposed of below.
    for (int i = 0; i < 1000 && !requestSeen; ++i)
        DownloadFrame();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, "fish");
    EXPECT_EQ(received.get_header_value("X-Tank"), "reef");
    EXPECT_EQ(ManagedStringToString(reinterpret_cast<MonoString*>(CallOnScript(*behaviour, "DisposeAndRead"))),
              "WWW request was cancelled|WWW class has already been disposed.");
}

TEST_F(WWWScriptTest, DownloadedOggVorbisBecomesAClipAndOtherDataNone)
{
    // At 22050 Hz in one channel this is one second of sound, and the clip must report the same
    // frequency and count. The wave is a ramp from 0 to just under 0.25, repeated every 100
    // samples.
    std::vector<float> samples(22050);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * static_cast<float>(i % 100) / 100.0f;
    ogg = EncodeOggVorbis(samples, 1, 22050);
    // Clips make their sounds through the audio manager's kit system.
    AudioKit::SetDefaultOutput(AudioKit::kOutputNoSoundManual);
    auto* audio = static_cast<AudioManager*>(Object::Produce(ClassID::AudioManager, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(audio, nullptr);
    // The context keeps a plain pointer, which is why it is cleared below before the manager is
    // destroyed.
    GetManagerContext().m_Managers[ManagerContext::kAudioManager] = audio;
    audio->PostLoadAwake(kAwakeDefault);

    MonoObject* fish = FinishedDownload(server.Url("/fish.ogg"));
    auto* clip = ScriptObjectTo<AudioClip>(WWW_get_oggVorbis(fish));
    ASSERT_NE(clip, nullptr);
    // The clip takes its name from the last part of the address.
    EXPECT_EQ(clip->GetName(), std::string("fish.ogg"));
    EXPECT_EQ(clip->GetFrequency(), 22050);
    EXPECT_EQ(clip->GetSampleCount(), 22050u);
    // The streaming clip keeps the download.
    AudioClip* streaming = ScriptObjectTo<AudioClip>(WWW_get_audioClip(fish));
    EXPECT_NE(streaming, nullptr);

    {
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(WWW_get_oggVorbis(FinishedDownload(server.Url("/noise.ogg"))), nullptr);
    }
    // The clips go before the manager, since their sounds were made through its system.
    DestroyObjectNow(streaming);
    DestroyObjectNow(clip);
    GetManagerContext().m_Managers[ManagerContext::kAudioManager] = nullptr;
    DestroyObjectNow(audio);
}

TEST_F(WWWScriptTest, HeaderStringsAreReadAsPairs)
{
    MonoObject* managed = mono_object_new(mono_domain_get(), GetMonoManagerPtr()->GetCommonClasses().www);
    ASSERT_NE(managed, nullptr);
    // Five strings make two whole pairs, and the name left over at the end must not be sent.
    MonoArray* headers = mono_array_new(mono_domain_get(), mono_get_string_class(), 5);
    const char* texts[] = {"X-Tank", "reef", "X-Fish", "guppy", "X-Unpaired"};
    for (int i = 0; i < 5; ++i)
        mono_array_setref(headers, i, CreateManagedStringFromCString(texts[i]));
    // The body is exactly four bytes, without the terminating zero. Passing one makes the request
    // a POST, the only method for which the echo route is set up.
    MonoArray* body = CreateManagedArrayFromBuffer("fish", 4, mono_get_byte_class());
    WWW_InitWWW(managed, CreateManagedStringFromCString(server.Url("/echo").c_str()), body, headers);
    for (int i = 0; i < 1000 && !WWW_get_isDone(managed); ++i)
        DownloadFrame();
    EXPECT_EQ(received.get_header_value("X-Tank"), "reef");
    EXPECT_EQ(received.get_header_value("X-Fish"), "guppy");
    EXPECT_FALSE(received.has_header("X-Unpaired"));
    // This is the size of the answer "ok", not of the four bytes sent.
    EXPECT_EQ(WWW_get_size(managed), 2);
    WWW_DestroyWWW(managed, true);
    EXPECT_EQ(ManagedStringToString(WWW_get_error(managed)), "WWW request was cancelled");
}

// The engine counts the downloads that scripts hold, so that its quit can release those whose
// managed objects were never finalized; Dispose and the finalizer give them back.
TEST_F(WWWScriptTest, DownloadsHeldByScriptsAreCountedUntilGivenBack)
{
    released = true;
    // The count is shared by the whole process, so the checks are made against its value at the
    // start and not against zero.
    const int before = WWW::GetScriptReferenceCount();
    for (const bool cancel : {true, false})
    {
        SCOPED_TRACE(cancel ? "dispose" : "finalizer");
        MonoObject* managed = mono_object_new(mono_domain_get(), GetMonoManagerPtr()->GetCommonClasses().www);
        ASSERT_NE(managed, nullptr);
        WWW_InitWWW(managed, CreateManagedStringFromCString(server.Url("/held").c_str()), nullptr, nullptr);
        EXPECT_EQ(WWW::GetScriptReferenceCount(), before + 1);
        WWW_DestroyWWW(managed, cancel);
        EXPECT_EQ(WWW::GetScriptReferenceCount(), before);
        // A second call finds nothing left to give back.
        WWW_DestroyWWW(managed, cancel);
        // A count lowered twice would read before - 1 here.
        EXPECT_EQ(WWW::GetScriptReferenceCount(), before);
    }
}

TEST_F(WWWScriptTest, TheBundleOfADownloadThatIsNoWebStreamIsNullWithTheError)
{
    released = true;
    MonoObject* managed = mono_object_new(mono_domain_get(), GetMonoManagerPtr()->GetCommonClasses().www);
    ASSERT_NE(managed, nullptr);
    WWW_InitWWW(managed, CreateManagedStringFromCString(server.Url("/held").c_str()), nullptr, nullptr);
    {
        // A download still running has no data yet: nothing is opened and nothing logged.
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        // The server may answer at once, but no DownloadFrame has run since the start, so the
        // download cannot have finished yet.
        EXPECT_EQ(WWW_get_assetBundle(managed), nullptr);
        EXPECT_FALSE(log.HasMessage("asset bundle"));
    }
    for (int i = 0; i < 1000 && !WWW_get_isDone(managed); ++i)
        DownloadFrame();
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // The body is now the text "guppy", which is no bundle. The result is null as before, but this
    // time with a logged error, which tells the two cases apart.
    EXPECT_EQ(WWW_get_assetBundle(managed), nullptr);
    EXPECT_TRUE(log.HasMessage("Failed to load asset bundle"));
    WWW_DestroyWWW(managed, false);
}

TEST_F(WWWScriptTest, GetURLWaitsForTheBody)
{
    // GetURL waits inside the call and no test code runs meanwhile, so the flag must be set
    // beforehand or the call would never return.
    released = true;
    auto fetch = [&](const char* path) {
        return ManagedStringToString(WWW_GetURL(CreateManagedStringFromCString(server.Url(path).c_str())));
    };
    EXPECT_EQ(fetch("/held"), "guppy");
    // No route exists for this path, so the server answers with an error status, and the script
    // gets an empty string.
    EXPECT_EQ(fetch("/missing"), "");
}
} // namespace
