// backend-bench-hello [--plain] [THREADS]: the bare reference servers of run-stores.sh,
// answering GET /hello with "hello" and nothing else, with the back end's serving thread
// count (default max(16, 2 x hardware threads)):
//   (default)  the back end's own connection layer (backend/HttpServer.h) with cpp-httplib
//              routing: what the back end would serve if its endpoints cost nothing;
//   --plain    cpp-httplib's own server (thread pool, blocking connections, TCP_NODELAY).
// The back end's requests per second read as a share of these. Prints
// "backend-bench-hello: listening on port N" once listening on 127.0.0.1.
#include <httplib.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

#include "backend/HttpServer.h"

int main(int argc, char** argv) {
  bool plain = false;
  unsigned threads = std::max(16u, 2 * std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--plain") plain = true;
    else threads = static_cast<unsigned>(std::stoul(arg));
  }
  auto hello = [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); };
  if (plain) {
    httplib::Server server;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000000);
    server.Get("/hello", hello);
    int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
    std::cout << "backend-bench-hello: listening on port " << port << std::endl;
    server.listen_after_bind();
    return 0;
  }
  backend::HttpServer server;
  server.Get("/hello", hello);
  std::string error;
  if (!server.Bind("127.0.0.1", 0, &error)) {
    std::cerr << "backend-bench-hello: " << error << "\n";
    return 1;
  }
  backend::HttpServer::Settings settings;
  settings.threads = static_cast<int>(threads);
  server.Start(settings);
  std::cout << "backend-bench-hello: listening on port " << server.BoundPort() << std::endl;
  for (;;) ::pause();
}
