#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "engine/app/FrameLoop.h"
#include "engine/app/Modules.h"
#include "engine/log/Debug.h"

namespace engine {

namespace {

struct Transfer {
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpRequest request;
  Http::Callback done;
  std::string body;
  std::string statusLine;  // the last "HTTP/..." line received
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer();
};

struct HttpState {
  CURLM* multi = nullptr;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
  // Easy handles of finished transfers, reset and ready for the next one
  // (setting one up costs more than the round trip on loopback).
  std::vector<CURL*> idle;
  HttpRequestId nextId = 1;
};

HttpState& HttpS() {
  static HttpState* s = new HttpState;  // lives to the end of the process; no exit-order hazards
  return *s;
}

constexpr size_t kMaxIdleHandles = 8;
constexpr long kMaxHostConnections = 6;    // per host and port, as browsers do
constexpr long kMaxCachedConnections = 16;  // idle connections kept for reuse

CURL* TakeHandle() {
  HttpState& s = HttpS();
  if (s.idle.empty()) return curl_easy_init();
  CURL* e = s.idle.back();
  s.idle.pop_back();
  return e;
}

Transfer::~Transfer() {
  if (headers) curl_slist_free_all(headers);
  if (!easy) return;
  HttpState& s = HttpS();
  if (s.multi && s.idle.size() < kMaxIdleHandles) {
    curl_easy_reset(easy);  // forgets every option of this request
    s.idle.push_back(easy);
  } else {
    curl_easy_cleanup(easy);
  }
}

bool EnsureMulti() {
  HttpState& s = HttpS();
  if (s.multi) return true;
  static std::once_flag global;
  std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  s.multi = curl_multi_init();
  if (!s.multi) return false;
  // Requests to one server share a few kept-alive connections: a burst beyond them waits in
  // libcurl for a free one instead of opening (and handshaking) a connection per request,
  // which also keeps a server from needing one thread per request of the burst. HTTP/2
  // servers multiplex the requests over one connection.
  curl_multi_setopt(s.multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxHostConnections);
  curl_multi_setopt(s.multi, CURLMOPT_MAXCONNECTS, kMaxCachedConnections);
  curl_multi_setopt(s.multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > t->request.maxBodyBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    t->statusLine.assign(line);
    t->body.clear();  // a new answer (after a redirect or an interim 100) starts here
  }
  return n;
}

bool Configure(Transfer& t) {
  CURL* e = t.easy;
  const HttpRequest& r = t.request;
  bool ok = curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  if (!ok) return false;
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  // Refused before the body when Content-Length already says it is too big.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
  if (r.timeoutSeconds > 0)
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, r.timeoutSeconds * 1000.0)));
  if (r.followRedirects) {
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  }

  for (const auto& [k, v] : r.headers) t.headers = curl_slist_append(t.headers, (k + ": " + v).c_str());
  // libcurl would add "Expect: 100-continue" to larger bodies, which only
  // costs a round trip.
  t.headers = curl_slist_append(t.headers, "Expect:");
  if (r.method == HttpMethod::Post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    const std::string& body = r.body ? *r.body : std::string();
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    if (r.body && !r.body->empty())
      t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
    else
      t.headers = curl_slist_append(t.headers, "Content-Type:");  // no body, no type
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  return true;
}

HttpResponse Finish(Transfer& t, CURLcode code) {
  HttpResponse out;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  out.status = status;
  if (code != CURLE_OK) {
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
      out.error = "answer larger than " + std::to_string(t.request.maxBodyBytes) + " bytes";
    else
      out.error = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(code));
    return out;
  }
  if (status >= 400) {
    out.error = t.statusLine.empty() ? "HTTP error " + std::to_string(status) : t.statusLine;
    return out;
  }
  out.ok = true;
  out.body = std::move(t.body);
  return out;
}

// Moves every transfer on without blocking; returns how many still run.
int Perform() {
  HttpState& s = HttpS();
  if (!s.multi) return 0;
  int running = 0;
  curl_multi_perform(s.multi, &running);
  return running;
}

void InstallHttp() {
  FrameLoop::AddHook(FrameStage::Http, [] { Http::Poll(); });
}

}  // namespace

HttpRequestId Http::Send(HttpRequest request, Callback done) {
  if (!EnsureMulti()) {
    Debug::LogError(request.url + "\nthe HTTP client could not be started");
    return 0;
  }
  HttpState& s = HttpS();
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->done = std::move(done);
  t->easy = TakeHandle();
  if (!t->easy || !Configure(*t)) {
    Debug::LogError(t->request.url + "\nthe request could not be created");
    return 0;
  }
  if (curl_multi_add_handle(s.multi, t->easy) != CURLM_OK) {
    Debug::LogError(t->request.url + "\nthe request could not be started");
    return 0;
  }
  t->id = s.nextId++;
  HttpRequestId id = t->id;
  s.transfers.emplace(id, std::move(t));
  // Start connecting now rather than at the next http stage; completions are
  // still only delivered by Poll.
  Perform();
  return id;
}

void Http::Cancel(HttpRequestId id) {
  HttpState& s = HttpS();
  auto it = s.transfers.find(id);
  if (it == s.transfers.end()) return;
  curl_multi_remove_handle(s.multi, it->second->easy);
  s.transfers.erase(it);
}

void Http::Poll() {
  HttpState& s = HttpS();
  if (!s.multi || s.transfers.empty()) return;
  Perform();
  // Collect first: a callback may send or cancel requests, which changes the
  // multi handle's message queue.
  std::vector<std::pair<HttpRequestId, CURLcode>> finished;
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(s.multi, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    if (t) finished.emplace_back(t->id, m->data.result);
  }
  for (auto [id, code] : finished) {
    auto it = s.transfers.find(id);
    if (it == s.transfers.end()) continue;  // cancelled by an earlier callback
    std::unique_ptr<Transfer> t = std::move(it->second);
    s.transfers.erase(it);
    curl_multi_remove_handle(s.multi, t->easy);
    HttpResponse response = Finish(*t, code);
    Callback done = std::move(t->done);
    t.reset();  // released before the callback, which may start new requests
    if (done) done(std::move(response));
  }
}

std::size_t Http::InFlight() { return HttpS().transfers.size(); }

int Http::WaitForActivity(int timeoutMs) {
  HttpState& s = HttpS();
  if (!s.multi || s.transfers.empty()) return 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  int running = Perform();
  // Transfers counted by libcurl as running are those not finished yet; the
  // others wait for Poll to be delivered.
  while (running == static_cast<int>(s.transfers.size())) {
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // curl_multi_wait (unlike curl_multi_poll) returns at once while libcurl
    // has no socket to wait on, e.g. right after a request was written.
    curl_multi_wait(s.multi, nullptr, 0, static_cast<int>((left.count() + 999) / 1000), nullptr);
    running = Perform();
  }
  return running;
}

void Http::Reset() {
  HttpState& s = HttpS();
  for (auto& [id, t] : s.transfers)
    if (s.multi) curl_multi_remove_handle(s.multi, t->easy);
  s.transfers.clear();
  for (CURL* e : s.idle) curl_easy_cleanup(e);
  s.idle.clear();
  if (s.multi) curl_multi_cleanup(s.multi);
  s.multi = nullptr;
}

}  // namespace engine

TOLVAN_ENGINE_MODULE(Http, ::engine::InstallHttp, [] { ::engine::Http::Reset(); })
