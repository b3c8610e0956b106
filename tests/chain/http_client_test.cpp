// The engine's HTTP client against a real server on loopback: delivery in
// the http stage, failures, the time limit, answers that are too large,
// refused address kinds, and requests released with their routine's host.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/net/HttpAwait.h"
#include "engine/net/UrlEncoding.h"
#include "engine/object/GameObject.h"
#include "tests/chain/ChainTestSupport.h"

using namespace engine;
using tolvan::test::RecordingServer;

namespace {

// Does no work of its own: it is here to own a routine, so that destroying or deactivating it can
// be seen to release the request the routine waits for.
class RequestHost : public Behaviour {
  TOLVAN_COMPONENT(RequestHost, Behaviour)
};

// Takes the request by value, because a reference could dangle once the routine is suspended. The
// result is written only after the wait resumes, so an empty optional means the routine was not
// called back. The optional must outlive the routine.
Routine Fetch(HttpRequest request, std::optional<HttpResponse>* out) {
  *out = co_await HttpAwait(std::move(request));
}

class HttpClientTest : public tolvan::test::ChainTest {
 protected:
  RequestHost* NewHost() { return GameObject::Create("host")->AddComponent<RequestHost>(); }

  // The path is joined to the bare origin, so "/greet" is also the key to pass to server.Set().
  // The default limit of 30 seconds is well above the 5 seconds of RunUntil(), so a stuck request
  // shows up as a failed wait and not as a client timeout.
  HttpRequest Request(const std::string& path, double timeout = 30) {
    HttpRequest r;
    r.url = server.Origin() + path;
    r.timeoutSeconds = timeout;
    return r;
  }
};

TEST_F(HttpClientTest, AnswerArrivesInTheHttpStageOfAFrame) {
  RecordingServer::Answer a;
  a.body = "hello";
  server.Set("/greet", a);
  std::vector<std::string> order;
  // Both hooks run in each frame, so the list grows by "tweens", "render" per frame and the answer
  // falls somewhere between. If it comes in the second frame the list reads tweens, render,
  // tweens, answer, render.
  FrameLoop::AddHook(FrameStage::Tweens, [&] { order.push_back("tweens"); });
  FrameLoop::AddHook(FrameStage::Render, [&] { order.push_back("render"); });
  std::optional<HttpResponse> got;
  Http::Send(Request("/greet"), [&](HttpResponse&& r) {
    got = std::move(r);
    order.push_back("answer");
  });
  // No frame has run since Send(), so the callback must not have been called even if the answer is
  // already on the wire.
  EXPECT_FALSE(got) << "nothing is delivered outside a frame";
  ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "hello");
  // RunUntil() tests its condition between whole frames, so the last three entries belong to the
  // frame that delivered the answer. The size is asserted first because the next checks index back
  // from the end.
  ASSERT_GE(order.size(), 3u);
  // The answer sits between the tweens and the render stage of its frame.
  EXPECT_EQ(order[order.size() - 2], "answer");
  EXPECT_EQ(order[order.size() - 3], "tweens");
  EXPECT_EQ(order.back(), "render");
  EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpClientTest, FailuresCarryTheErrorTextAndNoBody) {
  struct Case {
    const char* name;
    int status;       // 0: nothing listens
    const char* expectError;
  };
  // The expected text is the status line, not the "msg" of the JSON body. An empty text means that
  // the wording is left open and only has to be there.
  const Case cases[] = {
      {"not found", 404, "HTTP/1.1 404 Not Found"},
      {"server error with a JSON body", 500, "HTTP/1.1 500 Internal Server Error"},
      {"bad request", 400, "HTTP/1.1 400 Bad Request"},
      {"nothing listening", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest r;
    if (c.status) {
      RecordingServer::Answer a;
      a.status = c.status;
      a.body = R"({"code":"E","data":null,"msg":"no","success":false})";
      server.Set("/fail", a);
      r = Request("/fail");
    } else {
      {
        // The inner block ends the server's life before the request is sent: its destructor stops
        // and joins the serving thread, so the address is well formed but nobody answers on it.
        RecordingServer closed;  // takes a free port and closes it again
        r.url = closed.Origin() + "/fail";
      }
    }
    std::optional<HttpResponse> got;
    Http::Send(std::move(r), [&](HttpResponse&& x) { got = std::move(x); });
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->status, c.status);
    EXPECT_TRUE(got->body.empty());
    // The wording for a refused connection is not pinned down; the check below still demands some
    // text.
    if (*c.expectError) {
      EXPECT_EQ(got->error, c.expectError);
    }
    EXPECT_FALSE(got->error.empty());
  }
}

TEST_F(HttpClientTest, APeerThatNeverAnswersFailsAtTheTimeLimit) {
  RecordingServer::Answer a;
  a.hold = true;
  server.Set("/silent", a);
  std::optional<HttpResponse> got;
  // The limit of 0.2 seconds is far below the 5 seconds RunUntil() allows, so the client has to
  // give up by itself. The server's handler stays blocked until TearDown() releases it.
  Http::Send(Request("/silent", 0.2), [&](HttpResponse&& x) { got = std::move(x); });
  ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
  EXPECT_FALSE(got->ok);
  // Status 0 marks a failure without any HTTP answer, unlike the 404 or 500 of a server that did
  // reply.
  EXPECT_EQ(got->status, 0);
  EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
}

TEST_F(HttpClientTest, RefusedRequestsFailWithoutReachingAnyone) {
  struct Case {
    const char* name;
    std::string url;
    size_t maxBody;
  };
  RecordingServer::Answer big;
  // 5000 bytes against the limit of 1000 set in the first case; the other cases fail on their
  // address and don't depend on the size.
  big.body = std::string(5000, 'x');
  server.Set("/big", big);
  const Case cases[] = {
      {"answer above the size limit", server.Origin() + "/big", 1000},
      {"file address", "file:///etc/hostname", 1000},
      {"no address at all", "", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest r;
    r.url = c.url;
    r.maxBodyBytes = c.maxBody;
    std::optional<HttpResponse> got;
    // An id of 0 means that no request was started. Both ways of refusing are accepted: at once,
    // with or without a callback, or later through the callback. Only a request that got an id is
    // waited for.
    bool sent = Http::Send(std::move(r), [&](HttpResponse&& x) { got = std::move(x); }) != 0;
    if (sent) {
      ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    }
    if (got) {
      EXPECT_FALSE(got->ok);
      EXPECT_TRUE(got->body.empty());
      EXPECT_FALSE(got->error.empty());
    }
  }
  EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpClientTest, AHostThatGoesAwayReleasesItsRequestAndIsNeverCalledBack) {
  struct Case {
    const char* name;
    std::function<void(RequestHost*)> goAway;
  };
  const Case cases[] = {
      {"destroyed", [](RequestHost* h) { Destroy(h->gameObject()); }},
      {"deactivated", [](RequestHost* h) { h->gameObject()->SetActive(false); }},
      {"component destroyed", [](RequestHost* h) { Destroy(h); }},
  };
  RecordingServer::Answer a;
  a.hold = true;
  server.Set("/slow", a);
  // The server's record keeps growing over the cases, so the wait is for 1, then 2, then 3
  // requests. Waiting for 1 each time would let later cases go on before their request had
  // arrived.
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<HttpResponse> got;
    RequestHost* host = NewHost();
    host->StartCoroutine(Fetch(Request("/slow"), &got));
    ASSERT_TRUE(RunUntilRequests(++seen));
    EXPECT_EQ(Http::InFlight(), 1u);
    c.goAway(host);
    // Checked before another frame runs, so the release may not be put off to the next frame, even
    // where the host goes away through Destroy().
    EXPECT_EQ(Http::InFlight(), 0u) << "released at once";
    RunFrames(3);
    EXPECT_FALSE(got);
  }
  // Now the three held answers are sent to requests that were given up. Each case's optional is
  // already out of scope, so a late delivery would write through a dangling pointer.
  server.Release();
  RunFrames(5);
  EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpClientTest, ManyRequestsInFlightAnswerInAnyOrder) {
  RecordingServer::Answer slow;
  slow.hold = true;
  slow.body = "slow";
  server.Set("/slow", slow);
  RecordingServer::Answer quick;
  quick.body = "quick";
  server.Set("/quick", quick);
  std::vector<std::string> answers;
  // Sent first but held by the server, so the quick answers can only arrive if a waiting request
  // does not block those behind it.
  Http::Send(Request("/slow"), [&](HttpResponse&& r) { answers.push_back(r.body); });
  for (int i = 0; i < 3; ++i) Http::Send(Request("/quick"), [&](HttpResponse&& r) { answers.push_back(r.body); });
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 3; }));
  server.Release();
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 4; }));
  EXPECT_EQ(answers, (std::vector<std::string>{"quick", "quick", "quick", "slow"}));
}

TEST_F(HttpClientTest, ABurstOfRequestsSharesAFewKeptAliveConnections) {
  // A screen sends many requests together. Each must not open a connection of its own: the
  // server would hold a thread (and, remotely, a TLS handshake) for every one of them.
  auto burst = [&](int count) {
    // Requests of earlier bursts stay in the server's record; starting from this index counts the
    // connections of this burst alone.
    const size_t before = server.Count();
    int answered = 0;
    for (int i = 0; i < count; ++i) Http::Send(Request("/burst"), [&](HttpResponse&& r) { answered += r.ok; });
    // EXPECT and not ASSERT, because the lambda returns a value and ASSERT macros need a function
    // returning void.
    EXPECT_TRUE(RunUntil([&] { return Http::InFlight() == 0; }));
    EXPECT_EQ(answered, count);
    std::set<int> ports;
    auto requests = server.Requests();
    for (size_t i = before; i < requests.size(); ++i) ports.insert(requests[i].remotePort);
    return ports;
  };
  // The ports stand for connections: 16 requests over 6 connections give 6 distinct ports. The
  // server allows 1000 requests per connection, so it does not force a reconnect between the
  // bursts.
  std::set<int> first = burst(16);
  EXPECT_LE(first.size(), 6u) << "connections opened for 16 requests at once";
  std::set<int> second = burst(16);
  EXPECT_LE(second.size(), 6u);
  for (int port : second) EXPECT_TRUE(first.count(port)) << "the second burst reuses the first one's connections";
}

TEST_F(HttpClientTest, ACallbackThatCancelsAnotherRequestWinsOverItsAnswer) {
  // Each callback cancels the other request; whether both answers arrive in
  // one http stage or in two, exactly one callback runs.
  RecordingServer::Answer a;
  a.body = "x";
  server.Set("/x", a);
  int calls = 0;
  // Declared before both callbacks and captured by reference, because the first callback is made
  // before the second request has its id.
  HttpRequestId first = 0, second = 0;
  first = Http::Send(Request("/x"), [&](HttpResponse&&) {
    ++calls;
    Http::Cancel(second);
  });
  second = Http::Send(Request("/x"), [&](HttpResponse&&) {
    ++calls;
    Http::Cancel(first);
  });
  ASSERT_TRUE(RunUntilRequests(2));
  ASSERT_TRUE(RunUntil([&] { return Http::InFlight() == 0; }));
  // Extra frames give a wrongly kept answer the chance to be delivered, which would raise the
  // count to 2.
  RunFrames(2);
  EXPECT_EQ(calls, 1);
}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
// An HTTPS server on loopback with a self-signed certificate for 127.0.0.1.
class UntrustedTlsServer {
 public:
  UntrustedTlsServer() : key_(EVP_RSA_gen(2048)), cert_(X509_new()) {
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    // Valid from a minute ago for an hour, so the current time lies inside the period and the
    // refusal is not about dates.
    X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    // The issuer is the subject itself, which makes the certificate self-signed. Signing comes
    // last because the signature covers the fields set before it.
    X509_set_issuer_name(cert_, name);
    X509_sign(cert_, key_, EVP_sha256());
    server_ = std::make_unique<httplib::SSLServer>(cert_, key_);
    server_->Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The serving loop must be stopped before the join, which would otherwise wait for ever. The
  // certificate and key are freed once that thread has ended.
  ~UntrustedTlsServer() {
    server_->stop();
    thread_.join();
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  EVP_PKEY* key_;
  X509* cert_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(HttpClientTest, AServerWhoseCertificateIsNotTrustedIsRefused) {
  UntrustedTlsServer tls;
  std::optional<HttpResponse> got;
  HttpRequest r;
  r.url = tls.Url();
  Http::Send(std::move(r), [&](HttpResponse&& x) { got = std::move(x); });
  ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
  EXPECT_FALSE(got->ok);
  EXPECT_TRUE(got->body.empty());
  // The error must name the certificate; a plain connection failure would meet the two checks
  // above as well.
  EXPECT_NE(got->error.find("certificate"), std::string::npos) << got->error;
}
#endif

TEST(PercentEncoding, KeepsUnreservedCharactersAndEncodesEveryOtherByte) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A space becomes %20 and not "+", and a real "+" becomes %2B so it can't be read as a space.
  // Text beyond ASCII is encoded byte by byte: one character of three UTF-8 bytes gives three
  // groups, in upper-case hex.
  const Case cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"a+b&c=d", "a%2Bb%26c%3Dd"},
      {"user@mail.com", "user%40mail.com"},
      {"a,b,c", "a%2Cb%2Cc"},
      {"\xE4\xBD\xA0", "%E4%BD%A0"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.in), c.out) << c.in;
  // Fields keep the order given. Values are encoded before joining, so the "=" and "&" left in the
  // result are separators.
  EXPECT_EQ(EncodeFields({{"email", "a b@c"}, {"type", "BindEmail"}}), "email=a%20b%40c&type=BindEmail");
  EXPECT_EQ(EncodeFields({}), "");
}

}  // namespace
