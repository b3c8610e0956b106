// The connection handling under the back end's HTTP routes. cpp-httplib parses, routes and
// answers; this class owns the sockets. Connections wait in one epoll set; a serving thread
// takes a connection only when bytes have arrived, reads what is there without blocking, and
// answers once the request is whole (head and body, within a deadline and the size limits).
// So a slow or idle client never holds a serving thread. One more thread, never busy with
// requests, accepts new connections and enforces the deadlines.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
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
  // Starts the accepting thread and the serving threads.
  void Start(const Settings& settings);
  // Closes every connection and joins every thread. Requests being served finish first.
  void Shutdown();

  // A client connection. While `busy` one serving thread has it and alone touches the other
  // fields; otherwise they change under the registry lock.
  struct Peer {
    int fd = -1;
    std::string received;          // bytes of the next request(s)
    std::int64_t deadline = 0;     // steady milliseconds
    bool busy = false;
    bool requestStarted = false;   // a byte of the current request has arrived
    bool continueSent = false;     // "100 Continue" went out for the current request
    bool closing = false;          // answered with a refusal; drained until the client closes
    std::string remoteIp, localIp;  // read at the first request
    int remotePort = -1, localPort = -1;
  };

 private:
  void AcceptLoop();
  void ServeLoop();
  // Reads what the connection has, answers whole requests; false when it is to be closed.
  bool Work(Peer& peer);
  void Refuse(Peer& peer, int status, std::int64_t now);
  void Rearm(int fd);
  void Close(int fd);  // registry lock held

  Settings settings_;
  int listenFd_ = -1;
  int epollFd_ = -1;  // connections, and the stop signal
  int stopFd_ = -1;   // an eventfd: readable once stopping
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> waiting_{0};  // serving threads waiting for the epoll set
  std::thread acceptThread_;
  std::vector<std::thread> servers_;

  std::mutex registryMutex_;
  std::unordered_map<int, std::unique_ptr<Peer>> peers_;  // by file descriptor
};

}  // namespace backend
