// backend-bench-hello [THREADS]: the bare reference server of run-stores.sh. The same HTTP
// library and serving thread count as the back end (default max(16, 2 x hardware threads)),
// answering GET /hello with "hello" and nothing else, so the back end's requests per second
// can be read as a share of what the library itself serves on this machine. Prints
// "port N" once listening on 127.0.0.1.
#include <httplib.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  unsigned threads = argc > 1 ? static_cast<unsigned>(std::stoul(argv[1]))
                              : std::max(16u, 2 * std::max(1u, std::thread::hardware_concurrency()));
  httplib::Server server;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::cerr << "backend-bench-hello: cannot listen\n";
    return 1;
  }
  std::cout << "port " << port << std::endl;
  server.listen_after_bind();
  return 0;
}
