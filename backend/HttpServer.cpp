#include "backend/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "engine/json/Record.h"
#include "protocol/ResultRecord.h"

namespace backend {

namespace {

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr int kDrainMs = 1000;
constexpr int kLingerMs = 1;    // how long a serving thread waits for the next request of a connection it answered  // how long a refused connection is read and discarded before it closes

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SendSome(int fd, std::string_view bytes) {
  // Best effort on a non-blocking socket: small answers fit the socket buffer.
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Address(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  if (rc != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    port = ntohs(a->sin6_port);
  }
  ip = text;
}

// One request, already received whole, for cpp-httplib to parse, route and answer. Reads
// end with the request. The library writes an answer's head and body apart; they are
// gathered here and sent in one piece by Flush, so an answer costs one send and one TCP
// segment instead of two (and the client one wake-up).
class BufferedStream : public httplib::Stream {
 public:
  BufferedStream(HttpServer::Peer& peer, std::string_view request, int writeTimeoutMs)
      : peer_(peer), data_(request), dropContinue_(peer.continueSent), writeTimeoutMs_(writeTimeoutMs) {}

  bool is_readable() const override { return pos_ < data_.size(); }
  bool is_writable() const override { return !failed_; }

  ssize_t read(char* ptr, size_t size) override {
    std::size_t n = std::min(size, data_.size() - pos_);
    std::memcpy(ptr, data_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    // The event thread already let the body come; the library's own "100 Continue" would be
    // a second one.
    if (dropContinue_ && std::string_view(ptr, size) == kContinue) {
      dropContinue_ = false;
      return static_cast<ssize_t>(size);
    }
    if (failed_) return -1;
    out_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }

  // Sends what was written, bounded by the write timeout; false when the client did not take it.
  bool Flush() {
    const std::int64_t deadline = NowMs() + writeTimeoutMs_;
    std::size_t sent = 0;
    while (sent < out_.size()) {
      ssize_t n = ::send(peer_.fd, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      const std::int64_t left = deadline - NowMs();
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left > 0) {
        pollfd p{peer_.fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
        continue;
      }
      failed_ = true;
      return false;
    }
    out_.clear();
    return true;
  }

  // The addresses are read once per connection, not once per request.
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    if (peer_.remotePort < 0) Address(peer_.fd, true, peer_.remoteIp, peer_.remotePort);
    ip = peer_.remoteIp;
    port = peer_.remotePort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    if (peer_.localPort < 0) Address(peer_.fd, false, peer_.localIp, peer_.localPort);
    ip = peer_.localIp;
    port = peer_.localPort;
  }
  socket_t socket() const override { return peer_.fd; }

 private:
  HttpServer::Peer& peer_;
  std::string_view data_;
  std::size_t pos_ = 0;
  bool dropContinue_;
  int writeTimeoutMs_;
  bool failed_ = false;
  std::string out_;
};

const char* Reason(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    default: return "Service Unavailable";
  }
}

std::string RefusalAnswer(int status) {
  std::string body;
  switch (status) {
    case 408: body = RefusalBody("TIMEOUT", "The request did not arrive in time"); break;
    case 413: body = RefusalBody("TOO_LARGE", "The request is too large"); break;
    case 431: body = RefusalBody("HEADERS_TOO_LARGE", "The request has too many headers or too large ones"); break;
    case 503: body = RefusalBody("BUSY", "Too many connections"); break;
    default: body = RefusalBody("BAD_REQUEST", "Malformed request"); break;
  }
  return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
         "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

std::string RefusalBody(const char* code, const char* msg) {
  // The result record every answer has, with no data.
  NFTResult<std::optional<engine::Json>> r;
  r.code = code;
  r.msg = msg;
  return engine::WriteFields(r).dump();
}

HttpServer::~HttpServer() {
  Shutdown();
  if (listenFd_ >= 0) ::close(listenFd_);
}

bool HttpServer::Bind(const std::string& host, int port, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    if (error) *error = "cannot listen on " + host + ":" + service + ": " + ::gai_strerror(rc);
    return false;
  }
  std::string why = "no address";
  for (addrinfo* a = found; a; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // SO_REUSEADDR only (no SO_REUSEPORT): a second server on a port in use must fail.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      listenFd_ = fd;
      break;
    }
    why = std::strerror(errno);
    ::close(fd);
  }
  ::freeaddrinfo(found);
  if (listenFd_ < 0) {
    if (error) *error = "cannot listen on " + host + ":" + service + ": " + why;
    return false;
  }
  std::string ip;
  Address(listenFd_, false, ip, port_);
  return true;
}

void HttpServer::Start(const Settings& settings) {
  settings_ = settings;
  stopping_ = false;
  epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  stopFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Level-triggered and never read: once written it wakes every serving thread.
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = stopFd_;
  ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, stopFd_, &ev);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  for (int i = 0; i < std::max(1, settings_.threads); ++i) servers_.emplace_back([this] { ServeLoop(); });
}

void HttpServer::Shutdown() {
  if (!acceptThread_.joinable() || stopping_.exchange(true)) return;
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(stopFd_, &one, sizeof one);
  acceptThread_.join();
  for (auto& t : servers_) t.join();
  servers_.clear();
  for (auto& [fd, peer] : peers_) ::close(fd);
  peers_.clear();
  ::close(epollFd_);
  ::close(stopFd_);
  epollFd_ = stopFd_ = -1;
}

void HttpServer::Rearm(int fd) {
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
  ev.data.fd = fd;
  ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &ev);
}

void HttpServer::Close(int fd) {
  ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  peers_.erase(fd);
}

void HttpServer::Refuse(Peer& peer, int status, std::int64_t now) {
  SendSome(peer.fd, RefusalAnswer(status));
  ::shutdown(peer.fd, SHUT_WR);
  // Reading on until the client closes keeps the answer from being lost to a reset.
  peer.closing = true;
  peer.received.clear();
  peer.deadline = now + kDrainMs;
}

void HttpServer::AcceptLoop() {
  // Accepts, and every 50 ms at most looks for connections past their deadline: a request
  // that did not arrive whole is answered 408; an idle or drained connection is closed.
  constexpr int kSweepMs = 50;
  std::int64_t nextSweep = NowMs() + kSweepMs;
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    int wait = static_cast<int>(std::max<std::int64_t>(0, nextSweep - NowMs()));
    ::poll(fds, 2, wait);
    if (stopping_) break;
    if (fds[0].revents & POLLIN) {
      for (;;) {
        int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) break;
        std::lock_guard<std::mutex> lock(registryMutex_);
        if (peers_.size() >= settings_.maxConnections) {
          SendSome(client, RefusalAnswer(503));
          ::close(client);
          continue;
        }
        int yes = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto peer = std::make_unique<Peer>();
        peer->fd = client;
        peer->deadline = NowMs() + settings_.requestTimeoutMs;
        peers_[client] = std::move(peer);
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        ev.data.fd = client;
        ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, client, &ev);
      }
    }
    const std::int64_t now = NowMs();
    if (now < nextSweep) continue;
    nextSweep = now + kSweepMs;
    std::lock_guard<std::mutex> lock(registryMutex_);
    std::vector<int> expired;
    for (auto& [fd, peer] : peers_)
      if (!peer->busy && peer->deadline <= now) expired.push_back(fd);
    for (int fd : expired) {
      Peer& peer = *peers_[fd];
      if (peer.requestStarted && !peer.closing) {
        Refuse(peer, 408, now);
      } else {
        Close(fd);
      }
    }
  }
  ::close(listenFd_);
  listenFd_ = -1;
}

void HttpServer::ServeLoop() {
  epoll_event ev{};
  while (!stopping_) {
    waiting_.fetch_add(1, std::memory_order_relaxed);
    int n = ::epoll_wait(epollFd_, &ev, 1, -1);
    waiting_.fetch_sub(1, std::memory_order_relaxed);
    if (n <= 0 || stopping_) continue;
    const int fd = ev.data.fd;
    Peer* peer = nullptr;
    {
      std::lock_guard<std::mutex> lock(registryMutex_);
      auto it = peers_.find(fd);
      if (it == peers_.end() || it->second->busy) continue;  // closed meanwhile, or another thread has it
      peer = it->second.get();
      peer->busy = true;
    }
    bool keep = Work(*peer);
    std::lock_guard<std::mutex> lock(registryMutex_);
    peer->busy = false;
    if (keep && !stopping_) {
      Rearm(fd);
    } else {
      Close(fd);
    }
  }
}

bool HttpServer::Work(Peer& peer) {
  const std::size_t maxReceived = settings_.limits.maxHeadBytes + settings_.limits.maxBodyBytes + 4096;
  for (;;) {
    bool ended = false;
    char buf[16384];
    std::int64_t now = NowMs();
    for (;;) {
      ssize_t got = ::recv(peer.fd, buf, sizeof buf, 0);
      if (got > 0) {
        if (peer.closing) continue;  // drained and dropped
        if (!peer.requestStarted) {
          peer.requestStarted = true;
          peer.deadline = now + settings_.requestTimeoutMs;
        }
        peer.received.append(buf, static_cast<std::size_t>(got));
        if (peer.received.size() > maxReceived) break;  // enough to decide on
        // A short read took all there was: asking again would only say so (EAGAIN). Bytes
        // that come meanwhile wake the wait after the answer.
        if (static_cast<std::size_t>(got) < sizeof buf) break;
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
      break;
    }
    if (peer.closing) return !ended;
    // Answers every whole request received (a client may also send one and close its side).
    bool answered = false;
    for (bool more = true; more;) {
      RequestScan scan = ScanRequest(peer.received, settings_.limits);
      switch (scan.state) {
        case ScanState::Incomplete:
          if (scan.expectContinue && scan.headLength > 0 && !peer.continueSent) {
            SendSome(peer.fd, kContinue);
            peer.continueSent = true;
          }
          more = false;
          continue;
        case ScanState::HeadTooLarge: Refuse(peer, 431, now); return !ended;
        case ScanState::BodyTooLarge: Refuse(peer, 413, now); return !ended;
        case ScanState::Malformed: Refuse(peer, 400, now); return !ended;
        case ScanState::Complete: break;
      }
      BufferedStream stream(peer, std::string_view(peer.received).substr(0, scan.length), settings_.writeTimeoutMs);
      bool clientCloses = false;
      const bool processed = process_request(stream, stopping_, clientCloses, nullptr);
      if (!stream.Flush() || !processed || clientCloses || stopping_) return false;
      answered = true;
      peer.received.erase(0, scan.length);
      peer.continueSent = false;
      now = NowMs();
      peer.requestStarted = !peer.received.empty();
      peer.deadline = now + settings_.requestTimeoutMs;
    }
    if (ended) return false;
    // A busy client sends its next request right after reading the answer: waiting a moment
    // for it here saves the trip through the epoll set. Only after an answer, and only once
    // per answer, so a slow client cannot hold the thread; and only while another serving
    // thread waits for the epoll set, so a busy client cannot keep the others waiting when
    // there are more busy connections than threads.
    if (!answered || !peer.received.empty()) return true;
    if (waiting_.load(std::memory_order_relaxed) == 0) return true;
    pollfd p{peer.fd, POLLIN, 0};
    if (::poll(&p, 1, kLingerMs) <= 0) return true;
  }
}

}  // namespace backend
