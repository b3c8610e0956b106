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

namespace backend {

namespace {

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr int kDrainMs = 1000;  // how long a refused connection is read and discarded before it closes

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
// end with the request; writes go to the socket, bounded by the write timeout.
class BufferedStream : public httplib::Stream {
 public:
  BufferedStream(int fd, std::string_view request, bool continueSent, int writeTimeoutMs)
      : fd_(fd), data_(request), dropContinue_(continueSent), writeTimeoutMs_(writeTimeoutMs) {}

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
    const std::int64_t deadline = NowMs() + writeTimeoutMs_;
    std::size_t sent = 0;
    while (sent < size) {
      ssize_t n = ::send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      const std::int64_t left = deadline - NowMs();
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left > 0) {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
        continue;
      }
      failed_ = true;
      return -1;
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(fd_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(fd_, false, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  int fd_;
  std::string_view data_;
  std::size_t pos_ = 0;
  bool dropContinue_;
  int writeTimeoutMs_;
  bool failed_ = false;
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
  return std::string("{\"code\":\"") + code + "\",\"data\":null,\"msg\":\"" + msg + "\",\"success\":false}";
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
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = listenFd_;
  ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &ev);
  ev.data.fd = wakeFd_;
  ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev);
  eventThread_ = std::thread([this] { EventLoop(); });
  for (int i = 0; i < std::max(1, settings_.threads); ++i) servers_.emplace_back([this] { ServeLoop(); });
}

void HttpServer::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || !eventThread_.joinable()) return;
    stopping_ = true;
  }
  Wake();
  work_.notify_all();
  eventThread_.join();
  for (auto& t : servers_) t.join();
  servers_.clear();
  for (auto* queue : {&ready_, &returned_}) {
    for (Peer& c : *queue) ::close(c.fd);
    queue->clear();
  }
  ::close(epollFd_);
  ::close(wakeFd_);
  epollFd_ = wakeFd_ = -1;
}

void HttpServer::Wake() {
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void HttpServer::EventLoop() {
  std::unordered_map<int, Peer> watched;
  auto watch = [&](Peer c, std::int64_t now) {
    c.deadline = now + settings_.requestTimeoutMs;
    c.requestStarted = !c.received.empty();
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.fd = c.fd;
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, c.fd, &ev);
    int fd = c.fd;
    bool pipelined = c.requestStarted;
    watched[fd] = std::move(c);
    return pipelined ? fd : -1;
  };
  auto close = [&](int fd) {
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    watched.erase(fd);
    --open_;
  };
  auto refuse = [&](Peer& c, int status, std::int64_t now) {
    SendSome(c.fd, RefusalAnswer(status));
    ::shutdown(c.fd, SHUT_WR);
    // Reading on until the client closes keeps the answer from being lost to a reset.
    c.closing = true;
    c.received.clear();
    c.deadline = now + kDrainMs;
  };
  // Looks at what a connection has received: waits, hands a whole request to a serving
  // thread, or refuses.
  auto examine = [&](int fd, std::int64_t now) {
    Peer& c = watched[fd];
    RequestScan scan = ScanRequest(c.received, settings_.limits);
    switch (scan.state) {
      case ScanState::Incomplete:
        if (scan.expectContinue && scan.headLength > 0 && !c.continueSent) {
          SendSome(fd, kContinue);
          c.continueSent = true;
        }
        return;
      case ScanState::Complete: {
        ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
        c.length = scan.length;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          ready_.push_back(std::move(c));
        }
        watched.erase(fd);
        work_.notify_one();
        return;
      }
      case ScanState::HeadTooLarge: refuse(c, 431, now); return;
      case ScanState::BodyTooLarge: refuse(c, 413, now); return;
      case ScanState::Malformed: refuse(c, 400, now); return;
    }
  };
  const std::size_t maxReceived = settings_.limits.maxHeadBytes + settings_.limits.maxBodyBytes + 4096;

  std::vector<epoll_event> events(64);
  for (;;) {
    std::int64_t now = NowMs();
    std::int64_t wait = 1000;
    for (const auto& [fd, c] : watched) wait = std::min(wait, std::max<std::int64_t>(0, c.deadline - now));
    int n = ::epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()), static_cast<int>(wait));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
    }
    now = NowMs();
    for (int i = 0; i < n; ++i) {
      const int fd = events[static_cast<std::size_t>(i)].data.fd;
      if (fd == listenFd_) {
        for (;;) {
          int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
          if (client < 0) break;
          if (open_ >= settings_.maxConnections) {
            SendSome(client, RefusalAnswer(503));
            ::close(client);
            continue;
          }
          int yes = 1;
          ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
          ++open_;
          Peer c;
          c.fd = client;
          watch(std::move(c), now);
        }
      } else if (fd == wakeFd_) {
        std::uint64_t count = 0;
        [[maybe_unused]] ssize_t r = ::read(wakeFd_, &count, sizeof count);
        std::deque<Peer> back;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          back.swap(returned_);
        }
        for (Peer& c : back) {
          int pipelined = watch(std::move(c), now);
          if (pipelined >= 0) examine(pipelined, now);
        }
      } else {
        auto it = watched.find(fd);
        if (it == watched.end()) continue;
        Peer& c = it->second;
        bool ended = false;
        char buf[16384];
        for (;;) {
          ssize_t got = ::recv(fd, buf, sizeof buf, 0);
          if (got > 0) {
            if (c.closing) continue;  // drained and dropped
            if (!c.requestStarted) {
              c.requestStarted = true;
              c.deadline = now + settings_.requestTimeoutMs;
            }
            c.received.append(buf, static_cast<std::size_t>(got));
            if (c.received.size() > maxReceived) break;  // enough to decide on
            continue;
          }
          if (got < 0 && errno == EINTR) continue;
          ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
          break;
        }
        // A client may send its request and then close its side: the request is still
        // answered when it arrived whole.
        if (!c.closing) examine(fd, now);
        if (ended && watched.count(fd)) close(fd);
      }
    }
    // Deadlines: a request that did not arrive whole is answered 408; an idle or drained
    // connection is closed.
    std::vector<int> expired;
    for (auto& [fd, c] : watched)
      if (c.deadline <= now) expired.push_back(fd);
    for (int fd : expired) {
      Peer& c = watched[fd];
      if (c.requestStarted && !c.closing) {
        refuse(c, 408, now);
      } else {
        close(fd);
      }
    }
  }
  for (auto& [fd, c] : watched) ::close(fd);
  open_ -= watched.size();
  ::close(listenFd_);
  listenFd_ = -1;
}

void HttpServer::ServeLoop() {
  for (;;) {
    Peer c;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [&] { return stopping_ || !ready_.empty(); });
      if (stopping_) return;
      c = std::move(ready_.front());
      ready_.pop_front();
    }
    BufferedStream stream(c.fd, std::string_view(c.received).substr(0, c.length), c.continueSent,
                          settings_.writeTimeoutMs);
    bool clientCloses = false;
    bool answered = process_request(stream, false, clientCloses, nullptr);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!answered || clientCloses || stopping_) {
      ::close(c.fd);
      --open_;
      continue;
    }
    // Back to the event thread, which waits for the next request on it.
    c.received.erase(0, c.length);
    c.length = 0;
    c.continueSent = false;
    returned_.push_back(std::move(c));
    Wake();
  }
}

}  // namespace backend
