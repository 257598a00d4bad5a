// URL connections against a loopback server: callback order, bodies and lengths, request
// headers, authentication challenges, failures and cancelling from inside a callback.
#include "Platform/Host/Tests/LoopbackServer.h"
#include "Platform/Host/URLConnection.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
// Records the callbacks as a string of letters: R response, D data, F finish, E failure.
class RecordingDelegate : public URLConnectionDelegate
{
public:
    void DidReceiveResponse(int64_t expectedContentLength) override
    {
        sequence += 'R';
        expectedLength = expectedContentLength;
    }
    void DidReceiveData(const uint8_t* bytes, size_t length) override
    {
        // Back-to-back pieces share one letter, because how a body is split depends on timing:
        // three pieces after the response still give "RD". The exact number stays visible in
        // pieces.
        if (sequence.empty() || sequence.back() != 'D')
            sequence += 'D';
        ++pieces;
        data.append(reinterpret_cast<const char*>(bytes), length);
        // The hook runs last because it may destroy the connection. The bytes point into a buffer
        // that the connection owns, so they must not be read once the hook has returned.
        if (onData)
            onData();
    }
    void DidFinishLoading() override { sequence += 'F'; }
    void DidFailWithError(const std::string& description) override
    {
        sequence += 'E';
        error = description;
    }
    // Only the last letter counts, so a callback arriving after the end would normally turn this
    // false again, and the exact sequence checks would show it.
    bool Ended() const { return !sequence.empty() && (sequence.back() == 'F' || sequence.back() == 'E'); }

    std::string sequence;
    std::string data;
    std::string error;
    // Starts at a value that is neither a length nor the -1 of an unannounced one, so a response
    // callback that never came can be told apart from both.
    int64_t expectedLength = -2;
    int pieces = 0;
    // May be set after the connection has started, since callbacks come only from a pump.
    std::function<void()> onData;
};

class URLConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        httplib::Server& server = m_Server.GetServer();
        server.Get("/bytes", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(Pattern(300000), "application/octet-stream");
        });
        server.Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [](size_t offset, httplib::DataSink& sink) {
                                                      // The offset grows by what was written: calls at 0,
                                                      // 1000 and 2000 send 1000 bytes each, and the call
                                                      // at 3000 ends the body. No total is announced,
                                                      // which is why the delegate is told -1.
                                                      if (offset >= 3000)
                                                          sink.done();
                                                      else
                                                          sink.write(Pattern(3000).data() + offset, 1000);
                                                      return true;
                                                  });
        });
        // Without a body curl never calls WriteCallback, so this route covers the branch in
        // Complete that marks the response as arrived when the transfer ends.
        server.Get("/empty", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
        // Each answer points back to the same path, so curl follows until it reaches
        // kMaxRedirects, 10, and then fails the transfer.
        server.Get("/loop",
                   [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
        server.Get("/moved",
                   [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/bytes"); });
        server.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            m_Received = request;
            response.set_content(request.body, "application/octet-stream");
        });
        server.Get("/secret", [this](const httplib::Request& request, httplib::Response& response) {
            // Recorded before the check, so a refused request leaves an entry too and the test can
            // count both rounds.
            m_Authorizations.push_back(request.get_header_value("Authorization"));
            if (request.get_header_value("Authorization") == "Basic dXNlcjpwYXNz") // user:pass
            {
                response.set_content("welcome", "text/plain");
                return;
            }
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"tank\"");
        });
        // A fatal failure here makes gtest skip the test body, so no test runs against a server
        // that did not start.
        ASSERT_TRUE(m_Server.Start());
    }

    // The connection keeps only a pointer to the delegate, so the delegate must stay alive for as
    // long as the connection is pumped.
    std::unique_ptr<URLConnection> Get(const std::string& path, RecordingDelegate& delegate)
    {
        URLRequest request;
        request.url = m_Server.Url(path);
        return URLConnection::Start(request, &delegate);
    }

    LoopbackServer m_Server;
    httplib::Request m_Received;
    std::vector<std::string> m_Authorizations;
};

TEST_F(URLConnectionTest, GetDeliversResponseThenDataThenFinish)
{
    struct Case
    {
        const char* path;
        size_t size;
        int64_t expectedLength;
    };
    const Case cases[] = {
        {"/bytes", 300000, 300000},
        {"/moved", 300000, 300000}, // the redirect's own response is not reported
        {"/chunked", 3000, -1},
        {"/empty", 0, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.path);
        // A fresh delegate for each case keeps letters and data from carrying over. It is declared
        // before the connection and so destroyed after it.
        RecordingDelegate delegate;
        auto connection = Get(test.path, delegate);
        ASSERT_TRUE(PumpUntil([&] { return delegate.Ended(); }));
        // Deliver skips the data callback when nothing is pending, so an empty body goes straight
        // from R to F.
        EXPECT_EQ(delegate.sequence, test.size > 0 ? "RDF" : "RF");
        EXPECT_EQ(delegate.expectedLength, test.expectedLength);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing bodies of up to 300000
        // bytes.
        EXPECT_TRUE(delegate.data == Pattern(test.size));
        EXPECT_FALSE(connection->IsRunning());
    }
}

TEST_F(URLConnectionTest, PostSendsBodyAndHeaders)
{
    RecordingDelegate delegate;
    URLRequest request;
    request.url = m_Server.Url("/echo");
    request.method = "POST";
    const std::string body = Pattern(5000);
    request.body.assign(body.begin(), body.end());
    request.headers = {{"Content-Length", "5000"}, {"X-Tank", "guppy"}};
    auto connection = URLConnection::Start(request, &delegate);
    ASSERT_TRUE(PumpUntil([&] { return delegate.Ended(); }));

    EXPECT_EQ(delegate.sequence, "RDF");
    EXPECT_EQ(m_Received.body, body);
    // curl already knows the size from the POST options. The caller's own header must replace the
    // one curl would generate, not be sent beside it.
    EXPECT_EQ(m_Received.get_header_value_count("Content-Length"), 1u);
    EXPECT_EQ(m_Received.get_header_value("Content-Length"), "5000");
    EXPECT_EQ(m_Received.get_header_value("X-Tank"), "guppy");
    // Configure adds "Expect:" without a value to each POST, which tells curl to leave that header
    // out.
    EXPECT_FALSE(m_Received.has_header("Expect"));
}

TEST_F(URLConnectionTest, CredentialsAnswerOnlyTheChallenge)
{
    RecordingDelegate delegate;
    URLRequest request;
    request.url = m_Server.Url("/secret");
    request.user = "user";
    request.password = "pass";
    auto connection = URLConnection::Start(request, &delegate);
    ASSERT_TRUE(PumpUntil([&] { return delegate.Ended(); }));

    // The refused first round stays inside curl, so the delegate sees one response, that of the
    // accepted request.
    EXPECT_EQ(delegate.sequence, "RDF");
    EXPECT_EQ(delegate.data, "welcome");
    // Nothing is sent before the server asks.
    ASSERT_EQ(m_Authorizations.size(), 2u);
    EXPECT_EQ(m_Authorizations[0], "");
    EXPECT_EQ(m_Authorizations[1], "Basic dXNlcjpwYXNz");
}

TEST_F(URLConnectionTest, FailuresEndWithADescription)
{
    const int closedPort = LoopbackServer::ClosedPort();
    ASSERT_NE(closedPort, 0);
    struct Case
    {
        std::string url;
        const char* mentions;
    };
    const Case cases[] = {
        {m_Server.Url("/missing"), "404"},
        // Challenged without credentials.
        {m_Server.Url("/secret"), "401"},
        {m_Server.Url("/loop"), "redirect"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", ""},
        {"gopher://127.0.0.1/", ""},
        {"not a url", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.url);
        RecordingDelegate delegate;
        URLRequest request;
        request.url = test.url;
        // Start returns a connection even when setup fails, so bad URLs, refused schemes and
        // server errors all go through the same wait and end in DidFailWithError.
        auto connection = URLConnection::Start(request, &delegate);
        ASSERT_TRUE(PumpUntil([&] { return delegate.Ended(); }));
        EXPECT_EQ(delegate.sequence.back(), 'E');
        // The body of an error answer must not reach the delegate as if it were the requested
        // data.
        EXPECT_EQ(delegate.sequence.find('D'), std::string::npos);
        EXPECT_FALSE(delegate.error.empty());
        EXPECT_NE(delegate.error.find(test.mentions), std::string::npos) << delegate.error;
    }
}

// A TLS server whose certificate is self-signed: the standard evaluation refuses it.
TEST(URLConnectionTrustTest, AnUntrustedServerCertificateFailsTheConnection)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
    ASSERT_TRUE(key && certificate);
    // The version field counts from zero, so 2 means X.509 version 3.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Both times are offsets in seconds from now: valid at once and for an hour, so expiry is not
    // what gets the certificate refused.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name and the key signs its own certificate, so no chain
    // leads to a known authority.
    X509_set_issuer_name(certificate.get(), name);
    // Signing comes last because the signature covers the fields set above. The result is the
    // signature's size, or 0 on failure.
    ASSERT_GT(X509_sign(certificate.get(), key.get(), EVP_sha256()), 0);

    httplib::SSLServer server(certificate.get(), key.get());
    ASSERT_TRUE(server.is_valid());
    server.Get("/",
               [](const httplib::Request&, httplib::Response& response) { response.set_content("x", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    // Waits until the server runs, because a stop that came too early could leave the thread
    // listening and the join below waiting.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    RecordingDelegate delegate;
    URLRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    auto connection = URLConnection::Start(request, &delegate);
    // The result is only kept here and asserted after the join: an ASSERT returning earlier would
    // destroy a joinable std::thread, which terminates the program.
    const bool ended = PumpUntil([&] { return delegate.Ended(); });
    server.stop();
    thread.join();
    ASSERT_TRUE(ended);
    // The handshake fails before any HTTP answer, so there is no R.
    EXPECT_EQ(delegate.sequence, "E");
    EXPECT_NE(delegate.error.find("certificate"), std::string::npos) << delegate.error;
}

TEST_F(URLConnectionTest, CancelOrDestroyFromACallbackEndsTheCallbacks)
{
    RecordingDelegate cancelled;
    std::unique_ptr<URLConnection> first = Get("/chunked", cancelled);
    cancelled.onData = [&] { first->Cancel(); };
    RecordingDelegate destroyed;
    std::unique_ptr<URLConnection> second = Get("/chunked", destroyed);
    // Destroys the connection while its own Deliver is still on the stack. Remove then only
    // empties the slot, and Deliver sees that through IsInSlot before it touches a member again.
    destroyed.onData = [&] { second.reset(); };
    RecordingDelegate bystander;
    auto third = Get("/bytes", bystander);

    // Only the third connection can be waited for, as the other two never reach an end. Its
    // completion also shows that the emptied slot does not disturb its neighbours.
    ASSERT_TRUE(PumpUntil([&] { return bystander.Ended(); }));
    // Up to 20 more rounds of 5 ms give a late callback the chance to appear before the sequences
    // are checked.
    for (int i = 0; i < 20; ++i)
    {
        URLConnection::PumpAll();
        URLConnection::WaitForActivity(5);
    }
    EXPECT_EQ(cancelled.sequence, "RD");
    // One piece, although the body comes in three chunks: the cancel inside the first data
    // callback drops whatever would have followed.
    EXPECT_EQ(cancelled.pieces, 1);
    EXPECT_FALSE(first->IsRunning());
    EXPECT_EQ(destroyed.sequence, "RD");
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(bystander.sequence, "RDF");
    EXPECT_EQ(bystander.data.size(), 300000u);
}
} // namespace
