// The connection handling under the back end's HTTP routes. cpp-httplib parses, routes and
// answers; this class owns the sockets. One event thread accepts connections and collects
// each request whole (head and body, within a deadline and the size limits) before a serving
// thread sees it, and idle kept-alive connections wait there too. So a slow or idle client
// never holds a serving thread, and the event thread is always free for new connections.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/RequestScan.h"

namespace backend {

// The four-key result record of a refusal.
std::string RefusalBody(const char* code, const char* msg);

class HttpServer : public httplib::Server {
 public:
  struct Settings {
    int threads = 8;                // serving threads
    int requestTimeoutMs = 5000;    // a request arrives whole within this time; idle connections close after it
    int writeTimeoutMs = 10000;     // an answer must be taken by the client within this time
    std::size_t maxConnections = 256;
    RequestLimits limits;
  };

  HttpServer() = default;
  ~HttpServer() override;

  // Creates the listening socket (SO_REUSEADDR only: a port in use fails). Port 0 takes any
  // free port. False with `error` set when the address cannot be bound.
  bool Bind(const std::string& host, int port, std::string* error);
  int BoundPort() const { return port_; }
  // Starts the event thread and the serving threads; the socket listens once this returns.
  void Start(const Settings& settings);
  // Closes every connection and joins every thread. Requests being served finish first.
  void Shutdown();

  // A client connection while the event thread or a serving thread has it.
  struct Peer {
    int fd = -1;
    std::string received;          // bytes of the next request(s)
    std::int64_t deadline = 0;     // steady milliseconds
    bool requestStarted = false;   // a byte of the current request has arrived
    bool continueSent = false;     // "100 Continue" went out for the current request
    bool closing = false;          // answered with a refusal; drained until the client closes
    std::size_t length = 0;        // bytes of the whole request, when handed to a serving thread
  };

 private:
  void EventLoop();
  void ServeLoop();
  void Wake();

  Settings settings_;
  int listenFd_ = -1;
  int epollFd_ = -1;
  int wakeFd_ = -1;
  int port_ = 0;
  std::thread eventThread_;
  std::vector<std::thread> servers_;
  std::atomic<std::size_t> open_{0};  // connections open

  std::mutex mutex_;
  std::condition_variable work_;
  bool stopping_ = false;
  std::deque<Peer> ready_;     // whole requests for the serving threads
  std::deque<Peer> returned_;  // kept-alive connections back from the serving threads
};

}  // namespace backend
